// TScrollText: scrolls a list of text lines upward through the letters of one picture over
// another. The composition works on PixelBuffers with the five raster operations; a window
// system supplies the clock, the message pump, the text rasteriser and the screen through
// ScrollTextSurface.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/Pixels.h"

namespace orbelia::dialog {

struct ScrollFont {
  std::string name;  // face name; empty is the surface's default face
  int sizePt = 8;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const ScrollFont&, const ScrollFont&) = default;
};

// Font sizes a directive may ask for, in points; beyond them text is only clipped anyway.
inline constexpr int kMinFontPt = 1, kMaxFontPt = 1000;
// A point is 1/72 inch.
inline constexpr int kPointsPerInch = 72;

// The pixel height of a font of sizePt points (clamped into kMinFontPt..kMaxFontPt) at ppi
// pixels per inch, to the nearest pixel.
int fontPixelHeight(int sizePt, int ppi);

// What the scroller needs from the window system it runs on.
class ScrollTextSurface {
 public:
  virtual ~ScrollTextSurface() = default;
  virtual std::uint32_t tickCountMs() = 0;
  // Dispatches every waiting message; handlers run nested and may call StopScrolling.
  virtual void processMessages() = 0;
  // Sleeps until a message is waiting or timeoutMs has passed, whichever comes first.
  virtual void waitForMessages(std::uint32_t timeoutMs) = 0;
  virtual int pixelsPerInch() = 0;
  // Height in pixels of the text "W" at sizePt points in the surface's default face.
  virtual int textHeight(int sizePt) = 0;
  // Draws text in white on an opaque black background, its top-left corner at (x, y).
  virtual void textOut(PixelBuffer& strip, int x, int y, const std::string& text,
                       const ScrollFont& font) = 0;
  // Shows the frame on the control at (0, 0) at once.
  virtual void present(const PixelBuffer& frame) = 0;
  // Asks for the control to be repainted from FrameImage() later.
  virtual void invalidate() = 0;
};

// A "$Font:" size or style field that is not an integer.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The N-th field (from 0) of s, fields separated by sep; empty where there is none.
std::string ExtractField(std::string_view s, int n, std::string_view sep);

// Integers as directives write them: leading blanks, an optional sign, then decimal digits,
// or hexadecimal digits after "$" or "0x"; nothing may follow. Nothing when it is not one.
std::optional<std::int32_t> parseDirectiveInteger(std::string_view text);

// True for an entry that HandleDirective consumes instead of drawing.
bool isDirective(std::string_view entry);

// The eight operations that build one frame; see TScrollText::ComposeFrame.
struct ComposeRects {
  platform::Rect work;
  platform::Rect strip;
  platform::Rect mask;
  int scrollTop = 0;
  int rightMargin = 0;
};
void ComposeFrame(PixelBuffer& frame, PixelBuffer& mask, const PixelBuffer& strip,
                  const PixelBuffer& fore, const PixelBuffer& back, const ComposeRects& rects);

class TScrollText {
 public:
  // The run's state, kept for the duration of StartScrolling.
  struct RunState {
    std::int32_t LineIndex = -1;
    std::int32_t LineHeight = 0;
    std::int32_t LineTop = 0;
    std::int32_t NextLineTop = 0;
    std::int32_t StripShift = 0;
    std::int32_t ScrollPos = 0;
    std::int32_t Step = 1;
    std::int32_t Interval = 25;
    std::int32_t Level = 1;
    std::int32_t LevelLimit = 25;
    std::array<std::int32_t, 4> LevelCounts{};  // frames at levels 1..4
    std::uint32_t FrameStart = 0;
    platform::Rect WorkRect, StripRect, MaskRect;
    ScrollFont StripFont;
  };

  explicit TScrollText(ScrollTextSurface& surface);
  TScrollText(const TScrollText&) = delete;
  TScrollText& operator=(const TScrollText&) = delete;

  // The control's size in pixels; a new control is 150 × 150.
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  const PixelBuffer& ForeImage() const { return FForeImage; }
  const PixelBuffer& BackImage() const { return FBackImage; }
  void SetForeImage(const PixelBuffer& picture);
  void SetBackImage(const PixelBuffer& picture);
  std::vector<std::string>& Lines() { return FLines; }
  void SetLines(const std::vector<std::string>& lines) { FLines = lines; }

  // Bounds; a negative value is replaced at each start (bottom H − 2, top 2, left 2,
  // right W − 2) and the replacement written back.
  std::int32_t ScrollBottom = -1;
  std::int32_t ScrollTop = -1;
  std::int32_t LeftMargin = -1;
  std::int32_t RightMargin = -1;
  // Sizes the strip's extra height only, in points.
  std::int32_t MaxFontSize = 48;
  // Base frame interval in milliseconds at one pixel per frame.
  std::int32_t Speed = 25;
  // The font each run starts with.
  ScrollFont Font;

  // After the control is set up: it shows its foreground until started.
  void Loaded();
  // What painting the control draws: the last composed frame (empty before any).
  const PixelBuffer& FrameImage() const { return FFrameImage; }

  // Runs the scroll loop; returns once StopScrolling has been called (or at once when no
  // entry is text). A "$Font:" line with a size or style that is not an integer throws
  // EConvertError; the last frame stays and the scroller may be started again.
  void StartScrolling();
  // Asks the run to end after the frame it is drawing; harmless when none runs.
  void StopScrolling() { FStopRequested = true; }
  bool Running() const { return depth_ > 0; }
  bool StopRequested() const { return FStopRequested; }

  // The run's steps, open for tests.
  bool HandleDirective(const std::string& entry);
  void ComposeFrame();
  void PaceFrame();
  void PauseFor(std::int32_t milliseconds);
  RunState& State() { return run_; }
  std::int32_t PaceCount() const { return FPaceCount; }

 private:
  void Prepare();
  // Sleeps in the message wait until more than limitMs have passed since startMs, pumping
  // messages; false when a stop was requested meanwhile.
  bool WaitPast(std::uint32_t startMs, std::uint32_t limitMs);
  int FontPixelHeight(const ScrollFont& font);

  ScrollTextSurface& surface_;
  int width_ = 150;
  int height_ = 150;
  int depth_ = 0;

  PixelBuffer FForeImage;
  PixelBuffer FBackImage;
  PixelBuffer FMaskImage;
  PixelBuffer FStripImage;
  PixelBuffer FFrameImage;
  std::vector<std::string> FLines;
  bool FStopRequested = false;
  std::int32_t FPaceCount = 0;
  RunState run_;
};

}  // namespace orbelia::dialog
