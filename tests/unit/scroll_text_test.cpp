// The credits scroller over a fake surface: field extraction, directive integers and lines,
// frame composition with the raster operations, the adaptive pacing on a fake clock, and
// whole runs (margins, hidden text, blank entries, restarts, stops, conversion errors).
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "dialog/ScrollText.h"

namespace orbelia::dialog {
namespace {

constexpr Colour kFore = 0x203040;
constexpr Colour kBack = 0xE0C0A0;

// A clock that moves only when told to (waits and frame costs), a pump that runs what the
// test hangs on it, and a text rasteriser that draws each non-blank character as a white
// block 4 pixels wide and sizePt pixels high in a 6-pixel cell.
class FakeSurface : public ScrollTextSurface {
 public:
  struct Text {
    std::string text;
    int x, y;
    ScrollFont font;
  };

  std::uint32_t tickCountMs() override { return now; }
  void processMessages() override {
    ++pumps;
    if (onPump) onPump();
  }
  // Advancing the clock by the whole timeout makes pauses and frame waits take no real time, and
  // the recorded timeouts let a test tell one long sleep from a series of short ones.
  void waitForMessages(std::uint32_t timeoutMs) override {
    waits.push_back(timeoutMs);
    now += timeoutMs;
  }
  int pixelsPerInch() override { return ppi; }
  int textHeight(int sizePt) override { return sizePt * ppi / kPointsPerInch + 2; }
  void textOut(PixelBuffer& strip, int x, int y, const std::string& text,
               const ScrollFont& font) override {
    texts.push_back({text, x, y, font});
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ') continue;
      // Character i starts 6 * i pixels from x, so the third one covers x + 12 up to but not
      // including x + 16, with a gap of two pixels after it. A blank draws nothing but keeps its
      // cell.
      const int left = x + 6 * static_cast<int>(i);
      fillRect(strip, {left, y, left + 4, y + font.sizePt}, kWhite);
    }
  }
  void present(const PixelBuffer& frame) override {
    ++presents;
    // The time is noted before the frame's cost is added, so it marks the start of the
    // presentation. The count is raised before the handler runs, so a handler that stops at n
    // frames has frame n included.
    presentTimes.push_back(now);
    now += frameCostMs;
    if (onPresent) onPresent(frame);
  }
  void invalidate() override {}

  std::uint32_t now = 5000;
  std::uint32_t frameCostMs = 0;
  int ppi = 96;
  int pumps = 0;
  int presents = 0;
  std::vector<std::uint32_t> presentTimes;
  std::vector<std::uint32_t> waits;
  std::vector<Text> texts;
  std::function<void()> onPump;
  std::function<void(const PixelBuffer&)> onPresent;
};

struct ScrollerFixture : ::testing::Test {
  FakeSurface surface;
  TScrollText scroller{surface};

