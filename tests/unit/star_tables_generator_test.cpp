// The star table generator: catalogue columns and rounding, the colour rule, the figures'
// parsing and pinning on stars, and the literals it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tools/startables/Catalogue.h"
#include "tools/startables/Figures.h"
#include "tools/startables/Writer.h"

namespace orbelia::startables {
namespace {

// A catalogue line with the given fields at their columns (1-based) and blanks elsewhere;
// trailing blanks dropped, as in the file.
struct Line {
  // The number is right-aligned to end in column 4, so a shorter one such as 12 starts in column
  // 3. The defaults together make a valid line, and a test changes just the field it is about.
  std::string hr = "7001";
  std::string ra = "183656.3";  // columns 76-83: HHMMSS.S
  std::string dec = "+384701";  // columns 84-90: sign, DDMMSS
  std::string v = " 0.03";      // columns 103-107
  std::string bv = " 0.00";     // columns 110-114
  std::string text() const {
    std::string line(114, ' ');
    // Replacing as many characters as the field has keeps the later columns in place. The strings
    // must therefore be exactly as wide as their fields, blanks included: a longer one would spill
    // into the next column.
    auto put = [&line](std::size_t column, const std::string& s) {
      line.replace(column - 1, s.size(), s);
    };
    put(5 - hr.size(), hr);
    put(76, ra);
    put(84, dec);
    put(103, v);
    put(110, bv);
    // Dropping the blanks makes lines of different lengths: with a blank colour index and the
    // magnitude " 6.7 " the text ends at column 106, so the parser has to accept a line that stops
    // before its last fields.
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
};

CatalogueStar parse(const Line& line) {
  auto star = parseCatalogueLine(line.text(), "bsc5.dat:9");
  EXPECT_TRUE(star.has_value()) << line.text();
  // An empty result has already been recorded as a failure; the default star lets the caller go on
  // without touching an empty optional.
  return star.value_or(CatalogueStar{});
}

TEST(CatalogueLine, PositionsRoundToHundredthsOfADegreeHalvesAwayFromZero) {
  struct Case {
    const char* ra;
    const char* dec;
    int raHundredths, decHundredths;
  };
  // One second of right ascension is 1/240 degree, so 18h 36m 56.3s is 270 + 9 + 0.2346 = 279.2346
  // degrees, or 27923. On the ties, 1.2 s and 18 arcseconds are both 0.005 degree and go to 1,
  // while 1.1 s and 17 arcseconds stay at 0. The tie needs care, since inexact arithmetic could
  // tip it either way.
  const Case cases[] = {
      {"183656.3", "+384701", 27923, 3878},  // Vega
      {"000001.2", "+000018", 1, 1},         // exactly half a hundredth each way: away from zero
      {"000001.1", "-000018", 0, -1},        {"000001.1", "-000017", 0, 0},
      {"235959.9", "+900000", 0, 9000},  // rounds up to 360.00, which is 0
      {"235955.1", "-885745", 35998, -8896},
  };
  for (const Case& c : cases) {
    Line line;
    line.ra = c.ra;
    line.dec = c.dec;
    const CatalogueStar star = parse(line);
    EXPECT_EQ(star.raHundredthsDeg, c.raHundredths) << c.ra;
    EXPECT_EQ(star.decHundredthsDeg, c.decHundredths) << c.dec;
  }
}

TEST(CatalogueLine, MagnitudesAndColourIndicesInEveryWrittenForm) {
  struct Case {
    const char* v;
    const char* bv;
    int vHundredths;
    // Empty means that the catalogue gives no colour index. It must stay apart from 0, which is a
    // real value and gets a tint of its own.
    std::optional<int> bvHundredths;
  };
  // A single decimal counts as tenths, so " 7.0 " is 700 and "+0.1 " is 10, not 1. In "-0.02" the
  // sign stands before a whole part of zero and would be lost if it were taken from that number
  // alone.
  const Case cases[] = {
      {" 0.03", " 0.00", 3, 0},    {"-1.46", " 0.00", -146, 0}, {" 7.0 ", "+0.1 ", 700, 10},
      {" 6.7 ", "     ", 670, {}}, {" 2.02", "+0.60", 202, 60}, {" 5.13", "-0.02", 513, -2},
  };
  for (const Case& c : cases) {
    Line line;
    line.v = c.v;
    line.bv = c.bv;
    const CatalogueStar star = parse(line);
    EXPECT_EQ(star.vHundredthsMag, c.vHundredths) << "[" << c.v << "]";
    EXPECT_EQ(star.bvHundredthsMag, c.bvHundredths) << "[" << c.bv << "]";
  }
}

TEST(CatalogueLine, AnEntryWithoutAPositionIsNoStar) {
  Line line;
  line.ra = "        ";
  line.dec = "       ";
  // Only a wholly blank position is skipped quietly; a line with one half of it is refused as
  // malformed in the next test.
  EXPECT_FALSE(parseCatalogueLine(line.text(), "bsc5.dat:1").has_value());
}

TEST(CatalogueLine, AMalformedLineIsRefusedNamingTheLineAndTheField) {
  struct Case {
    const char* label;
    // A lambda without captures converts to this plain function pointer, so each row can hold its
    // own edit of a valid line.
    void (*change)(Line&);
    const char* expected;
  };
  // Several rows sit just past a limit: hour 24, minute 60, and one arcsecond beyond 90 degrees.
  // The seconds without a point and the magnitude with three decimals fill their fields exactly,
  // so they must be refused for their form and not for their width.
  const Case cases[] = {
      {"letter in the hours", [](Line& l) { l.ra = "1x3656.3"; }, "right ascension hours"},
      {"hour 24", [](Line& l) { l.ra = "243656.3"; }, "right ascension hours"},
      {"minute 60", [](Line& l) { l.ra = "186056.3"; }, "right ascension minutes"},
      {"seconds without point", [](Line& l) { l.ra = "18365603"; }, "right ascension seconds"},
      {"half a position", [](Line& l) { l.dec = "       "; }, "declination sign"},
      {"no sign", [](Line& l) { l.dec = " 384701"; }, "declination sign"},
      {"beyond the pole", [](Line& l) { l.dec = "+900001"; }, "beyond the pole"},
      {"degree 91", [](Line& l) { l.dec = "-910000"; }, "declination degrees"},
      {"no magnitude", [](Line& l) { l.v = "     "; }, "visual magnitude"},
      {"magnitude not a number", [](Line& l) { l.v = " 0.0a"; }, "visual magnitude"},
      {"three decimals", [](Line& l) { l.v = "0.031"; }, "visual magnitude"},
      {"colour index not a number", [](Line& l) { l.bv = " -.x "; }, "B-V"},
      {"no catalogue number", [](Line& l) { l.hr = "  a1"; }, "catalogue number"},
  };
  for (const Case& c : cases) {
    Line line;
    c.change(line);
    try {
      parseCatalogueLine(line.text(), "bsc5.dat:42");
      // Reached only when the parser did not throw, since an accepted line would otherwise pass
      // unnoticed.
      ADD_FAILURE() << c.label << ": accepted";
    } catch (const InputError& e) {
      // Searching backwards from position 0 can match only at the start, so this tests that the
      // message begins with the place.
      EXPECT_EQ(std::string(e.what()).rfind("bsc5.dat:42: ", 0), 0u) << c.label << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << c.label << ": " << e.what();
    }
  }
}

TEST(Catalogue, ReadsEveryStarAndNamesTheLineOfAFault) {
  Line good, faint, bad;
  faint.hr = "12";
  faint.v = " 6.50";
  bad.hr = "13";
  bad.ra = "99aa00.0";
  // The first line ends in CR LF, an empty line follows, and the next one ends in LF alone, so
  // both endings and the gap are covered in one file.
  std::istringstream file(good.text() + "\r\n\n" + faint.text() + "\n");
  const auto stars = readCatalogue(file, "bsc5.dat");
  ASSERT_EQ(stars.size(), 2u) << "the empty line is skipped, the CR dropped";
  EXPECT_EQ(stars[1].hr, 12);
  EXPECT_EQ(stars[1].vHundredthsMag, 650);

  // Two good lines come first, so the reader has to count lines itself to report the third.
  std::istringstream broken(good.text() + "\n" + good.text() + "\n" + bad.text() + "\n");
  try {
    readCatalogue(broken, "bsc5.dat");
    ADD_FAILURE() << "a malformed third line was accepted";
  } catch (const InputError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("bsc5.dat:3: ", 0), 0u) << e.what();
  }
}

TEST(StarTable, MagnitudesToTenthsWithTheBrightestHeldAtZero) {
  // Halves go up to the fainter tenth: 2.05 becomes 21 and 2.04 becomes 20. Negative magnitudes
  // are held at 0, so -1.46 and 0.03 end up the same.
  const std::pair<int, int> cases[] = {{3, 0},    {-4, 0},   {-146, 0}, {206, 21}, {205, 21},
                                       {204, 20}, {796, 80}, {650, 65}, {645, 65}, {644, 64}};
  for (const auto& [v, tenths] : cases) EXPECT_EQ(tableMagnitudeTenths(v), tenths) << v;
}

TEST(StarTable, BrightestChannelFallsByAFactorOf1Point2PerMagnitudeFrom3Point5) {
  // Up to 3.5 the channel stays at 255. The fainter values fit 255 / 1.2^(m - 3), with m in
  // magnitudes, so there is a step at the limit: 3.6 gives 229, not something close to 255.
  // Magnitude 5 gives 177.1, pinned as 177, and magnitude 8 gives 102.5, pinned as 102.
  const std::pair<int, int> cases[] = {{0, 255},  {30, 255}, {35, 255}, {36, 229}, {40, 212},
                                       {50, 177}, {60, 148}, {70, 123}, {80, 102}};
  for (const auto& [m, channel] : cases) EXPECT_EQ(brightestChannel(m), channel) << m;
}

// The defaulted comparison lets EXPECT_EQ check all three channels at once, and the stream
// operator below makes a mismatch readable.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
// Red is in the lowest byte, then green, then blue: 0x00fff0e8 unpacks to (232, 240, 255).
Rgb channels(std::uint32_t color) {
  return {int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff)};
}

TEST(StarTable, TintFromTheColourIndexScaledToTheMagnitude) {
  struct Case {
    const char* star;
    int magnitudeTenths;
    std::optional<int> bv;
    Rgb expected;
  };
  // The tint is held at both ends: an index of -0.30 gives the same colour as 0, and 1.85 the same
  // as 1.58. A missing index gives grey or white and not the tint of 0. The last row shows the
  // scaling: at magnitude 4 the brightest channel falls by 1.2, so 232 becomes 193 and 240 becomes
  // 200.
  const Case cases[] = {
      {"Vega", 0, 0, {232, 240, 255}},
      {"Polaris", 20, 60, {255, 255, 178}},
      {"alpha Centauri", 0, 71, {255, 248, 178}},
      {"Arcturus", 0, 123, {255, 212, 178}},
      {"Mirach", 21, 158, {255, 204, 178}},
      {"theta1 Orionis C, the faintest", 80, 24, {102, 102, 96}},
      {"a hot blue star", 20, -30, {232, 240, 255}},
      {"a red giant", 10, 185, {255, 204, 178}},
      {"no colour index", 10, {}, {255, 255, 255}},
      {"no colour index, faint", 50, {}, {177, 177, 177}},
      {"Vega's tint at magnitude 4", 40, 0, {193, 200, 212}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(channels(starColor(c.magnitudeTenths, c.bv)), c.expected) << c.star;
    EXPECT_EQ(starColor(c.magnitudeTenths, c.bv) >> 24, 0u) << c.star << ": top byte";
  }
}

TEST(StarTable, TheBrightestChannelDependsOnlyOnTheMagnitude) {
  for (int m = 0; m <= 80; ++m) {
    // The indices include a missing one and values far outside the tinted range, so that no colour
    // can make a star brighter or dimmer than its magnitude says.
    for (const std::optional<int> bv :
         {std::optional<int>{}, std::optional<int>{-30}, std::optional<int>{7},
          std::optional<int>{33}, std::optional<int>{65}, std::optional<int>{100},
          std::optional<int>{140}, std::optional<int>{300}}) {
      const Rgb c = channels(starColor(m, bv));
      // ASSERT ends the test at the first mismatch; one fault could otherwise print hundreds of
      // messages. A missing colour index is shown as 999.
      ASSERT_EQ(std::max({c.r, c.g, c.b}), brightestChannel(m))
          << "magnitude " << m / 10.0 << ", B-V " << bv.value_or(999);
    }
  }
}

TEST(StarTable, BrightestFirstAndCatalogueOrderAmongEquals) {
  auto star = [](int hr, int v) {
    CatalogueStar s;
    s.hr = hr;
    s.vHundredthsMag = v;
    return s;
  };
  // Sorting goes by the rounded tenths. Stars 2 and 4 both round to 20, so they keep their
  // catalogue order although 1.96 is brighter than 2.04, and likewise 1 and 6 at 65. A sort on the
  // hundredths, or one that is not stable, would change the result.
  const auto rows = buildStarTable(
      {star(1, 650), star(2, 204), star(3, -146), star(4, 196), star(5, 5), star(6, 649)});
  std::vector<int> order;
  for (const StarRow& r : rows) order.push_back(r.hr);
  EXPECT_EQ(order, (std::vector<int>{3, 5, 2, 4, 1, 6}));
}

// Two features share a name, and their points lie on or slightly off the stars of threeStars(). In
// the second feature the last two points of the first polyline fall on the same star, and its
// other polyline retraces the very first segment backwards.
const char* kFigures = R"({"type":"FeatureCollection","features":[
{"type":"Feature","id":"Aaa","geometry":{"type":"MultiLineString","coordinates":
  [[[10.0, 20.0], [-10.02, 20.01], [0.0, 89.95]]]}},
{"type":"Feature","id":"Aaa","geometry":{"type":"MultiLineString","coordinates":
  [[[0.01, 89.99], [10.0, 20.0], [10.001, 20.0]], [[-10.0, 20.0], [10.0, 20.0]]]}}
]})";

