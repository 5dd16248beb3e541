// The credits scroller's run: preparation, the line loop, frame composition, the adaptive
// pacing and the two directives.
#include "dialog/ScrollText.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/HexDigits.h"

namespace orbelia::dialog {
namespace {

constexpr std::string_view kFontKeyword = "$Font:";
constexpr std::string_view kPauseKeyword = "$Pause";
// Only this many characters after "$Pause" are read.
constexpr std::size_t kPauseDigits = 10;
// Each level above 1 allows a frame 50 ms more and scrolls one pixel more per frame.
constexpr std::int32_t kLevelStepMs = 50;
constexpr std::int32_t kTopLevel = 4;
// Frames per pacing cycle: eleven adapt the level, the twelfth decides the step.
constexpr std::int32_t kPaceCycle = 12;
// The longest single wait, so that a huge limit never turns into "forever" (INFINITE).
constexpr std::uint64_t kLongestWaitMs = 0x7FFFFFFF;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string ExtractField(std::string_view s, int n, std::string_view sep) {
  if (n < 0) return {};
  if (n == 0 && !s.empty() && s.substr(0, 1) == sep) return {};
  if (s.empty()) return {};
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t found = s.find(sep, start);
    if (found == std::string_view::npos) return {};
    start = found + sep.size();
    if (start >= s.size()) return {};
  }
  std::size_t end = s.find(sep, start + 1);
  if (end == std::string_view::npos) end = s.size();
  // A separator right at the field's start: the field between two separators is empty.
  if (equalIgnoringCase(s.substr(start, sep.size()), sep)) return {};
  return std::string(s.substr(start, end - start));
}

std::optional<std::int32_t> parseDirectiveInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == text.size()) return std::nullopt;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = platform::hexDigitValue(text[i]);
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * base + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (base == 16) {
    // Hexadecimal covers the whole 32-bit pattern, as a signed reading of it.
    const auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(bits)) : bits;
  }
  const std::int64_t signedValue =
      negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  if (signedValue < std::numeric_limits<std::int32_t>::min() ||
      signedValue > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(signedValue);
}

bool isDirective(std::string_view entry) {
  return startsWith(entry, kFontKeyword) || startsWith(entry, kPauseKeyword);
}

void ComposeFrame(PixelBuffer& frame, PixelBuffer& mask, const PixelBuffer& strip,
                  const PixelBuffer& fore, const PixelBuffer& back, const ComposeRects& rects) {
  const platform::Rect& work = rects.work;
  // The mask: white, with the revealed text cut in black, blank above the top bound and
  // right of the right margin.
  fillRect(mask, work, kWhite);
  copyRect(mask, rects.mask, strip, rects.strip, RasterOp::notSrcCopy);
  fillRect(mask, {work.left, work.top, work.right, rects.scrollTop}, kWhite);
  fillRect(mask, {rects.rightMargin, work.top, work.right, work.bottom}, kWhite);
  // frame = (fore AND mask) OR (back AND NOT mask)
  copyRect(frame, work, fore, work, RasterOp::srcCopy);
  copyRect(frame, work, mask, work, RasterOp::srcAnd);
  copyRect(mask, work, back, work, RasterOp::srcErase);
  copyRect(frame, work, mask, work, RasterOp::srcPaint);
}

TScrollText::TScrollText(ScrollTextSurface& surface) : surface_(surface) {}

void TScrollText::SetSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void TScrollText::SetForeImage(const PixelBuffer& picture) {
  FForeImage = picture;
  surface_.invalidate();
}

void TScrollText::SetBackImage(const PixelBuffer& picture) {
  FBackImage = picture;
  surface_.invalidate();
}

void TScrollText::Loaded() {
  FFrameImage = FForeImage;
  surface_.invalidate();
}

int fontPixelHeight(int sizePt, int ppi) {
  const std::int64_t points = std::clamp(sizePt, kMinFontPt, kMaxFontPt);
  const std::int64_t pixelsPerInch = std::max(ppi, 1);
  return static_cast<int>((points * pixelsPerInch + kPointsPerInch / 2) / kPointsPerInch);
}

int TScrollText::FontPixelHeight(const ScrollFont& font) {
  return fontPixelHeight(font.sizePt, surface_.pixelsPerInch());
}

void TScrollText::Prepare() {
  FStopRequested = false;
  run_ = RunState{};
  run_.Step = 1;
  run_.Interval = Speed;
  run_.LevelLimit = Speed;
  run_.Level = 1;

  const int w = width_, h = height_, pw = FForeImage.width;
  FMaskImage = FForeImage;
  FStripImage = FForeImage;
  // The strip is taller than the control by the height of the largest expected line.
  const int stripHeight = h + std::max(surface_.textHeight(MaxFontSize), 0);
  FStripImage.setHeight(stripHeight);
  FFrameImage = FForeImage;
  fillRect(FStripImage, {0, 0, pw - 1, stripHeight - 1}, kBlack);
  fillRect(FMaskImage, {0, 0, w - 1, h - 1}, kWhite);
  run_.StripFont = Font;

  if (ScrollTop < 0) ScrollTop = 2;
  if (ScrollBottom < 0) ScrollBottom = h - 2;
  if (LeftMargin < 0) LeftMargin = 2;
  if (RightMargin < 0) RightMargin = w - 2;

  run_.ScrollPos = ScrollBottom;
  run_.StripShift = 0;
  run_.NextLineTop = 0;
  run_.LineIndex = -1;
}