  // The lower-case initial keeps this apart from GoogleTest's own SetUp: nothing calls it
  // automatically, and a test that needs pictures calls it with its size. Both pictures get the
  // control's size.
  void setUp(int width, int height, Colour fore = kFore, Colour back = kBack) {
    scroller.SetSize(width, height);
    scroller.SetForeImage(PixelBuffer(width, height, fore));
    scroller.SetBackImage(PixelBuffer(width, height, back));
    scroller.Font = {"Courier New", 12, true, false};
    scroller.MaxFontSize = 48;
  }
  // Stops the run once it has shown `frames` frames.
  void stopAfter(int frames) {
    // surface.presents is a running total over the runs on this surface, so a second run needs
    // either a reset or a limit that includes the earlier frames.
    surface.onPresent = [this, frames](const PixelBuffer&) {
      if (surface.presents >= frames) scroller.StopScrolling();
    };
  }
};

TEST(ExtractField, FollowsItsSixRules) {
  struct Case {
    const char* s;
    int n;
    const char* sep;
    const char* expected;
    const char* rule;
  };
  // "Arial;14;" has two separators, yet field 2 is empty because nothing follows the last one. In
  // "axyXYc" field 0 is "a", and field 1 begins right at "XY", which matches the separator "xy"
  // and so leaves the field empty.
  const Case cases[] = {
      {"Arial;14;1", -1, ";", "", "1: a negative index"},
      {";14;1", 0, ";", "", "2: field 0 before a leading separator"},
      {"", 0, ";", "", "3: an empty string"},
      {"", 2, ";", "", "3: an empty string, any field"},
      {"Arial;14", 2, ";", "", "4: fewer separators than the index"},
      {"Arial;14;", 2, ";", "", "4: a separator at the very end"},
      {"Arial;14;1", 0, ";", "Arial", "5: the first field ends at a separator"},
      {"Arial;14;1", 1, ";", "14", "5: a middle field"},
      {"Arial;14;1", 2, ";", "1", "5: the last field ends at the end"},
      {"Arial", 0, ";", "Arial", "5: no separator at all"},
      {";14;1", 1, ";", "14", "5: field 1 after a leading separator"},
      {"Arial;;1", 1, ";", "", "6: an empty field between two separators"},
      {"Arial;;1", 2, ";", "1", "6: the field after an empty one"},
      {"aXYbXYc", 1, "XY", "b", "a separator of two characters"},
      {"axyXYc", 1, "xy", "", "6: a separator at the field's start compares without case"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractField(c.s, c.n, c.sep), c.expected)
        << "ExtractField(\"" << c.s << "\", " << c.n << ", \"" << c.sep << "\"): " << c.rule;
  }
}

TEST(ExtractField, AnEmptySeparatorEndsWithoutLooping) {
  // An empty separator matches without using up any text, so a search that stepped from match to
  // match would never advance; the result has to be an empty string instead.
  EXPECT_EQ(ExtractField("abc", 3, ""), "");
}

TEST(parseDirectiveInteger, ReadsWhatDirectivesWrite) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> expected;
  };
  // Leading spaces are accepted but a tab is not, and nothing may follow the digits. Hexadecimal
  // digits may fill all 32 bits, so $FFFFFFFF becomes -1, while decimal 2147483648 is out of
  // range. The lowest value is written as a subtraction because 2147483648 does not fit a 32-bit
  // int.
  const Case cases[] = {
      {"14", 14},
      {"  14", 14},
      {"-7", -7},
      {"+7", 7},
      {"$1F", 31},
      {"0x10", 16},
      {"0X10", 16},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"$FFFFFFFF", -1},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"14 ", std::nullopt},
      {"1a", std::nullopt},
      {"abc", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"\t5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseDirectiveInteger(c.text), c.expected) << "'" << c.text << "'";
  }
}

TEST_F(ScrollerFixture, HandleDirectiveTellsDirectivesFromTextAndAppliesThem) {
  struct Case {
    const char* entry;
    bool directive;
    ScrollFont font;           // the strip font afterwards
    std::uint32_t minPauseMs;  // the fake clock must have moved more than this
    std::uint32_t maxPauseMs;  // and at most this
  };
  const ScrollFont start{"Courier New", 12, true, false};
  // Keywords are case-sensitive and must open the entry. An empty face keeps the current one, size
  // 0 becomes 1, and styles 1, 2 and 3 set the flags while 7 sets neither. A pause lasts one
  // millisecond more than its number, so $10, which is 16, takes 17. Only ten characters of the
  // number are read: 00000001009 counts as 0000000100, giving 101. A negative or unreadable number
  // means no pause.
  const Case cases[] = {
      {"$Font:Arial;14;1", true, {"Arial", 14, true, false}, 0, 0},
      {"$Font:Arial;14;2", true, {"Arial", 14, false, true}, 0, 0},
      {"$Font:Arial;9;3", true, {"Arial", 9, true, true}, 0, 0},
      {"$Font:Arial;9;0", true, {"Arial", 9, false, false}, 0, 0},
      {"$Font:;20;2", true, {"Courier New", 20, false, true}, 0, 0},
      {"$Font:Arial; 14;1", true, {"Arial", 14, true, false}, 0, 0},
      {"$Font:Arial;14;7", true, {"Arial", 14, false, false}, 0, 0},
      {"$Font:Arial;0;1", true, {"Arial", 1, true, false}, 0, 0},
      {"$font:Arial;14;1", false, start, 0, 0},
      {"$FontArial;14;1", false, start, 0, 0},
      {"Credits", false, start, 0, 0},
      {"", false, start, 0, 0},
      {" $Pause100", false, start, 0, 0},
      {"$Pause100", true, start, 101, 101},
      {"$Pause 300", true, start, 301, 301},
      {"$Pause$10", true, start, 17, 17},
      {"$Pause00000001009", true, start, 101, 101},
      {"$Pause", true, start, 0, 0},
      {"$Pause abc", true, start, 0, 0},
      {"$Pause-5", true, start, 0, 0},
      {"$Pause100ms", true, start, 0, 0},
  };
  for (const Case& c : cases) {
    // Each row starts from the same font because a directive changes it in place, and from a zero
    // pitch so that the value checked below must have been set by this call.
    scroller.State().StripFont = start;
    scroller.State().LineHeight = 0;
    const std::uint32_t before = surface.now;
    EXPECT_EQ(scroller.HandleDirective(c.entry), c.directive) << c.entry;
    EXPECT_EQ(scroller.State().StripFont, c.font) << c.entry;
    const std::uint32_t paused = surface.now - before;
    EXPECT_GE(paused, c.minPauseMs) << c.entry;
    EXPECT_LE(paused, c.maxPauseMs) << c.entry;
    // Every entry, directive or not, sets the pitch from the strip font: points at the
    // screen's pixels per inch, plus 3.
    const int pixels = (c.font.sizePt * 96 + kPointsPerInch / 2) / kPointsPerInch;
    // Adding half of 72 before dividing rounds to the nearest pixel: 14 points give (1344 + 36) /
    // 72 = 19 and a pitch of 22, and 9 points give 900 / 72 = 12 and a pitch of 15.
    EXPECT_EQ(scroller.State().LineHeight, pixels + 3) << c.entry;
  }
}