// The fields are the HR number, right ascension and declination in hundredths of a degree,
// magnitude in tenths, and colour. Segments refer to stars by row, so HR 1 is index 0 in the
// checks below.
std::vector<StarRow> threeStars() {
  // At RA 10, RA 350 (-10 folded) and the pole.
  return {{1, 1000, 2000, 10, 0}, {2, 35000, 2000, 20, 0}, {3, 0, 9000, 30, 0}};
}

TEST(Figures, EveryVertexOnItsNearestStarWithoutRepeatsOrZeroLengths) {
  std::ostringstream notes;
  const FigureTable table =
      matchFigures(parseFigures(kFigures, "lines.json"), threeStars(), "lines.json", notes);
  // The polylines offer five segments. One has both ends on one star and one repeats an earlier
  // pair in reverse, which leaves three.
  ASSERT_EQ(table.segments.size(), 3u);
  EXPECT_EQ(table.segments[0].starA, 0u);
  EXPECT_EQ(table.segments[0].starB, 1u) << "RA -10.02 folds to 349.98, on the star at 350";
  EXPECT_EQ(table.segments[1].starB, 2u);
  EXPECT_EQ(table.segments[2].starA, 2u) << "the second figure's first segment";
  EXPECT_EQ(table.segments[2].starB, 0u);
  EXPECT_EQ(table.figureCount, 2u) << "two figures of one name still count twice (Serpens)";
  // Vertices are counted as distinct stars: eight points in the input come down to three.
  EXPECT_EQ(table.vertexCount, 3u);
  // Dropped segments are not errors, but each is noted with its polyline, its points and the HR
  // numbers, so that the source data can be checked.
  const std::string told = notes.str();
  EXPECT_NE(told.find("polyline 1, points 2-3 (HR 1 - HR 1): both ends on one star"),
            std::string::npos)
      << told;
  EXPECT_NE(told.find("polyline 2, points 1-2 (HR 2 - HR 1): these stars are already joined"),
            std::string::npos)
      << told;
}

