// Reading the Bright Star Catalogue (bsc5.dat) and turning its entries into the program's
// star records: positions rounded to hundredths of a degree, magnitudes to tenths, and a
// colour that carries both the star's tint and its brightness.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orbelia::startables {

// Malformed input; the message names the file, the line (or figure) and what is wrong.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One catalogue entry with a position, in exact decimal units.
struct CatalogueStar {
  int hr = 0;                          // Harvard Revised number
  int raHundredthsDeg = 0;             // J2000 right ascension, 0 ≤ RA < 36000
  int decHundredthsDeg = 0;            // J2000 declination, −9000 to 9000
  int vHundredthsMag = 0;              // visual magnitude
  std::optional<int> bvHundredthsMag;  // B−V colour index; none when the catalogue has none
};

// Parses one line of bsc5.dat; no value for an entry without a J2000 position. `where` names
// the line in messages ("bsc5.dat:12"). Throws InputError for a malformed line.
std::optional<CatalogueStar> parseCatalogueLine(std::string_view line, const std::string& where);

// Every entry with a position, in catalogue order.
std::vector<CatalogueStar> readCatalogue(std::istream& in, const std::string& fileName);

// A star as the program stores it.
struct StarRow {
  int hr = 0;
  int raHundredthsDeg = 0;
  int decHundredthsDeg = 0;
  int magnitudeTenths = 0;  // rounded V; brighter than 0 is held at 0
  std::uint32_t color = 0;  // red | green << 8 | blue << 16
};

struct Tint {
  double red, green, blue;  // 0 to 255; the largest is always 255
};

// Bluish white at B−V 0 and below, white near 0.15, yellow at 0.6, orange from 1.58 on;
// white for a star without a colour index.
Tint tintFromColorIndex(std::optional<int> bvHundredthsMag);

// V in hundredths to the table's tenths: nearest, halves away from zero, negatives held at 0.
int tableMagnitudeTenths(int vHundredthsMag);

// The brightest channel for a magnitude: 255 up to 3.5, then 255 × 1.2^−(m − 3) to the
// nearest step (an exact half goes to the darker step).
int brightestChannel(int magnitudeTenths);

// The tint scaled so that its brightest channel is brightestChannel(m).
std::uint32_t starColor(int magnitudeTenths, std::optional<int> bvHundredthsMag);

// The table: brightest first, catalogue order among stars of equal magnitude.
std::vector<StarRow> buildStarTable(const std::vector<CatalogueStar>& catalogue);

}  // namespace orbelia::startables
