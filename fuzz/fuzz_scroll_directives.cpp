// The credits scroller run over lines from the input: "$Font:" and "$Pause" directives with any
// fields, text lines of any length, on a small control. Every run ends when stopped, never
// faults, keeps its font within the sizes it allows, and fails only with the conversion error
// of a "$Font:" line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dialog/ScrollText.h"
#include "fuzz/FuzzCheck.h"

namespace {

using namespace orbelia::dialog;
using orbelia::fuzz::check;

// A clock that jumps far on every reading, so that any pause is over within a few thousand
// readings, and a pump that stops the run after a bounded number of calls.
class FuzzSurface : public ScrollTextSurface {
 public:
  std::uint32_t tickCountMs() override { return now += 1u << 20; }
  void processMessages() override {
    if (++pumps >= pumpLimit && scroller) scroller->StopScrolling();
  }
  void waitForMessages(std::uint32_t) override {}
  int pixelsPerInch() override { return ppi; }
  int textHeight(int sizePt) override { return sizePt * ppi / kPointsPerInch + 2; }
  void textOut(PixelBuffer& strip, int x, int y, const std::string& text,
               const ScrollFont& font) override {
    // A block per character, as tall as the font: lines taller than the strip reach past it.
    const int height = font.sizePt * ppi / kPointsPerInch;
    for (std::size_t i = 0; i < text.size() && i < 64; ++i) {
      const int left = x + 6 * static_cast<int>(i);
      fillRect(strip, {left, y, left + 4, y + height}, kWhite);
    }
  }
  void present(const PixelBuffer& frame) override {
    check(frame.width == width && frame.height == height, "a frame of another size");
  }
  void invalidate() override {}

  std::uint32_t now = 0;
  int ppi = 96;
  int pumps = 0;
  int pumpLimit = 0;
  int width = 0, height = 0;
  TScrollText* scroller = nullptr;
};

bool hasFontLine(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.rfind("$Font:", 0) == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  FuzzSurface surface;
  surface.width = provider.ConsumeIntegralInRange(0, 48);
  surface.height = provider.ConsumeIntegralInRange(0, 48);
  surface.ppi = provider.ConsumeIntegralInRange(1, 300);
  surface.pumpLimit = provider.ConsumeIntegralInRange(1, 300);
  const int speed = provider.ConsumeIntegralInRange(0, 200);
  const int maxFontSize = provider.ConsumeIntegralInRange(1, 100);
  const std::vector<std::string> lines =
      orbelia::fuzz::splitAtNul(provider.ConsumeRemainingBytesAsString());

  TScrollText scroller(surface);
  surface.scroller = &scroller;
  scroller.SetSize(surface.width, surface.height);
  scroller.SetForeImage(PixelBuffer(surface.width, surface.height, 0x102030));
  scroller.SetBackImage(PixelBuffer(surface.width, surface.height, 0xE0C0A0));
  scroller.Speed = speed;
  scroller.MaxFontSize = maxFontSize;
  scroller.SetLines(lines);
  scroller.Loaded();

  // Each directive alone first, as the run meets them.
  for (const std::string& line : lines) {
    try {
      check(scroller.HandleDirective(line) == isDirective(line), "a directive not seen as one");
      check(scroller.State().LineHeight >= 3, "a line height below the pitch of an empty font");
    } catch (const EConvertError&) {
      check(line.rfind("$Font:", 0) == 0, "a conversion error from a line without $Font:");
    }
    const ScrollFont& font = scroller.State().StripFont;
    check(font.sizePt >= 1 && font.sizePt <= 1000, "a font size outside what the strip allows");
  }

  surface.pumps = 0;
  try {
    scroller.StartScrolling();
  } catch (const EConvertError&) {
    check(hasFontLine(lines), "a run failed with a conversion error but has no $Font: line");
  }
  check(!scroller.Running(), "the run did not end");
  return 0;
}