TEST(Figures, OnADoubleStarTheBrighterMemberUnlessTheFainterIsAloneNearby) {
  // Hundredths of a degree: a faint star 0.003 from the vertex, a bright one 0.008 away; and
  // a bright one 0.05 away from a faint one that sits on its vertex.
  const std::vector<StarRow> stars = {
      {10, 1001, 2000, 20, 0}, {11, 3005, 0, 25, 0}, {20, 1000, 2000, 60, 0}, {21, 3000, 0, 65, 0}};
  const std::string json = R"({"features":[{"id":"Dbl","geometry":{"type":"MultiLineString",
      "coordinates":[[[10.003, 20.0], [30.0, 0.0]]]}}]})";
  std::ostringstream notes;
  // Brightness decides only among stars about equally near. The brighter one wins when it is a few
  // thousandths of a degree farther off, but not at 0.05 degree, so the margin must stay between
  // those two.
  const FigureTable table =
      matchFigures(parseFigures(json, "lines.json"), stars, "lines.json", notes);
  ASSERT_EQ(table.segments.size(), 1u);
  EXPECT_EQ(stars[table.segments[0].starA].hr, 10) << "the bright member, 0.008 deg off";
  EXPECT_EQ(stars[table.segments[0].starB].hr, 21) << "alone on its spot";
}

