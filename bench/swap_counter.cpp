// Counts a GL program's frames where they end, at glXSwapBuffers or eglSwapBuffers (XScreenSaver's
// hacks draw through EGL), for benchmarks that compare programs we cannot change, and notes
// when the first frame ended and the longest wait between two frames. Preloaded (LD_PRELOAD)
// into the program; the figures are five 64-bit little-endian integers at the start of the
// file named by $SWAP_COUNT_FILE:
//   the number of swaps so far;
//   the wall-clock time (CLOCK_REALTIME, nanoseconds since the epoch) when the first ended;
//   the processor time of all the program's threads (nanoseconds) by then;
//   when the last swap ended (CLOCK_MONOTONIC, nanoseconds);
//   the longest time between the ends of two swaps in a row (nanoseconds), which a bench may
//   set back to 0 by writing the file to start a new measurement.
// They live in shared memory, so that counting costs the program no system call per frame.
#include <EGL/egl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

struct SwapFigures {
  std::atomic<std::uint64_t> swaps;
  std::atomic<std::uint64_t> firstSwapRealtimeNs;
  std::atomic<std::uint64_t> firstSwapCpuNs;
  std::atomic<std::uint64_t> lastSwapMonotonicNs;
  std::atomic<std::uint64_t> longestGapNs;
};
static_assert(sizeof(SwapFigures) == 5 * sizeof(std::uint64_t) &&
              std::atomic<std::uint64_t>::is_always_lock_free);

// Maps the file on first use; null when there is none, and the swaps then go uncounted.
SwapFigures* mapFigures() {
  const char* path = std::getenv("SWAP_COUNT_FILE");
  if (path == nullptr) return nullptr;
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  void* memory = MAP_FAILED;
  if (ftruncate(fd, sizeof(SwapFigures)) == 0) {
    memory = mmap(nullptr, sizeof(SwapFigures), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  close(fd);
  return memory == MAP_FAILED ? nullptr : static_cast<SwapFigures*>(memory);
}

std::uint64_t nowNs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return std::uint64_t(t.tv_sec) * 1000000000u + std::uint64_t(t.tv_nsec);
}

// A preloaded library has nowhere else to keep the figures and the real entries: each is
// found once, at the first swap.
void countSwap() {
  static SwapFigures* const figures = mapFigures();
  if (figures == nullptr) return;
  const std::uint64_t now = nowNs(CLOCK_MONOTONIC);
  if (figures->swaps.fetch_add(1, std::memory_order_relaxed) == 0) {
    figures->firstSwapCpuNs = nowNs(CLOCK_PROCESS_CPUTIME_ID);
    figures->firstSwapRealtimeNs = nowNs(CLOCK_REALTIME);
  } else {
    const std::uint64_t gap = now - figures->lastSwapMonotonicNs;
    if (gap > figures->longestGapNs) figures->longestGapNs = gap;
  }
  figures->lastSwapMonotonicNs = now;
}

template <typename Entry>
Entry nextEntry(const char* name) {
  return reinterpret_cast<Entry>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  static const auto next = nextEntry<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
  if (next != nullptr) next(display, drawable);
  countSwap();
}

extern "C" EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
  static const auto next = nextEntry<EGLBoolean (*)(EGLDisplay, EGLSurface)>("eglSwapBuffers");
  const EGLBoolean swapped = next != nullptr ? next(display, surface) : EGL_FALSE;
  countSwap();
  return swapped;
}