TEST_F(ScrollerFixture, TheLinePitchFollowsThePixelsPerInch) {
  surface.ppi = 96;
  scroller.State().StripFont = {"Courier New", 12, true, false};
  scroller.HandleDirective("text");
  EXPECT_EQ(scroller.State().LineHeight, 19) << "12 points at 96 pixels per inch";
  // The resolution is read afresh on each call, so the pitch changes although the font does not:
  // 12 * 144 / 72 = 24, plus 3.
  surface.ppi = 144;
  scroller.HandleDirective("text");
  EXPECT_EQ(scroller.State().LineHeight, 27) << "12 points at 144 pixels per inch";
}

TEST_F(ScrollerFixture, AFontLineWithoutANumberRaisesAConversionError) {
  // Size and style both have to be readable numbers. "14 " fails because the integer reader allows
  // no trailing blank. A bad pause number is merely ignored, but a bad font line throws.
  const char* entries[] = {"$Font:Arial;14",  "$Font:Arial",       "$Font:Arial;x;1",
                           "$Font:Arial;14;", "$Font:Arial;14 ;1", "$Font:Arial;;1"};
  for (const char* entry : entries) {
    EXPECT_THROW(scroller.HandleDirective(entry), EConvertError) << entry;
  }
}

TEST_F(ScrollerFixture, APauseSleepsInTheMessageWaitAndAStopEndsItAtOnce) {
  scroller.HandleDirective("$Pause1000");
  EXPECT_EQ(surface.waits, (std::vector<std::uint32_t>{1001})) << "one wait, not a spin";

  surface.waits.clear();
  // The stop arrives with the first pump and no wait is recorded, so a pause has to handle
  // messages and look for a stop before it sleeps.
  surface.onPump = [this] { scroller.StopScrolling(); };
  const std::uint32_t before = surface.now;
  scroller.HandleDirective("$Pause100000");
  EXPECT_EQ(surface.now, before) << "a stop requested while pausing ends the pause";
  EXPECT_TRUE(surface.waits.empty());
}

TEST(ComposeFrame, ShowsTheForegroundOutsideTheGlyphsAndTheBackgroundInside) {
  // A 10 × 8 control; the strip holds one glyph pixel row at strip row 1, columns 3..5.
  const PixelBuffer fore(10, 8, kFore), back(10, 8, kBack);
  PixelBuffer strip(10, 12, kBlack);
  fillRect(strip, {3, 1, 6, 2}, kWhite);
  strip.at(7, 1) = 0x808080;  // a grey edge pixel mixes the two pictures bit by bit
  PixelBuffer frame = fore, mask(10, 8, kWhite);
  // Strip rows 0..2 shown at control rows 4..6.
  const ComposeRects rects{{1, 0, 9, 7}, {1, 0, 9, 3}, {1, 4, 9, 7}, 2, 8};
  // Rectangles leave out their right and bottom edges. The strip's row 0 is shown at control row
  // 4, so the glyph pixels in strip row 1 land at row 5.
  ComposeFrame(frame, mask, strip, fore, back, rects);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      Colour expected = kFore;
      if (y == 5 && x >= 3 && x <= 5) expected = kBack;
      // Bits set in the grey take the background and clear bits the foreground: 0x203040 &
      // 0x7F7F7F stays 0x203040, 0xE0C0A0 & 0x808080 is 0x808080, and together they make 0xA0B0C0.
      if (y == 5 && x == 7) expected = (kFore & 0x7F7F7F) | (kBack & 0x808080);
      EXPECT_EQ(frame.at(x, y), expected) << "pixel " << x << "," << y;
    }
  }
}