TEST(Figures, AVertexFarFromEveryStarStopsTheTablesNamingIt) {
  // The first polyline lies right on its stars, so the error has to count to the second point of
  // the second one. The offset of 0.15 degree is too far, while the 0.05 degree at the pole in
  // kFigures is still accepted.
  const std::string json = R"({"features":[{"id":"Ori","geometry":{"type":"MultiLineString",
      "coordinates":[[[10.0, 20.0], [-10.0, 20.0]], [[10.0, 20.0], [10.0, 20.15]]]}}]})";
  std::ostringstream notes;
  try {
    matchFigures(parseFigures(json, "lines.json"), threeStars(), "lines.json", notes);
    ADD_FAILURE() << "a vertex 0.15 degrees from the nearest star was pinned on it";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("lines.json: figure Ori, polyline 2, point 2"),
              std::string::npos)
        << e.what();
    // The message also names the nearest star, which helps to tell a shifted vertex from a star
    // missing in the table.
    EXPECT_NE(std::string(e.what()).find("HR 1"), std::string::npos) << e.what();
  }
}

TEST(Figures, MalformedInputIsRefusedNamingWhere) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Broken syntax is reported by line and column, broken structure by feature, polyline and point
  // counted from 1, with the figure's name once it is known. The right ascension of 181 is refused
  // and not folded, although kFigures shows that -10.02 is folded.
  const Case cases[] = {
      {"{\"features\": [\n{\"id\": \"Ori\",\n oops}]}", "lines.json:3:2: not valid JSON"},
      {R"({"type":"FeatureCollection"})", "lines.json: not a FeatureCollection"},
      {R"({"features":[{"geometry":{}}]})", "feature 1: no figure name"},
      {R"({"features":[{"id":"Ori","geometry":{"type":"LineString","coordinates":[]}}]})",
       "feature 1 (Ori): geometry is not a MultiLineString"},
      {R"({"features":[{"id":"Ori","geometry":{"type":"MultiLineString","coordinates":
          [[[1,2],[3,4]],[[1,2]]]}}]})",
       "feature 1 (Ori), polyline 2: not a list of at least two points"},
      {R"({"features":[{"id":"Ori","geometry":{"type":"MultiLineString","coordinates":
          [[[1,2],[3,"4"]]]}}]})",
       "feature 1 (Ori), polyline 1, point 2: not an [RA, Dec] pair"},
      {R"({"features":[{"id":"Ori","geometry":{"type":"MultiLineString","coordinates":
          [[[1,2],[3,4,5]]]}}]})",
       "polyline 1, point 2: not an [RA, Dec] pair"},
      {R"({"features":[{"id":"Ori","geometry":{"type":"MultiLineString","coordinates":
          [[[181,2],[3,4]]]}}]})",
       "polyline 1, point 1: [181.0000, 2.0000] is outside"},
  };
  for (const Case& c : cases) {
    try {
      parseFigures(c.json, "lines.json");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << "expected \"" << c.expected << "\" in: " << e.what();
    }
  }
}

