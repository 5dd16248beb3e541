// The form's X window: created on first use from the recorded properties, with a double-
// buffered GLX context, window-manager hints for the saver's styles, and its events.
#include "platform/x11/X11Form.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "platform/GlMultisample.h"
#include "platform/HandlerGuard.h"
#include "platform/x11/X11Monitors.h"

namespace orbelia::platform::x11 {
namespace {

// _NET_WM_STATE client message actions.
constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;
// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status; bit 1 of the flags
// says the decorations field is meant.
constexpr long kMotifHintsDecorations = 1L << 1;

struct XFreeDeleter {
  void operator()(void* data) const {
    if (data) XFree(data);
  }
};
using VisualInfoPtr = std::unique_ptr<XVisualInfo, XFreeDeleter>;

// Double-buffered RGBA with a 24-bit depth buffer, else 16 bits; with `samples` samples per
// pixel when asked for (none found: null).
VisualInfoPtr chooseGlVisual(Display* display, int screen, int samples = 0) {
  // With a sample count both depths are tried before giving up, and a plain visual is not
  // substituted here: the caller has to see null to know that multisampling is not on offer.
  for (int depthBits : {24, 16}) {
    int attributes[] = {
        GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 1,    GLX_GREEN_SIZE, 1,    GLX_BLUE_SIZE,
        1,        GLX_DEPTH_SIZE,   depthBits,    None, None,           None, None,
        None};
    if (samples > 0) {
      const int extra[] = {GLX_SAMPLE_BUFFERS_ARB, 1, GLX_SAMPLES_ARB, samples, None};
      // The array holds 15 slots: ten for the plain request and five None. The five extra values
      // fill slots 10 to 14 exactly, so with 4 samples the list goes on after the depth size as
      // GLX_SAMPLE_BUFFERS_ARB, 1, GLX_SAMPLES_ARB, 4, None. Another plain attribute means moving
      // the 10 and keeping five slots after it, the last for the closing None.
      std::copy(std::begin(extra), std::end(extra), &attributes[10]);
    }
    if (XVisualInfo* info = glXChooseVisual(display, screen, attributes)) {
      return VisualInfoPtr(info);
    }
  }
  return nullptr;
}

// A window for one visual, with its colormap and GL context (none when that fails).
struct NativeParts {
  // A plain record that frees nothing by itself: its holder passes it either to destroyParts or
  // into a GlWindow, and zero or null marks a part that was not made.
  Window window = 0;
  Colormap colormap = 0;
  GLXContext context = nullptr;
};

// Copes with a half-made set, as zero parts are skipped. The context and the window go before the
// colormap they were created to work with.
void destroyParts(Display* display, const NativeParts& parts) {
  if (parts.context) glXDestroyContext(display, parts.context);
  if (parts.window) XDestroyWindow(display, parts.window);
  if (parts.colormap) XFreeColormap(display, parts.colormap);
}

// Samples per pixel to ask for: the context, made current on the window for a moment, names
// its renderer; the current context is put back afterwards.
int chooseSamples(Display* display, int screen, const NativeParts& parts) {
  MultisampleOffer offer;
  offer.windowSystem = WindowSystem::glx;
  offer.extensions = glXQueryExtensionsString(display, screen);
  Display* previousDisplay = glXGetCurrentDisplay();
  const GLXContext previous = glXGetCurrentContext();
  const GLXDrawable previousDrawable = glXGetCurrentDrawable();
  int samples = 0;
  // glGetString answers only for a current context, which is why a window and a context must exist
  // before the sample count can be decided. When this call fails, samples stays 0 and the plain
  // visual is kept.
  if (glXMakeCurrent(display, parts.window, parts.context)) {
    offer.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    samples = multisampleSamples(offer);
  }
  // Restored with the display and drawable it had, since a context belonging to another form may
  // have been current. With none before, the probe context is released, so that destroyParts can
  // really destroy it.
  if (previous != nullptr) {
    glXMakeCurrent(previousDisplay, previousDrawable, previous);
  } else {
    glXMakeCurrent(display, None, nullptr);
  }
  return samples;
}

// The same all-zero 1x1 bitmap serves as shape and as mask, and a zero mask bit leaves its pixel
// undrawn, so black is never seen. The pixmap can be freed at once because the cursor does not
// depend on it afterwards; the cursor itself is the caller's to free.
Cursor createBlankCursor(Display* display, Window window) {
  const char bits[1] = {0};
  const Pixmap pixmap = XCreateBitmapFromData(display, window, bits, 1, 1);
  XColor black{};
  const Cursor cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
  XFreePixmap(display, pixmap);
  return cursor;
}

// X refuses a window with a zero width or height, and a negative length turned unsigned would be
// huge. So 0 and -5 both become 1, while 800 stays 800.
unsigned int positive(std::int32_t length) {
  return static_cast<unsigned int>(std::max(1, length));
}

}  // namespace

// Takes over the ids and the context: release() frees them, so the caller must not.
GlWindow::GlWindow(Display* display, Window window, Colormap colormap, Cursor blankCursor,
                   GLXContext context)
    : display_(display),
      window_(window),
      colormap_(colormap),
      blankCursor_(blankCursor),
      context_(context) {}

GlWindow::GlWindow(GlWindow&& other) noexcept { *this = std::move(other); }

// What this object held is freed first. Afterwards the source has a null display, which makes its
// own release() do nothing, so each X resource has one owner. Without the self check a self-move
// would destroy the window.
GlWindow& GlWindow::operator=(GlWindow&& other) noexcept {
  if (this != &other) {
    release();
    display_ = std::exchange(other.display_, nullptr);
    window_ = std::exchange(other.window_, 0);
    colormap_ = std::exchange(other.colormap_, 0);
    blankCursor_ = std::exchange(other.blankCursor_, 0);
    context_ = std::exchange(other.context_, nullptr);
    windowGone_ = std::exchange(other.windowGone_, false);
  }
  return *this;
}

void GlWindow::release() noexcept {
  if (!display_) return;
  if (context_) {
    // GLX puts off destroying a context for as long as it is current, so it is let go first. A
    // different context that happens to be current is left alone.
    if (glXGetCurrentContext() == context_) glXMakeCurrent(display_, None, nullptr);
    glXDestroyContext(display_, context_);
  }
  // When the server has already destroyed the window, its id is no longer ours to destroy. The
  // cursor and the colormap are resources of their own and still need freeing.
  if (window_ && !windowGone_) XDestroyWindow(display_, window_);
  if (blankCursor_) XFreeCursor(display_, blankCursor_);
  if (colormap_) XFreeColormap(display_, colormap_);
  // Xlib buffers requests; without the flush the window could stay on the screen until some later
  // call sends them.
  XFlush(display_);
  display_ = nullptr;
  window_ = 0;
  colormap_ = 0;
  blankCursor_ = 0;
  context_ = nullptr;
  windowGone_ = false;
}

// The session is given this form's address and the destructor takes it back, so the session must
// outlive the form.
X11Form::X11Form(X11Session& session) : session_(session) { session_.addForm(this); }

X11Form::~X11Form() {
  session_.removeForm(this);
  // The owner is going too: it has released what it made in the context.
  onContextEnding = nullptr;
  // No handler runs from here: onContextEnding has just been cleared, and onDestroyedByParent is
  // kept for Life::closedWithParent.
  if (!closed()) tearDown(true, Life::closed);
}

// An embed target given in the options outranks a parent set by the program, and the root is the
// fallback when there is neither.
Window X11Form::parentWindow() const {
  if (const Window target = session_.embedTarget()) return target;
  if (parent_ != 0) return static_cast<Window>(parent_);
  return session_.root();
}

// Following the parent means starting at 0, 0 in its coordinates with its full size. If the parent
// cannot be queried, the maximized and recorded bounds are tried instead of failing.
Rect X11Form::creationGeometry() const {
  Display* display = session_.display();
  if (followsParent()) {
    XWindowAttributes parent{};
    if (XGetWindowAttributes(display, parentWindow(), &parent)) {
      return {0, 0, parent.width, parent.height};
    }
  }
  if (styleApplies() && maximized_) {
    return {0, 0, DisplayWidth(display, session_.screen()),
            DisplayHeight(display, session_.screen())};
  }
  return bounds_;
}

// The window is attempted once. A failure is kept as Life::failed, and a closed form is not made
// again, so later calls return false without touching the server.
bool X11Form::ensureNative() {
  if (life_ == Life::hidden || life_ == Life::shown) return true;
  if (life_ != Life::unmade) return false;
  life_ = createNative() ? Life::hidden : Life::failed;
  return life_ == Life::hidden;
}

bool X11Form::createNative() {
  Display* display = session_.display();
  const Window parent = parentWindow();
  // XCreateWindow hands back an id without waiting for the server, and the backend's error handler
  // passes over BadWindow in silence. A missing parent therefore has to be found before creating.
  if (parent != session_.root() && !windowExists(display, parent)) {
    std::fprintf(stderr, "orbelia: window 0x%lx does not exist\n", parent);
    return false;
  }
  // Having no visual is reported but is not fatal: the window is made with its parent's visual and
  // without a context, and makeCurrent() then returns false.
  VisualInfoPtr visual = chooseGlVisual(display, session_.screen());
  if (!visual) std::fprintf(stderr, "orbelia: no double-buffered RGBA GLX visual\n");

  const Rect geometry = creationGeometry();
  auto createParts = [&](const XVisualInfo* info) {
    XSetWindowAttributes attributes{};
    unsigned long mask = CWBackPixel | CWBorderPixel | CWEventMask;
    attributes.background_pixel = 0;
    // Needed, like the colormap below, when the visual or depth differs from the parent's: the
    // default border is copied from the parent and the server would answer BadMatch.
    attributes.border_pixel = 0;
    // The key, motion, configure and destroy cases in handleEvent depend on these bits. The window
    // manager's close message needs none, as it is sent straight to the window's creator.
    attributes.event_mask = StructureNotifyMask | KeyPressMask | PointerMotionMask | ExposureMask;
    // A window filling the root stands in for drawing on the root: no window manager frame.
    if (followsParent() && parent == session_.root()) {
      attributes.override_redirect = True;
      mask |= CWOverrideRedirect;
    }
    NativeParts parts;
    if (info) {
      parts.colormap = XCreateColormap(display, session_.root(), info->visual, AllocNone);
      attributes.colormap = parts.colormap;
      mask |= CWColormap;
    }
    parts.window =
        XCreateWindow(display, parent, geometry.left, geometry.top, positive(geometry.width()),
                      positive(geometry.height()), 0, info ? info->depth : CopyFromParent,
                      InputOutput, info ? info->visual : CopyFromParent, mask, &attributes);
    if (parts.window != 0 && info) {
      // Direct rendering is asked for first, then a context that goes through the X server.
      parts.context = glXCreateContext(display, const_cast<XVisualInfo*>(info), nullptr, True);
      if (!parts.context) {
        parts.context = glXCreateContext(display, const_cast<XVisualInfo*>(info), nullptr, False);
      }
    }
    return parts;
  };
  NativeParts parts = createParts(visual.get());
  if (parts.window == 0) {
    destroyParts(display, parts);
    return false;
  }
  if (visual && !parts.context) std::fprintf(stderr, "orbelia: no GLX context\n");
  // Antialiased edges where a graphics processor offers them; a software rasteriser keeps the
  // plain visual, as multisampling would cost it the processor time.
  if (parts.context) {
    const int samples = chooseSamples(display, session_.screen(), parts);
    if (VisualInfoPtr multisampled =
            samples > 0 ? chooseGlVisual(display, session_.screen(), samples) : nullptr) {
      // A window's visual is fixed when it is created, so antialiasing takes a second window.
      // Neither has been mapped yet, so the swap is not seen. The plain set is destroyed only once
      // the new one has both a window and a context; otherwise the new one goes and the plain one
      // stays.
      const NativeParts better = createParts(multisampled.get());
      if (better.window != 0 && better.context) {
        destroyParts(display, parts);
        parts = better;
      } else {
        destroyParts(display, better);
      }
    }
  }
  const Window window = parts.window;
  native_ =
      GlWindow(display, window, parts.colormap, createBlankCursor(display, window), parts.context);
  // Recorded as the window was really made, at least 1 by 1. onConfigure compares with this, so a
  // first notice of the same size raises no resize.
  clientSize_ = {static_cast<std::int32_t>(positive(geometry.width())),
                 static_cast<std::int32_t>(positive(geometry.height()))};

  // The properties are written before the window is mapped, because a window manager reads them
  // when it takes the window on.
  storeName(window);
  labelWindow(window);
  if (isTopLevel()) setTopLevelProperties(window, geometry);
  if (parent != session_.root() || followsParent()) watchParent(parent);
  applyCursor();
  XFlush(display);
  return true;
}

void X11Form::storeName(Window window) {
  Display* display = session_.display();
  XStoreName(display, window, caption_.c_str());
  // Written beside the older WM_NAME so that a window manager that knows _NET_WM_NAME reads the
  // caption as UTF-8. The length is in bytes, without the closing zero.
  XChangeProperty(display, window, session_.atoms().netWmName, session_.atoms().utf8String, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(caption_.data()),
                  static_cast<int>(caption_.size()));
}

void X11Form::labelWindow(Window window) {
  Display* display = session_.display();
  XClassHint classHint{};
  std::string name = "orbelia";
  std::string className = "Orbelia";
  classHint.res_name = name.data();
  classHint.res_class = className.data();
  XSetClassHint(display, window, &classHint);
  // Xlib takes format 32 data as an array of long, even where long has 64 bits. A 32-bit integer
  // here would make it read past the value; the other format 32 properties in this file follow the
  // same rule.
  const long pid = static_cast<long>(::getpid());
  XChangeProperty(display, window, session_.atoms().netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
}

void X11Form::setTopLevelProperties(Window window, const Rect& geometry) {
  Display* display = session_.display();
  const Atoms& atoms = session_.atoms();

  // With this protocol announced, the close button sends a message that handleEvent turns into
  // sendClose(). Without it a window manager may cut the whole X connection instead.
  Atom protocols[] = {atoms.wmDeleteWindow};
  XSetWMProtocols(display, window, protocols, 1);

  XSizeHints sizeHints{};
  sizeHints.flags = PPosition | PSize;
  sizeHints.x = geometry.left;
  sizeHints.y = geometry.top;
  sizeHints.width = static_cast<int>(positive(geometry.width()));
  sizeHints.height = static_cast<int>(positive(geometry.height()));
  XSetWMNormalHints(display, window, &sizeHints);

  // Input: the keys steer the saver, so the window manager must give it the focus.
  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  wmHints.input = True;
  wmHints.initial_state = NormalState;
  XSetWMHints(display, window, &wmHints);

  // Windows shows the application's title on the taskbar; X shows the icon name.
  const std::string& title = session_.applicationTitle();
  if (!title.empty()) {
    XSetIconName(display, window, title.c_str());
    XChangeProperty(display, window, atoms.netWmIconName, atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
  }

  if (styleApplies() && borderless_) setMotifDecorations(window);
  setInitialWmState(window);
}

void X11Form::setMotifDecorations(Window window) {
  // Borderless gives 2, 0, 0, 0, 0: the decorations field counts and is zero. With a border the
  // third value is 1.
  const long hints[5] = {kMotifHintsDecorations, 0, borderless_ ? 0 : 1, 0, 0};
  XChangeProperty(session_.display(), window, session_.atoms().motifWmHints,
                  session_.atoms().motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
}

void X11Form::setInitialWmState(Window window) {
  if (!styleApplies()) return;
  const Atoms& atoms = session_.atoms();
  // The list is rebuilt from the recorded fields and replaces the old one, even when it is empty.
  // A borderless, maximized window that stays on top gets above and fullscreen; without borderless
  // it gets above and the two maximized states.
  std::vector<Atom> states;
  if (stayOnTop_) states.push_back(atoms.netWmStateAbove);
  if (maximized_ && borderless_) {
    states.push_back(atoms.netWmStateFullscreen);
    setFullscreenMonitors(window);
  } else if (maximized_) {
    states.push_back(atoms.netWmStateMaximizedVert);
    states.push_back(atoms.netWmStateMaximizedHorz);
  }
  XChangeProperty(session_.display(), window, atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states.data()),
                  static_cast<int>(states.size()));
}

void X11Form::setFullscreenMonitors(Window window) {
  // A full-screen window fills one monitor unless told which ones to span: the topmost,
  // bottommost, leftmost and rightmost monitor, by index in the monitor list.
  const std::vector<Monitor> monitors = queryMonitors(session_.display(), session_.screen());
  if (monitors.size() < 2) return;
  // Two 1920x1080 monitors side by side give 0, 0, 0, 1: their tops and bottoms are equal and the
  // comparisons are strict, so the first keeps those, and only the right edge, 3840 against 1920,
  // moves to index 1.
  long edges[4] = {0, 0, 0, 0};
  for (std::size_t i = 1; i < monitors.size(); ++i) {
    const Rect& r = monitors[i].bounds;
    const auto index = static_cast<long>(i);
    if (r.top < monitors[edges[0]].bounds.top) edges[0] = index;
    if (r.bottom > monitors[edges[1]].bounds.bottom) edges[1] = index;
    if (r.left < monitors[edges[2]].bounds.left) edges[2] = index;
    if (r.right > monitors[edges[3]].bounds.right) edges[3] = index;
  }
  XChangeProperty(session_.display(), window, session_.atoms().netWmFullscreenMonitors, XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(edges), 4);
}

// Once the window is mapped the window manager owns its state: ask it by a client message.
void X11Form::changeWmState(bool on, Atom state, Atom secondState) {
  const Window window = native_.window();
  if (!window || !styleApplies()) return;
  // Until it is mapped, the property is rewritten from the fields and the arguments go unused. The
  // setters must therefore store their field before they call this.
  if (life_ != Life::shown) {
    setInitialWmState(window);
    return;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = session_.atoms().netWmState;
  event.xclient.format = 32;
  event.xclient.data.l[0] = on ? kNetWmStateAdd : kNetWmStateRemove;
  event.xclient.data.l[1] = static_cast<long>(state);
  event.xclient.data.l[2] = static_cast<long>(secondState);
  event.xclient.data.l[3] = 1;  // a normal application
  // Sent to the root with these two masks, the message reaches the window manager, which has
  // selected them there; the window itself would ignore it.
  XSendEvent(session_.display(), session_.root(), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(session_.display());
}

void X11Form::watchParent(Window parent) {
  // Told when the foreign window changes size or goes away.
  watchedParent_ = parent;
  // This replaces whatever this connection had selected on that window before; other clients'
  // selections are not affected.
  XSelectInput(session_.display(), parent, StructureNotifyMask);
}

void X11Form::setCaption(const std::string& caption) {
  caption_ = caption;
  if (native_.window()) {
    storeName(native_.window());
    XFlush(session_.display());
  }
}

void X11Form::setBounds(const Rect& bounds) {
  bounds_ = bounds;
  // The bounds are kept in either case: creationGeometry() uses them for a window still to be
  // made, while one that follows its parent takes its size from there.
  if (!native_.window() || followsParent()) return;
  if (styleApplies() && maximized_) return;
  XMoveResizeWindow(session_.display(), native_.window(), bounds.left, bounds.top,
                    positive(bounds.width()), positive(bounds.height()));
  XFlush(session_.display());
}

// Before the window exists this is the size it would be given, which may mean asking the server
// for the parent's.
Point X11Form::clientSize() const {
  if (native_.window()) return clientSize_;
  const Rect geometry = creationGeometry();
  return {geometry.width(), geometry.height()};
}

void X11Form::setBorderless(bool borderless) {
  borderless_ = borderless;
  if (native_.window() && styleApplies()) {
    setMotifDecorations(native_.window());
    XFlush(session_.display());
  }
}

void X11Form::setStayOnTop(bool stayOnTop) {
  stayOnTop_ = stayOnTop;
  changeWmState(stayOnTop, session_.atoms().netWmStateAbove);
}

void X11Form::setMaximized(bool maximized) {
  maximized_ = maximized;
  const Atoms& atoms = session_.atoms();
  if (borderless_) {
    changeWmState(maximized, atoms.netWmStateFullscreen);
  } else {
    // Both directions travel in one message, which has room for two states.
    changeWmState(maximized, atoms.netWmStateMaximizedVert, atoms.netWmStateMaximizedHorz);
  }
}

void X11Form::setVisible(bool visible) {
  if (visible == this->visible()) return;
  if (!visible) {
    // Hiding only unmaps: the window and its GL context live on, so showing again creates nothing
    // anew.
    life_ = Life::hidden;
    XUnmapWindow(session_.display(), native_.window());
    XFlush(session_.display());
    return;
  }
  if (!ensureNative()) return;
  // Set before onShow runs, so that the handler finds the form shown and state changes it makes go
  // to the window manager.
  life_ = Life::shown;
  if (isTopLevel()) {
    XMapRaised(session_.display(), native_.window());
  } else {
    XMapWindow(session_.display(), native_.window());
  }
  // In place of the root window it lies beneath every other window, as the desktop does.
  if (followsParent() && parentWindow() == session_.root()) {
    XLowerWindow(session_.display(), native_.window());
  }
  XFlush(session_.display());
  if (onShow) callGuarded("show", onShow);
}

void X11Form::setParentWindow(WindowHandle parent) {
  parent_ = parent;
  if (!native_.window() || followsParent()) return;
  // Read back through parentWindow() instead of using the argument, because an embed target comes
  // first and 0 stands for the root.
  const Window newParent = parentWindow();
  XReparentWindow(session_.display(), native_.window(), newParent, bounds_.left, bounds_.top);
  if (newParent != session_.root()) watchParent(newParent);
  XFlush(session_.display());
}

void X11Form::setCursorHidden(bool hidden) {
  cursorHidden_ = hidden;
  applyCursor();
}

void X11Form::applyCursor() {
  if (!native_.window()) return;
  // Either wish hides the cursor: the form's own, or a session count below zero, so -1 hides and 0
  // does not. The leaveCursorAlone option switches off the count but not the form's own wish.
  const bool countHides = !session_.options().leaveCursorAlone && session_.cursorCount() < 0;
  if (cursorHidden_ || countHides) {
    XDefineCursor(session_.display(), native_.window(), native_.blankCursor());
  } else {
    XUndefineCursor(session_.display(), native_.window());
  }
  XFlush(session_.display());
}

// Asking for the handle creates the window if need be; the result is 0 when that failed or the
// form has closed.
WindowHandle X11Form::handle() {
  ensureNative();
  return native_.window();
}

void X11Form::sendClose() {
  if (!closed()) tearDown(true, Life::closed);
}

// The owner's chance to free its GL objects, so it has to run before native_.release(). The flag
// tells it whether the context is current and GL calls can be made.
void X11Form::endContext(bool windowExists) {
  if (!native_.context() || !onContextEnding) return;
  // A window the server has destroyed cannot be drawn to: making the context current on it
  // would only raise an X error.
  const bool current =
      windowExists && native_.window() &&
      glXMakeCurrent(session_.display(), native_.window(), native_.context()) == True;
  callGuarded("context ending", [&] { onContextEnding(current); });
}

void X11Form::tearDown(bool windowExists, Life end) {
  // Marked first, so that release() does not destroy a window the server has already removed.
  if (!windowExists && native_.window()) native_.markWindowGone();
  endContext(windowExists);
  native_.release();
  // The server reports a child's destruction before its parent's, so an embedded form can come
  // here twice. The second time life_ is already closedWithParent and the handler is not called
  // again.
  const bool parentJustWent = end == Life::closedWithParent && life_ != Life::closedWithParent;
  life_ = end;
  if (parentJustWent && onDestroyedByParent) {
    callGuarded("parent destroyed", onDestroyedByParent);
  }
}

bool X11Form::makeCurrent() {
  if (!ensureNative() || !native_.context()) return false;
  return glXMakeCurrent(session_.display(), native_.window(), native_.context()) == True;
}

void X11Form::swapBuffers() {
  if (native_.window() && native_.context()) glXSwapBuffers(session_.display(), native_.window());
}

bool X11Form::concerns(const XEvent& event) const {
  const Window window = event.xany.window;
  // The zero check matters because both ids are 0 when there is no window or no watched parent,
  // and would then match an event without a window.
  return window != 0 && (window == native_.window() || window == watchedParent_);
}

void X11Form::handleEvent(XEvent& event) {
  const Window window = native_.window();
  switch (event.type) {
    case ClientMessage:
      if (event.xclient.window == window &&
          event.xclient.message_type == session_.atoms().wmProtocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == session_.atoms().wmDeleteWindow) {
        sendClose();
      }
      break;
    case KeyPress:
      if (event.xkey.window == window) onKey(event.xkey);
      break;
    case MotionNotify:
      if (event.xmotion.window == window && onMouseMove) {
        const int x = event.xmotion.x;
        const int y = event.xmotion.y;
        callGuarded("mouse move", [&] { onMouseMove(ShiftState::none, x, y); });
      }
      break;
    case ConfigureNotify:
      // Passed on without comparing windows, as it may concern the watched parent as well as the
      // form's own; so may DestroyNotify below.
      onConfigure(event.xconfigure);
      break;
    case DestroyNotify:
      onDestroyed(event.xdestroywindow);
      break;
    default:
      break;
  }
}

void X11Form::onKey(XKeyEvent& event) {
  char text[32];
  KeySym keySym = 0;
  // The text is not zero-terminated, so the count rules the loop: Return gives one character,
  // Shift alone gives 0. A handler may close the form, and the characters left are then dropped.
  const int count = XLookupString(&event, text, sizeof text, &keySym, nullptr);
  // Keys that produce no character (arrows, function keys, Shift alone) do nothing.
  for (int i = 0; i < count && !closed(); ++i) {
    char key = text[i];
    if (onKeyPress) callGuarded("key press", [&] { onKeyPress(key); });
  }
}

void X11Form::onConfigure(const XConfigureEvent& event) {
  const Window window = native_.window();
  if (event.window == watchedParent_ && followsParent() && window) {
    // Only the request is made here. The server answers with a ConfigureNotify for the form's own
    // window, and that one updates clientSize_ and calls onResize.
    XResizeWindow(session_.display(), window, positive(event.width), positive(event.height));
    XFlush(session_.display());
    return;
  }
  if (event.window != window) return;
  // A mere move ends here. Only the size is taken over below, since the event's position may be
  // relative to a window manager's frame: with left at 100 and a new width of 640, right becomes
  // 740.
  if (event.width == clientSize_.x && event.height == clientSize_.y) return;
  clientSize_ = {event.width, event.height};
  bounds_.right = bounds_.left + event.width;
  bounds_.bottom = bounds_.top + event.height;
  if (onResize) callGuarded("resize", onResize);
}

void X11Form::onDestroyed(const XDestroyWindowEvent& event) {
  if (native_.window() && event.window == native_.window()) {
    // Destroyed from outside: only a foreign parent's end takes a child window with it.
    const bool embedded = watchedParent_ != 0 && watchedParent_ != session_.root();
    // A form already closed keeps its state. Otherwise a window inside a foreign one ends as
    // closedWithParent, which lets tearDown call onDestroyedByParent, and one on the root ends as
    // closed.
    tearDown(false, closed() ? life_ : embedded ? Life::closedWithParent : Life::closed);
    return;
  }
  if (watchedParent_ && event.window == watchedParent_) {
    // Forgotten first, so that concerns() no longer matches an id the server may give to another
    // window.
    watchedParent_ = 0;
    tearDown(false, Life::closedWithParent);
  }
}

}  // namespace orbelia::platform::x11