TEST(ComposeFrame, HidesTextAboveTheTopBoundAndFromTheRightMargin) {
  const PixelBuffer fore(10, 8, kFore), back(10, 8, kBack);
  const PixelBuffer strip(10, 12, kWhite);  // text everywhere
  PixelBuffer frame = fore, mask(10, 8, kWhite);
  // The last two numbers are the top bound and the right margin. With 2 and 6 they hide rows 0 and
  // 1 and columns 6 to 8, which the rectangles alone would show; column 0 and row 7 lie outside
  // the rectangles anyway.
  const ComposeRects rects{{1, 0, 9, 7}, {1, 0, 9, 7}, {1, 0, 9, 7}, 2, 6};
  ComposeFrame(frame, mask, strip, fore, back, rects);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool revealed = x >= 1 && x < 6 && y >= 2 && y < 7;
      EXPECT_EQ(frame.at(x, y), revealed ? kBack : kFore) << "pixel " << x << "," << y;
    }
  }
}

TEST(ComposeFrame, IdenticalPicturesHideTheText) {
  PixelBuffer picture(10, 8);
  // A different value in each pixel exposes a shift or a wrong blend that a plain colour would
  // hide. From index 26 on the product needs more than 24 bits, which is why the next line masks
  // it.
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = Colour(i * 0x0A1B2C);
  for (auto& p : picture.pixels) p &= kWhite;
  PixelBuffer strip(10, 12, kBlack);
  fillRect(strip, {2, 0, 8, 6}, kWhite);
  strip.at(1, 1) = 0x404040;
  PixelBuffer frame = picture, mask(10, 8, kWhite);
  ComposeFrame(frame, mask, strip, picture, picture,
               {{0, 0, 9, 7}, {0, 0, 9, 7}, {0, 0, 9, 7}, 0, 9});
  EXPECT_EQ(frame, picture);
}

TEST(RasterOps, CombineDestinationAndSourceBitByBit) {
  const Colour d = 0x0F0F0F, s = 0x00FF33;
  EXPECT_EQ(applyRasterOp(RasterOp::srcCopy, d, s), 0x00FF33u);
  EXPECT_EQ(applyRasterOp(RasterOp::notSrcCopy, d, s), 0xFF00CCu);
  EXPECT_EQ(applyRasterOp(RasterOp::srcAnd, d, s), 0x000F03u);
  // srcErase inverts the destination before the AND: 0x0F0F0F becomes 0xF0F0F0, and with 0x00FF33
  // that leaves 0x00F030. Inverted values stay within 24 bits.
  EXPECT_EQ(applyRasterOp(RasterOp::srcErase, d, s), 0x00F030u);
  EXPECT_EQ(applyRasterOp(RasterOp::srcPaint, d, s), 0x0FFF3Fu);
}

