// The Linux settings file: any text parses without a fault into what can be written back, and
// writing it and reading it again gives the same values and the same text. A document built
// from the input keeps every value whose key path and name the file says it can store.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/x11/SettingsFile.h"

namespace {

using namespace orbelia::platform;
using orbelia::fuzz::check;
using x11::SettingsDocument;

bool sameDocument(const SettingsDocument& a, const SettingsDocument& b) {
  if (a.size() != b.size()) return false;
  for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right) {
    if (left->first != right->first || left->second.size() != right->second.size()) return false;
    for (auto l = left->second.begin(), r = right->second.begin(); l != left->second.end();
         ++l, ++r) {
      if (l->first != r->first || l->second.type != r->second.type ||
          l->second.data != r->second.data) {
        return false;
      }
    }
  }
  return true;
}

void checkWrittenReadsBack(const SettingsDocument& document) {
  const std::string text = x11::formatSettingsText(document);
  const SettingsDocument read = x11::parseSettingsText(text);
  check(sameDocument(read, document), "a written document reads back different");
  check(x11::formatSettingsText(read) == text, "a written document writes back different");
}

// Pieces of (key path, value name, value) with the value's first byte choosing its type.
SettingsDocument documentOf(const std::vector<std::string>& pieces) {
  SettingsDocument document;
  for (std::size_t i = 0; i + 2 < pieces.size(); i += 3) {
    const std::string& path = pieces[i];
    const std::string& name = pieces[i + 1];
    const std::string& value = pieces[i + 2];
    if (!x11::isStorableKeyPath(path)) continue;
    auto& values = document[path];
    if (!x11::isStorableValueName(name) || value.empty()) continue;
    if (value[0] & 1) {
      values[name] = {ValueType::binary, {value.begin() + 1, value.end()}};
    } else {
      std::uint32_t number = 0;
      for (std::size_t b = 1; b < value.size() && b <= 4; ++b) {
        number = number << 8 | static_cast<std::uint8_t>(value[b]);
      }
      values[name] = dwordValue(number);
    }
  }
  return document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const SettingsDocument document = x11::parseSettingsText(text);
  for (const auto& [path, values] : document) {
    check(x11::isStorableKeyPath(path), "a key path read that cannot be written");
    for (const auto& [name, value] : values) {
      check(x11::isStorableValueName(name), "a value name read that cannot be written");
      check(value.type == ValueType::binary || dwordOf(value).has_value(),
            "a value read that is neither binary nor a DWORD");
    }
  }
  checkWrittenReadsBack(document);
  checkWrittenReadsBack(documentOf(orbelia::fuzz::splitAtNul(text)));
  return 0;
}
