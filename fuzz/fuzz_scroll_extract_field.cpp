// The credits scroller's field splitter and directive integers: any text, separator and index
// give a field without a fault; a field is a piece of the text without the separator in it;
// fields joined by a one-character separator come back one by one; integers written in
// decimal or hexadecimal read back as themselves.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dialog/ScrollText.h"
#include "fuzz/FuzzCheck.h"

namespace {

using namespace orbelia::dialog;
using orbelia::fuzz::check;

bool sameLetter(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

void checkJoinedFieldsComeBack(const std::vector<std::string>& pieces, char separator) {
  std::vector<std::string> fields;
  for (const std::string& piece : pieces) {
    // Empty fields, and fields that start like the separator, read as empty by design.
    if (piece.empty() || piece.find(separator) != std::string::npos ||
        sameLetter(piece[0], separator)) {
      continue;
    }
    fields.push_back(piece);
  }
  std::string joined;
  for (const std::string& field : fields) {
    joined += (joined.empty() ? "" : std::string(1, separator)) + field;
  }
  const std::string sep(1, separator);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    check(ExtractField(joined, int(i), sep) == fields[i], "a joined field came back different");
  }
  check(ExtractField(joined, int(fields.size()), sep).empty(), "a field past the last one");
}

void checkIntegerReadsBack(std::int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  check(parseDirectiveInteger(text) == value, "a decimal integer read back different");
  std::snprintf(text, sizeof text, "  $%X", static_cast<std::uint32_t>(value));
  check(parseDirectiveInteger(text) == value, "a $-hexadecimal integer read back different");
  std::snprintf(text, sizeof text, "0x%x", static_cast<std::uint32_t>(value));
  check(parseDirectiveInteger(text) == value, "a 0x-hexadecimal integer read back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const int index = provider.ConsumeIntegralInRange(-2, 40);
  const std::string separator = provider.ConsumeRandomLengthString(4);
  checkIntegerReadsBack(provider.ConsumeIntegral<std::int32_t>());
  const std::string text = provider.ConsumeRemainingBytesAsString();

  const std::string field = ExtractField(text, index, separator);
  check(field.empty() || text.find(field) != std::string::npos, "a field that is not in the text");
  check(field.empty() || separator.empty() || field.find(separator) == std::string::npos,
        "a field with the separator in it");
  if (index < 0) check(field.empty(), "a field at a negative index");
  (void)parseDirectiveInteger(text);
  (void)isDirective(text);
  if (!separator.empty() && separator[0] != '\0') {
    checkJoinedFieldsComeBack(orbelia::fuzz::splitAtNul(text), separator[0]);
  }
  return 0;
}