// A scroller without columns still has strip rows; a fill must address no pixel there, nor
// beyond the buffer when the rectangle misses it.
TEST(RasterOps, FillRectOutsideTheBufferTouchesNothing) {
  struct Case {
    const char* what;
    PixelBuffer buffer;
    platform::Rect rect;
  };
  const Case cases[] = {
      {"no columns, some rows", PixelBuffer(0, 5), {0, 0, 10, 5}},
      {"right of the buffer", PixelBuffer(4, 3), {4, 0, 9, 3}},
      {"far right, last row", PixelBuffer(4, 3), {40, 2, 50, 3}},
      {"below the buffer", PixelBuffer(4, 3), {0, 3, 4, 9}},
      {"reversed", PixelBuffer(4, 3), {3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    PixelBuffer buffer = c.buffer;
    fillRect(buffer, c.rect, kWhite);
    EXPECT_EQ(buffer, c.buffer) << c.what;
  }
}

TEST(RasterOps, CopyRectClipsToBothBuffersAndMovesWithinOne) {
  PixelBuffer strip(4, 6);
  // Row y holds y + 1, so after the copy below the rows hold 3, 4, 5, 6, 5, 6. Source and
  // destination overlap: an upward move has to read from the top row down, or rows 2 and 3 would
  // be overwritten before they are read.
  for (int y = 0; y < 6; ++y) fillRect(strip, {0, y, 4, y + 1}, Colour(y + 1));
  // Up by two rows inside the same buffer, as the strip moves a line.
  copyRect(strip, {0, 0, 4, 4}, strip, {0, 2, 4, 6}, RasterOp::srcCopy);
  for (int y = 0; y < 6; ++y) {
    EXPECT_EQ(strip.at(0, y), Colour(y < 4 ? y + 3 : y + 1)) << "row " << y;
  }
  // A destination that starts above the buffer takes only the rows that land inside.
  PixelBuffer target(4, 3, kBlack);
  // Destination rows -2 and -1 are dropped together with source rows 0 and 1, so clipping one side
  // has to shift the other by the same amount.
  copyRect(target, {0, -2, 4, 2}, strip, {0, 0, 4, 4}, RasterOp::srcCopy);
  EXPECT_EQ(target.at(0, 0), strip.at(0, 2));
  EXPECT_EQ(target.at(0, 1), strip.at(0, 3));
  EXPECT_EQ(target.at(0, 2), kBlack);
  // A source reaching past its buffer leaves the matching destination pixels alone.
  PixelBuffer small(2, 2, kWhite);
  // Of the four source pixels only 3, 5 lies inside the strip of 4 by 6, so the other three stay
  // white.
  copyRect(small, {0, 0, 2, 2}, strip, {3, 5, 5, 7}, RasterOp::srcCopy);
  EXPECT_EQ(small.at(0, 0), strip.at(3, 5));
  EXPECT_EQ(small.at(1, 1), kWhite);
}

TEST_F(ScrollerFixture, FastFramesScrollOnePixelAFrameJustOverSpeedApart) {
  setUp(40, 30);
  scroller.SetLines({"ABC"});
  stopAfter(30);
  scroller.StartScrolling();
  ASSERT_EQ(surface.presents, 30);
  for (std::size_t i = 1; i < surface.presentTimes.size(); ++i) {
    // A frame goes out only once more than Interval milliseconds have passed since the one before,
    // so an interval of 25 puts them 26 apart.
    EXPECT_EQ(surface.presentTimes[i] - surface.presentTimes[i - 1], 26u) << "frame " << i;
  }
  // Each frame's wait is one sleep until its deadline, never a spin on the clock.
  EXPECT_LE(surface.waits.size(), 30u);
  EXPECT_EQ(scroller.State().Step, 1);
  EXPECT_EQ(scroller.State().Interval, 25);
}

TEST_F(ScrollerFixture, SlowFramesRaiseTheStepAtTheTwelfthFrame) {
  setUp(40, 30);
  // One tall line, so that every frame here scrolls within it.
  scroller.Font.sizePt = 40;
  // At 40 points the pitch is 53 + 3 = 56 pixels, while sixteen frames at one and then two pixels
  // move about 20, so no second entry is reached.
  scroller.SetLines({"ABC"});
  surface.frameCostMs = 40;  // composing takes longer than Speed, shorter than Speed + 50
  std::vector<std::int32_t> scrollPositions;
  surface.onPresent = [&](const PixelBuffer&) {
    scrollPositions.push_back(scroller.State().ScrollPos);
    if (surface.presents >= 16) scroller.StopScrolling();
  };
  scroller.StartScrolling();
  // Frames 1..11 alternate between levels 2 and 1 (six at 2, five at 1); the twelfth
  // frame picks level 2: two pixels a frame, at least Speed + 50 ms apart.
  EXPECT_EQ(scroller.State().Step, 2);
  EXPECT_EQ(scroller.State().Interval, 75);
  for (std::size_t i = 1; i < 12; ++i) {
    EXPECT_EQ(scrollPositions[i - 1] - scrollPositions[i], 1) << "frame " << i + 1;
  }
  // The move from frame 12 to frame 13 is left out of both loops, because that is where the new
  // step takes over.
  for (std::size_t i = 13; i < scrollPositions.size(); ++i) {
    EXPECT_EQ(scrollPositions[i - 1] - scrollPositions[i], 2) << "frame " << i + 1;
    EXPECT_EQ(surface.presentTimes[i] - surface.presentTimes[i - 1], 76u) << "frame " << i + 1;
  }
}

TEST_F(ScrollerFixture, PaceFrameAdaptsTheLevelFromEachFramesCost) {
  struct Case {
    const char* name;
    std::int32_t level, levelLimit;
    std::uint32_t costMs;
    std::int32_t expectedLevel, expectedLimit;
  };
  // Levels 1 to 4 have limits of 25, 75, 125 and 175. A frame slower than its limit raises the
  // level and one within it lowers the level, though not below 1. At level 4 there is nothing
  // higher to go to, so even a slow frame goes down to 3.
  const Case cases[] = {
      {"a slow frame raises the level", 1, 25, 26, 2, 75},
      {"a frame of exactly the limit is not slow", 1, 25, 25, 1, 25},
      {"a fast frame lowers the level", 3, 125, 10, 2, 75},
      {"at level 4 a slow frame lowers the level", 4, 175, 500, 3, 125},
      {"level 1 stays level 1", 1, 25, 0, 1, 25},
  };
  for (const Case& c : cases) {
    FakeSurface fresh;
    TScrollText pacer(fresh);
    auto& r = pacer.State();
    r.Interval = 25;
    r.Level = c.level;
    r.LevelLimit = c.levelLimit;
    r.LevelCounts = {};
    r.FrameStart = fresh.now;
    fresh.now += c.costMs;
    pacer.PaceFrame();
    EXPECT_EQ(r.Level, c.expectedLevel) << c.name;
    EXPECT_EQ(r.LevelLimit, c.expectedLimit) << c.name;
    EXPECT_EQ(r.LevelCounts[c.expectedLevel - 1], 1) << c.name << ": the frame counts at its level";
    EXPECT_EQ(pacer.PaceCount(), 1) << c.name;
  }
}

TEST_F(ScrollerFixture, TheTwelfthFrameTakesTheMostFrequentLevelWithTiesGoingLow) {
  struct Case {
    std::array<std::int32_t, 4> counts;
    std::int32_t step;
  };
  // In {4, 4, 3, 0} levels 1 and 2 tie and the lower wins. In {3, 0, 5, 3} level 3 leads, so the
  // step is 3 and the interval 25 + 50 * 2 = 125.
  const Case cases[] = {
      {{11, 0, 0, 0}, 1}, {{5, 6, 0, 0}, 2}, {{4, 4, 3, 0}, 1},
      {{2, 3, 3, 3}, 2},  {{0, 1, 2, 8}, 4}, {{3, 0, 5, 3}, 3},
  };
  for (const Case& c : cases) {
    FakeSurface fresh;
    TScrollText pacer(fresh);
    pacer.Speed = 25;
    auto& r = pacer.State();
    r.Interval = 25;
    r.FrameStart = fresh.now;
    // Eleven frames counted, then the twelfth decides.
    for (int i = 0; i < 11; ++i) pacer.PaceFrame();
    // The counts gathered by the eleven calls are replaced by the row's own, so the decision
    // depends on the table and not on what those frames cost. The calls are still needed to bring
    // the pace count to eleven.
    r.LevelCounts = c.counts;
    r.FrameStart = fresh.now;
    pacer.PaceFrame();
    EXPECT_EQ(r.Step, c.step) << c.counts[0] << c.counts[1] << c.counts[2] << c.counts[3];
    EXPECT_EQ(r.Interval, 25 + 50 * (c.step - 1));
    EXPECT_EQ(r.LevelLimit, r.Interval);
    EXPECT_EQ(r.Level, c.step);
    EXPECT_EQ(pacer.PaceCount(), 0);
    EXPECT_EQ(r.LevelCounts[c.step - 1], 1) << "the counts start again with this frame";
  }
}

TEST_F(ScrollerFixture, AStopDuringTheFrameWaitReturnsWithoutCountingTheFrame) {
  auto& r = scroller.State();
  r.Interval = 25;
  r.FrameStart = surface.now;
  // The pump runs ahead of the sleep, so the stop is seen before any wait is recorded and before
  // the frame enters the count.
  surface.onPump = [this] { scroller.StopScrolling(); };
  scroller.PaceFrame();
  EXPECT_EQ(scroller.PaceCount(), 0);
  EXPECT_TRUE(surface.waits.empty());
}

TEST_F(ScrollerFixture, TheDefaultBoundsKeepTextTwoPixelsInsideTheControl) {
  setUp(150, 150);
  scroller.MaxFontSize = 48;
  // Twenty-six cells of 6 pixels make 156, more than the control's 150, so the line runs past the
  // right margin and has to be cut there. The bottom and right bounds of 148 are exclusive, which
  // makes 147 the last row and column to show text.
  scroller.SetLines({"MMMMMMMMMMMMMMMMMMMMMMMMMM"});
  std::set<int> revealedRows, revealedColumns;
  surface.onPresent = [&](const PixelBuffer& frame) {
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        if (frame.at(x, y) == kBack) {
          revealedRows.insert(y);
          revealedColumns.insert(x);
        }
      }
    }
    // At one pixel a frame, 400 frames carry text right through the 146 visible rows, so the first
    // and last of them both get their turn.
    if (surface.presents >= 400) scroller.StopScrolling();
  };
  scroller.StartScrolling();
  EXPECT_EQ(scroller.ScrollTop, 2);
  EXPECT_EQ(scroller.ScrollBottom, 148);
  EXPECT_EQ(scroller.LeftMargin, 2);
  EXPECT_EQ(scroller.RightMargin, 148);
  ASSERT_FALSE(revealedRows.empty()) << "the text never showed";
  EXPECT_EQ(*revealedRows.begin(), 2);
  EXPECT_EQ(*revealedRows.rbegin(), 147);
  EXPECT_EQ(*revealedColumns.begin(), 2);
  EXPECT_EQ(*revealedColumns.rbegin(), 147);
}