void TScrollText::StartScrolling() {
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(depth_);

  Prepare();
  surface_.invalidate();
  // Without a text entry the loop would never show a frame nor see a stop.
  if (std::none_of(FLines.begin(), FLines.end(),
                   [](const std::string& entry) { return !isDirective(entry); })) {
    return;
  }
  RunState& r = run_;
  const int w = width_, h = height_, pw = FForeImage.width;
  for (;;) {
    if (FLines.empty()) return;
    if (++r.LineIndex >= static_cast<std::int32_t>(FLines.size())) r.LineIndex = 0;
    // A copy: nested handlers may change the list while this line scrolls.
    const std::string entry = FLines[static_cast<std::size_t>(r.LineIndex)];
    if (HandleDirective(entry)) {
      if (FStopRequested) return;
      continue;
    }
    r.LineTop = r.NextLineTop - r.StripShift;
    r.NextLineTop += r.LineHeight;
    if (!entry.empty()) surface_.textOut(FStripImage, LeftMargin, r.LineTop, entry, r.StripFont);

    for (std::int32_t k = 1; k <= r.LineHeight; ++k) {
      --r.ScrollPos;
      if (k % r.Step != 0) continue;
      r.WorkRect = {LeftMargin, 0, w - 1, h - 1};
      r.StripRect = {LeftMargin, 0, pw - 1, r.LineTop + k};
      r.MaskRect = {LeftMargin, r.ScrollPos, pw - 1, r.ScrollPos + r.LineTop + k};
      r.FrameStart = surface_.tickCountMs();
      ComposeFrame();
      surface_.present(FFrameImage);
      PaceFrame();
      if (FStopRequested) return;
    }

    // Keep the line being revealed inside the strip: move the strip's content up a line.
    if (r.StripRect.bottom - h > r.LineHeight) {
      r.ScrollPos += r.LineHeight;
      r.StripShift += r.LineHeight;
      const int sh = FStripImage.height;
      copyRect(FStripImage, {LeftMargin, 0, pw - 1, sh - 1 - r.LineHeight}, FStripImage,
               {LeftMargin, r.LineHeight, pw - 1, sh - 1}, RasterOp::srcCopy);
    }
  }
}

bool TScrollText::HandleDirective(const std::string& entry) {
  bool directive = false;
  if (startsWith(entry, kFontKeyword)) {
    directive = true;
    const std::string_view rest = std::string_view(entry).substr(kFontKeyword.size());
    const std::string name = ExtractField(rest, 0, ";");
    if (!name.empty()) run_.StripFont.name = name;
    const auto size = parseDirectiveInteger(ExtractField(rest, 1, ";"));
    if (!size) throw EConvertError("'" + ExtractField(rest, 1, ";") + "' is not a font size");
    run_.StripFont.sizePt = std::clamp(*size, kMinFontPt, kMaxFontPt);
    const auto style = parseDirectiveInteger(ExtractField(rest, 2, ";"));
    if (!style) throw EConvertError("'" + ExtractField(rest, 2, ";") + "' is not a font style");
    // 0 regular, 1 bold, 2 italic, 3 bold italic; anything else is regular.
    const int index = *style >= 0 && *style <= 3 ? *style : 0;
    run_.StripFont.bold = (index & 1) != 0;
    run_.StripFont.italic = (index & 2) != 0;
  } else if (startsWith(entry, kPauseKeyword)) {
    directive = true;
    const auto ms =
        parseDirectiveInteger(std::string_view(entry).substr(kPauseKeyword.size(), kPauseDigits));
    // A negative pause has no meaning; it is skipped like one that is not a number.
    if (ms && *ms >= 0) PauseFor(*ms);
  }
  run_.LineHeight = FontPixelHeight(run_.StripFont) + 3;
  return directive;
}

void TScrollText::ComposeFrame() {
  dialog::ComposeFrame(FFrameImage, FMaskImage, FStripImage, FForeImage, FBackImage,
                       {run_.WorkRect, run_.StripRect, run_.MaskRect, ScrollTop, RightMargin});
}

bool TScrollText::WaitPast(std::uint32_t startMs, std::uint32_t limitMs) {
  for (;;) {
    surface_.processMessages();
    if (FStopRequested) return false;
    const std::uint32_t elapsed = surface_.tickCountMs() - startMs;
    if (elapsed > limitMs) return true;
    const std::uint64_t untilDue = std::uint64_t{limitMs} - elapsed + 1;
    surface_.waitForMessages(static_cast<std::uint32_t>(std::min(untilDue, kLongestWaitMs)));
  }
}

void TScrollText::PauseFor(std::int32_t milliseconds) {
  WaitPast(surface_.tickCountMs(), static_cast<std::uint32_t>(milliseconds));
}

void TScrollText::PaceFrame() {
  RunState& r = run_;
  // The time spent composing and showing this frame.
  const std::uint32_t elapsed = surface_.tickCountMs() - r.FrameStart;
  if (!WaitPast(r.FrameStart, static_cast<std::uint32_t>(r.Interval))) return;
  ++FPaceCount;
  if (FPaceCount < kPaceCycle) {
    if (elapsed > static_cast<std::uint32_t>(r.LevelLimit) && r.Level < kTopLevel) {
      ++r.Level;
      r.LevelLimit += kLevelStepMs;
    } else if (r.Level > 1) {
      --r.Level;
      r.LevelLimit -= kLevelStepMs;
    }
  } else {
    // The most frequent level of the cycle wins; a tie goes to the lower level.
    std::int32_t step = 1;
    for (std::int32_t level = 2; level <= kTopLevel; ++level) {
      if (r.LevelCounts[step - 1] < r.LevelCounts[level - 1]) step = level;
    }
    r.Step = step;
    r.Interval = Speed + kLevelStepMs * (step - 1);
    r.LevelLimit = r.Interval;
    r.Level = step;
    r.LevelCounts.fill(0);
    FPaceCount = 0;
  }
  ++r.LevelCounts[r.Level - 1];
}

}  // namespace orbelia::dialog
