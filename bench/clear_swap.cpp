// The floor of any GL program on this X server and GL: a window that only clears and swaps,
// paced like the saver (one frame every 16 667 µs, 60 Hz). bench/x11-floor sets Orbelia's
// processor time per frame against this one's.
// Usage: clear_swap [WIDTHxHEIGHT]   (runs until killed)
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr long kFrameIntervalNs = 16'667'000;

struct Size {
  int widthPx = 1024;
  int heightPx = 768;
};

bool parseSize(const char* text, Size& size) {
  int w = 0, h = 0;
  char end = 0;
  if (std::sscanf(text, "%dx%d%c", &w, &h, &end) != 2 || w < 1 || h < 1) return false;
  size = {w, h};
  return true;
}

void addNs(timespec& t, long ns) {
  t.tv_nsec += ns;
  while (t.tv_nsec >= 1'000'000'000) {
    t.tv_nsec -= 1'000'000'000;
    ++t.tv_sec;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Size size;
  if (argc > 2 || (argc == 2 && !parseSize(argv[1], size))) {
    std::fprintf(stderr, "usage: clear_swap [WIDTHxHEIGHT]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "clear_swap: no X display\n");
    return 1;
  }
  int attributes[] = {
      GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE,
      8,        GLX_DEPTH_SIZE,   24,           None};
  const int screen = DefaultScreen(display);
  XVisualInfo* visual = glXChooseVisual(display, screen, attributes);
  if (visual == nullptr) {
    std::fprintf(stderr, "clear_swap: no double-buffered GL visual\n");
    return 1;
  }
  const Window root = RootWindow(display, screen);
  XSetWindowAttributes set{};
  set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
  set.border_pixel = 0;
  set.override_redirect = True;  // placed at the origin over the whole screen, as -root draws
  const Window window = XCreateWindow(
      display, root, 0, 0, unsigned(size.widthPx), unsigned(size.heightPx), 0, visual->depth,
      InputOutput, visual->visual, CWColormap | CWBorderPixel | CWOverrideRedirect, &set);
  XMapWindow(display, window);
  GLXContext context = glXCreateContext(display, visual, nullptr, True);
  if (context == nullptr || !glXMakeCurrent(display, window, context)) {
    std::fprintf(stderr, "clear_swap: no GL context\n");
    return 1;
  }
  // The same buffers the saver clears every frame: colour and depth.
  glViewport(0, 0, size.widthPx, size.heightPx);
  glClearColor(0, 0, 0, 1);
  timespec due{};
  clock_gettime(CLOCK_MONOTONIC, &due);
  for (;;) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glXSwapBuffers(display, window);
    addNs(due, kFrameIntervalNs);
    // A frame that came late starts the count afresh instead of hurrying to catch up.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec > due.tv_sec || (now.tv_sec == due.tv_sec && now.tv_nsec > due.tv_nsec))
      due = now;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
  }
}