TEST_F(ScrollerFixture, IdenticalPicturesShowNoTextInAWholeRun) {
  setUp(60, 40, kFore, kFore);
  scroller.SetLines({"WWWW", "", "$Font:;20;1", "MMMM"});
  int differing = 0;
  surface.onPresent = [&](const PixelBuffer& frame) {
    if (frame != scroller.ForeImage()) ++differing;
    if (surface.presents >= 120) scroller.StopScrolling();
  };
  scroller.StartScrolling();
  EXPECT_EQ(differing, 0);
}

TEST_F(ScrollerFixture, BlankEntriesScrollByBeforeTheFirstTextAndDirectivesTakeNoSpace) {
  setUp(60, 40);
  scroller.SetLines({"", "$Pause10", "", "X"});
  std::vector<bool> showsText;
  surface.onPresent = [&](const PixelBuffer& frame) {
    bool text = false;
    for (const Colour c : frame.pixels) text = text || c == kBack;
    showsText.push_back(text);
    if (surface.presents >= 60) scroller.StopScrolling();
  };
  scroller.StartScrolling();
  // Two blank entries of 19 pixels each, then the text's first row appears.
  ASSERT_EQ(surface.texts.size(), 1u);
  // One recorded text also shows that blank entries are not handed to textOut; they only move the
  // position at which the next text is drawn.
  EXPECT_EQ(surface.texts[0].y, 38);
  for (std::size_t i = 0; i < 38; ++i) EXPECT_FALSE(showsText[i]) << "frame " << i + 1;
  EXPECT_TRUE(showsText[38]) << "frame 39 reveals the text's first row";
}