TEST(Figures, VerticesAreUnitVectorsInTheLinesObjectsAxes) {
  struct Case {
    int ra, dec;
    std::array<float, 3> expected;
  };
  // Right ascension 0 on the equator points along +Z, 90 degrees along +X, and the north pole
  // along +Y. At a pole the right ascension must not matter, as the last row shows with 180
  // degrees.
  const Case cases[] = {
      {0, 0, {0, 0, 1}}, {9000, 0, {1, 0, 0}}, {0, 9000, {0, 1, 0}}, {18000, -9000, {0, -1, 0}}};
  for (const Case& c : cases) {
    const auto v = figureVertex({0, c.ra, c.dec, 0, 0});
    // A tolerance is needed because the cosine of 90 degrees does not come out as exactly zero in
    // floating point.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.expected[i], 1e-7) << c.ra << " " << c.dec;
  }
}

TEST(Writer, FloatLiteralsReadBackExactly) {
  // The awkward values are here on purpose: 1.0 must not lose its point, 0.1 has no exact binary
  // form, -0.0 has a sign to keep, and 3.0e-39 is below the smallest normal float.
  for (const float value : {0.24353237f, 0.5824153f, 1.0f, -1.0f, 0.0f, -0.0f, 1e-5f, 0.1f,
                            -0.8033622f, 3.0e-39f, 279.23f}) {
    const std::string literal = floatLiteral(value);
    ASSERT_EQ(literal.back(), 'f') << literal;
    // Without a point or an exponent the suffix would make the literal invalid: 1f does not
    // compile in C++.
    EXPECT_NE(literal.find_first_of(".e"), std::string::npos) << literal << " is an integer";
    const float back = std::strtof(literal.c_str(), nullptr);
    // Comparing bytes and not values matters for -0.0, which equals 0.0 but differs in its sign
    // bit.
    EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << literal;
  }
}

