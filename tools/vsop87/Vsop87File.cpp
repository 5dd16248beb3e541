// Reading and evaluating a VSOP87 file: header lines name the variable, the power of time and
// the count of term lines that follow; a term line ends with A, B and C.
#include "tools/vsop87/Vsop87File.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace orbelia::vsop87 {
namespace {

// The views point into the caller's text and are valid only as long as it is. Carriage returns
// count as separators, so files with CRLF line ends split the same way.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\r')) ++pos;
    const size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\r') ++pos;
    if (pos > start) words.push_back(line.substr(start, pos - start));
  }
  return words;
}

std::optional<double> toDouble(std::string_view text) {
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // The whole word must be a number, so "1.5x" is refused. Empty text needs its own test, since
  // strtod then stops at the start, which is also the end.
  if (copy.empty() || end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

// "0.03341656453" -> 3341656453: a non-negative amplitude with exactly eleven decimals.
std::optional<long long> toE11(std::string_view text) {
  const size_t point = text.find('.');
  // For "0.03341656453" the point is at 1 and the size is 13, leaving 13 - 1 - 1 = 11 decimals. A
  // sign fails the digit test in the loop.
  if (point == std::string_view::npos || text.size() - point - 1 != 11) return std::nullopt;
  long long value = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == point) continue;
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

struct Header {
  std::string planet;
  int variable = 0, power = 0, count = 0;
};

// From the sample line below, the result is planet "EARTH", variable 0, power 0 and count 623.
std::optional<Header> parseHeader(std::string_view line) {
  const auto words = splitWords(line);
  // VSOP87 VERSION B2 EARTH VARIABLE 1 (LBR) *T**0 623 TERMS ...
  if (words.size() < 10 || words[0] != "VSOP87" || words[4] != "VARIABLE" || words[9] != "TERMS" ||
      words[7].substr(0, 4) != "*T**") {
    return std::nullopt;
  }
  Header header;
  header.planet = std::string(words[3]);
  // The file counts variables from 1, the arrays from 0. A word that is no number gives 0 from
  // atoi, hence -1, which the range test rejects.
  header.variable = std::atoi(std::string(words[5]).c_str()) - 1;
  header.power = std::atoi(std::string(words[7].substr(4)).c_str());
  header.count = std::atoi(std::string(words[8]).c_str());
  // parseSeries indexes its arrays with these values unchecked, so they must be in range here.
  if (header.variable < 0 || header.variable >= kVariableCount || header.power < 0 ||
      header.power >= kPowerCount || header.count < 0) {
    return std::nullopt;
  }
  return header;
}

}  // namespace

std::optional<Series> parseSeries(std::string_view text, std::string& error) {
  Series series;
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    // A last line without a newline makes find return npos, which min cuts to the text's size.
    const size_t end = std::min(text.find('\n', pos), text.size());
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  size_t index = 0;
  while (index < lines.size()) {
    // Blank lines are skipped only between blocks; within a block one is reported as a missing
    // term.
    if (splitWords(lines[index]).empty()) {
      ++index;
      continue;
    }
    const auto header = parseHeader(lines[index]);
    if (!header) {
      error = "line " + std::to_string(index + 1) + ": not a series header";
      return std::nullopt;
    }
    if (!series.planet.empty() && series.planet != header->planet) {
      error = "line " + std::to_string(index + 1) + ": another planet in the same file";
      return std::nullopt;
    }
    series.planet = header->planet;
    // A second block for the same variable and power adds its terms after the first one's.
    auto& terms = series.terms[header->variable][header->power];
    // The index stands on the header here and moves on before each read, so it ends on the last
    // term line. The increment after the loop then reaches the next header, also when the count is
    // 0.
    for (int i = 0; i < header->count; ++i) {
      ++index;
      // Past the end of the file the word list is empty, so a block cut short gives the missing
      // term error.
      const std::vector<std::string_view> words =
          index < lines.size() ? splitWords(lines[index]) : std::vector<std::string_view>{};
      if (words.size() < 3) {
        error = "line " + std::to_string(index + 1) + ": missing term";
        return std::nullopt;
      }
      Term term;
      // Counting from the end of the line makes the number of columns before A irrelevant.
      term.amplitudeText = std::string(words[words.size() - 3]);
      term.phaseText = std::string(words[words.size() - 2]);
      term.frequencyText = std::string(words[words.size() - 1]);
      const auto amplitude = toDouble(term.amplitudeText);
      const auto phase = toDouble(term.phaseText);
      const auto frequency = toDouble(term.frequencyText);
      const auto amplitudeE11 = toE11(term.amplitudeText);
      if (!amplitude || !phase || !frequency || !amplitudeE11) {
        error = "line " + std::to_string(index + 1) + ": unreadable A, B or C";
        return std::nullopt;
      }
      term.amplitude = *amplitude;
      term.phaseRad = *phase;
      term.frequencyRadPerMillennium = *frequency;
      term.amplitudeE11 = *amplitudeE11;
      terms.push_back(std::move(term));
    }
    ++index;
  }
  if (series.planet.empty()) {
    error = "no series";
    return std::nullopt;
  }
  return series;
}

std::optional<Series> readSeriesFile(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  // The text is a temporary that lasts until this statement ends. That is enough, because the
  // series keeps its own string copies and no views.
  auto series = parseSeries(text.str(), error);
  if (!series) error = path + ": " + error;
  return series;
}

// Sums the cosine terms of each power, then weights that part by t^power, with tPower running
// through 1, t, t^2 and so on. At t = 0 only the power 0 series counts.
double evaluate(const Series& series, int variable, double tMillennia) {
  double sum = 0, tPower = 1;
  for (int power = 0; power < kPowerCount; ++power) {
    double part = 0;
    for (const Term& term : series.terms[variable][power]) {
      part +=
          term.amplitude * std::cos(term.phaseRad + term.frequencyRadPerMillennium * tMillennia);
    }
    sum += part * tPower;
    tPower *= tMillennia;
  }
  return sum;
}

// An amplitude exactly at the limit is kept. For L at power 1 the limit is 300000 * 10 = 3000000,
// or 3e-5 rad.
bool keepTerm(const Term& term, int variable, int power, long long meanDistanceMilliAu) {
  // amplitude * 0.1^power [/ distance] >= threshold, multiplied out to stay in integers.
  long long scale = 1;
  for (int i = 0; i < power; ++i) scale *= 10;
  // The distance is in thousandths of an au, hence the 1000 on the other side. For R at power 0
  // and a distance of 5203, the limit is 300000 * 5203 / 1000 = 1560900, or about 1.56e-5 au.
  if (variable == 2)
    return term.amplitudeE11 * 1000 >= kKeepThresholdE11 * scale * meanDistanceMilliAu;
  return term.amplitudeE11 >= kKeepThresholdE11 * scale;
}

}  // namespace orbelia::vsop87