TEST_F(ScrollerFixture, EveryLineStaysInItsPlaceWhileTheStripMovesUp) {
  // Line j is the letter X after j % 5 blanks, so its column tells the lines apart.
  setUp(80, 60);
  std::vector<std::string> lines;
  for (int j = 0; j < 40; ++j) lines.push_back(std::string(j % 5, ' ') + "X");
  scroller.SetLines(lines);
  int checked = 0;
  surface.onPresent = [&](const PixelBuffer& frame) {
    const auto& r = scroller.State();
    // When a line is fully revealed, it and the line before sit just above the bottom.
    if (r.StripRect.bottom == r.LineTop + r.LineHeight && r.LineIndex >= 1) {
      // back = 0 is the line that has just come fully into view and back = 1 the one above it.
      // With a bottom bound of 58 and a pitch of 19 their tops are at rows 39 and 20.
      for (int back = 0; back <= 1; ++back) {
        const int j = r.LineIndex - back;
        const int top = scroller.ScrollBottom - (back + 1) * r.LineHeight;
        const int column = scroller.LeftMargin + 6 * (j % 5);
        if (top < scroller.ScrollTop) continue;
        EXPECT_EQ(frame.at(column + 1, top + 1), kBack) << "line " << j << " at row " << top;
        // The cell after the letter has to show the foreground: a neighbouring line with a deeper
        // indent, drawn or left in this place by mistake, would show up there.
        EXPECT_EQ(frame.at(column + 1 + 6, top + 1), kFore) << "line " << j << " is one letter";
      }
      ++checked;
    }
    if (r.LineIndex == 30 && r.StripRect.bottom == r.LineTop + r.LineHeight) {
      scroller.StopScrolling();
    }
  };
  scroller.StartScrolling();
  // The checks above run only when their condition holds, so without this floor the test could
  // pass having compared nothing.
  EXPECT_GE(checked, 29);
  EXPECT_GT(scroller.State().StripShift, 0) << "the strip must have moved for this to test it";
}

TEST_F(ScrollerFixture, EachStartBeginsAgainFromTheFirstEntryWithTheControlsFont) {
  setUp(60, 40);
  scroller.SetLines({"$Font:Arial;20;2", "first", "second"});
  stopAfter(40);
  scroller.StartScrolling();
  ASSERT_GE(surface.texts.size(), 2u);
  EXPECT_EQ(surface.texts[0].text, "first");
  EXPECT_EQ(surface.texts[0].font, (ScrollFont{"Arial", 20, false, true}));
  // The second run's text of entry 0 is drawn in the font property's face again, once the
  // run passes the directive; a run without it keeps the property's font.
  scroller.SetLines({"first", "second"});
  surface.texts.clear();
  // The first run left the total at 40; without this reset the limit of 5 would already be met at
  // the second run's first frame.
  surface.presents = 0;
  stopAfter(5);
  scroller.StartScrolling();
  ASSERT_FALSE(surface.texts.empty());
  EXPECT_EQ(surface.texts[0].text, "first");
  EXPECT_EQ(surface.texts[0].font, scroller.Font);
  EXPECT_EQ(surface.texts[0].y, 0) << "the strip starts empty at its top";
}

