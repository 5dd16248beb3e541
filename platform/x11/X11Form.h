// Internal to the X11 backend: the form as an X window with a GLX context.
#pragma once

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <string>

#include "platform/Platform.h"
#include "platform/x11/X11Session.h"

namespace orbelia::platform::x11 {

// Owns a native window with its colormap, its blank cursor and its GL context.
class GlWindow {
 public:
  GlWindow() = default;
  GlWindow(Display* display, Window window, Colormap colormap, Cursor blankCursor,
           GLXContext context);
  ~GlWindow() { release(); }
  GlWindow(GlWindow&& other) noexcept;
  GlWindow& operator=(GlWindow&& other) noexcept;
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // Frees everything, destroying the window unless the server already has.
  void release() noexcept;
  // The server destroyed the window (its parent went); only the rest remains to be freed.
  void markWindowGone() { windowGone_ = true; }

  Window window() const { return window_; }
  GLXContext context() const { return context_; }
  Cursor blankCursor() const { return blankCursor_; }

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
  Colormap colormap_ = 0;
  Cursor blankCursor_ = 0;
  GLXContext context_ = nullptr;
  bool windowGone_ = false;
};

class X11Form final : public Form {
 public:
  explicit X11Form(X11Session& session);
  ~X11Form() override;
  X11Form(const X11Form&) = delete;
  X11Form& operator=(const X11Form&) = delete;

  void setCaption(const std::string& caption) override;
  std::string caption() const override { return caption_; }
  void setBounds(const Rect& bounds) override;
  // The full-screen saver's window covers the whole root window, every monitor.
  Rect bounds() const override { return coversDesktop() ? creationGeometry() : bounds_; }
  Point clientSize() const override;
  void setBorderless(bool borderless) override;
  void setStayOnTop(bool stayOnTop) override;
  void setMaximized(bool maximized) override;
  bool coversDesktop() const override { return styleApplies() && maximized_ && borderless_; }
  void setVisible(bool visible) override;
  bool visible() const override { return life_ == Life::shown; }
  void setParentWindow(WindowHandle parent) override;
  void setCursorHidden(bool hidden) override;
  void setKeyPreview(bool keyPreview) override { keyPreview_ = keyPreview; }
  WindowHandle handle() override;
  void sendClose() override;
  bool makeCurrent() override;
  void swapBuffers() override;
  bool displayAwake() override { return session_.displaySleep().awake(); }

  // Whether the event is about this form's window or the foreign window it lives in.
  bool concerns(const XEvent& event) const;
  void handleEvent(XEvent& event);
  // Shows or hides the pointer over the window from the form's cursor and the display count.
  void applyCursor();
  // Closed by a close request or by its window's destruction; closing the main form ends
  // the application.
  bool closed() const { return life_ == Life::closed || life_ == Life::closedWithParent; }

 private:
  // The form's life, in the order it may run: no window yet; its window made and unmapped,
  // or mapped; or never to be made (creation failed); or ended, by a close request or its
  // window's destruction (closed), or with the foreign window it lived in (closedWithParent,
  // reported once through onDestroyedByParent).
  enum class Life { unmade, hidden, shown, failed, closed, closedWithParent };

  bool ensureNative();
  bool createNative();
  Window parentWindow() const;
  bool isTopLevel() const { return parentWindow() == session_.root() && !followsParent(); }
  // Inside the embedding target, the window fills its parent and follows its size.
  bool followsParent() const { return session_.embedTarget() != 0; }
  bool styleApplies() const { return isTopLevel() && !session_.options().ignoreWindowStyle; }
  Rect creationGeometry() const;
  void storeName(Window window);
  // The program's class and process id, on every window it makes.
  void labelWindow(Window window);
  void setTopLevelProperties(Window window, const Rect& geometry);
  void setInitialWmState(Window window);
  // Asks for one or two states (_NET_WM_STATE takes two at once) on or off.
  void changeWmState(bool on, Atom state, Atom secondState = 0);
  void setMotifDecorations(Window window);
  // Asks an EWMH window manager to stretch the full-screen window over every monitor.
  void setFullscreenMonitors(Window window);
  void watchParent(Window parent);
  void onConfigure(const XConfigureEvent& event);
  void onKey(XKeyEvent& event);
  void onDestroyed(const XDestroyWindowEvent& event);
  // Raises onContextEnding before the context goes; current only while the window exists.
  void endContext(bool windowExists);
  // The one teardown: the context's end raised, the window and its resources freed (the
  // window itself only when it still exists), and the life set to `end`.
  void tearDown(bool windowExists, Life end);

  X11Session& session_;
  std::string caption_;
  Rect bounds_;
  Point clientSize_;
  bool borderless_ = false;
  bool stayOnTop_ = false;
  bool maximized_ = false;
  bool cursorHidden_ = false;
  bool keyPreview_ = false;
  WindowHandle parent_ = 0;
  GlWindow native_;
  Window watchedParent_ = 0;
  Life life_ = Life::unmade;
};

}  // namespace orbelia::platform::x11