TEST(Writer, OneRecordALineTheSameEveryRun) {
  // The third star has a declination of -0.05, where the sign stands before a zero whole part, and
  // a right ascension of 0.05 that needs its leading zero.
  std::vector<StarRow> stars = {{7001, 27923, 3878, 0, 0x00fff0e8u},
                                {1894, 8382, -539, 80, 0x00606666u},
                                {5, 5, -5, 5, 0x00b2ccffu}};
  const std::string source = starCatalogueSource(stars);
  EXPECT_EQ(source, starCatalogueSource(stars));
  // The text is matched with its indent and line end, so each record must fill one line; a changed
  // star then shows as one changed line in the generated source.
  EXPECT_NE(source.find("    {279.23f, 38.78f, 0.0f, 0x00fff0e8u},  // HR 7001\n"),
            std::string::npos)
      << source;
  EXPECT_NE(source.find("    {83.82f, -5.39f, 8.0f, 0x00606666u},  // HR 1894\n"),
            std::string::npos);
  EXPECT_NE(source.find("    {0.05f, -0.05f, 0.5f, 0x00b2ccffu},  // HR 5\n"), std::string::npos);
  EXPECT_NE(source.find("the 3 stars"), std::string::npos);

  // One segment between rows 0 and 1 of the star list, followed by the counts of figures and
  // vertices.
  FigureTable figures{{{"Lyr", 0, 1}}, 1, 2};
  const std::string segments = constellationSegmentsSource(figures, stars);
  EXPECT_EQ(segments, constellationSegmentsSource(figures, stars));
  // The writer has to look up the HR numbers through the row indices, so it must be given the same
  // star list, in the same order, that the segments were made from.
  EXPECT_NE(segments.find("// Lyr: HR 7001 - HR 1894\n"), std::string::npos) << segments;
  EXPECT_NE(segments.find(", 32}, {"), std::string::npos) << "reserved words hold 32";
}

}  // namespace
}  // namespace orbelia::startables