TEST_F(ScrollerFixture, TheLastEntryIsFollowedByTheFirst) {
  setUp(60, 40);
  scroller.SetLines({"one", "two"});
  surface.onPresent = [&](const PixelBuffer&) {
    // The run is ended by texts drawn and not by frames, so the test does not depend on how many
    // frames an entry takes to scroll by.
    if (surface.texts.size() >= 5) scroller.StopScrolling();
  };
  scroller.StartScrolling();
  ASSERT_GE(surface.texts.size(), 5u);
  const char* expected[] = {"one", "two", "one", "two", "one"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(surface.texts[i].text, expected[i]) << i;
}

TEST_F(ScrollerFixture, AConversionErrorEndsTheRunAndTheScrollerStartsAgain) {
  setUp(60, 40);
  scroller.SetLines({"ok", "$Font:Arial;14", "never"});
  EXPECT_THROW(scroller.StartScrolling(), EConvertError);
  EXPECT_FALSE(scroller.Running());
  // The directive is read only when the first line has scrolled through its pitch of 16 + 3
  // pixels, one a frame, hence the 19 frames. The total is kept because the next run's limit has
  // to include it.
  const int shown = surface.presents;
  EXPECT_EQ(shown, 19) << "the first line scrolled by before the bad directive";
  scroller.SetLines({"again"});
  stopAfter(shown + 3);
  scroller.StartScrolling();
  EXPECT_EQ(surface.presents, shown + 3);
}

TEST_F(ScrollerFixture, AListWithoutTextReturnsAtOnce) {
  setUp(60, 40);
  // Directives take up no rows, so a list of nothing else would go round for ever without showing
  // a frame. No stop is arranged here: the run has to end by itself.
  for (const auto& lines : {std::vector<std::string>{}, std::vector<std::string>{"$Font:;9;0"},
                            std::vector<std::string>{"$Pause10", "$Font:Arial;9;1"}}) {
    scroller.SetLines(lines);
    scroller.StartScrolling();
    EXPECT_EQ(surface.presents, 0);
    EXPECT_FALSE(scroller.Running());
  }
}

TEST_F(ScrollerFixture, AStopFromANestedHandlerEndsTheRunAfterTheFrameItDraws) {
  setUp(60, 40);
  scroller.SetLines({"text"});
  int pumpsSeen = 0, presentsAtStop = -1;
  surface.onPump = [&] {
    // The stop comes from inside the message pump, as it would from a handler run while the
    // scroller waits. Noting the frame count at that moment lets the test see whether another
    // frame followed.
    if (++pumpsSeen == 5) {
      scroller.StopScrolling();
      presentsAtStop = surface.presents;
    }
  };
  scroller.StartScrolling();
  EXPECT_FALSE(scroller.Running());
  EXPECT_GT(presentsAtStop, 1);
  EXPECT_EQ(surface.presents, presentsAtStop) << "no frame after the one whose wait saw the stop";
  // A stop requested while no run is active is cleared by the next start.
  scroller.StopScrolling();
  surface.onPump = nullptr;
  stopAfter(8);
  scroller.StartScrolling();
  // A stop left over from the request made between the runs would end this one before the total
  // reached 8.
  EXPECT_EQ(surface.presents, 8);
}

TEST_F(ScrollerFixture, APauseHoldsTheMotionAndAStopInItEndsTheRun) {
  setUp(60, 40);
  scroller.SetLines({"a", "$Pause500", "b"});
  surface.onPresent = [&](const PixelBuffer&) {
    if (surface.presents == 19) {
      // The next entry is the pause: stop once it has begun.
      surface.onPump = [this] {
        // A frame waits at most once, so nineteen frames account for no more than nineteen waits;
        // a twentieth can only belong to the pause. Stopping any earlier would test the frame wait
        // instead.
        if (surface.waits.size() > 19) scroller.StopScrolling();
      };
    }
  };
  scroller.StartScrolling();
  EXPECT_EQ(surface.presents, 19) << "no frame after a stop requested during the pause";
}

}  // namespace
}  // namespace orbelia::dialog
