// The settings file: its text codec and the atomic replace that keeps it whole.
#include "platform/x11/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/x11/FileDescriptor.h"

namespace orbelia::platform::x11 {
namespace {

constexpr const char* kFileName = "settings.ini";
constexpr const char* kDwordPrefix = "dword:";
constexpr const char* kBinaryPrefix = "binary:";
constexpr char kHexDigits[] = "0123456789abcdef";

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

int hexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

std::optional<StoredValue> parseDword(const std::string& digits) {
  std::uint32_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return dwordValue(value);
}

std::optional<StoredValue> parseBinary(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  StoredValue stored{ValueType::binary, {}};
  stored.data.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexValue(hex[i]);
    const int low = hexValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    stored.data.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return stored;
}

std::optional<StoredValue> parseValue(const std::string& text) {
  if (startsWith(text, kDwordPrefix)) return parseDword(text.substr(std::strlen(kDwordPrefix)));
  if (startsWith(text, kBinaryPrefix)) return parseBinary(text.substr(std::strlen(kBinaryPrefix)));
  return std::nullopt;
}

std::optional<std::string> formatValue(const StoredValue& value) {
  if (const std::optional<std::uint32_t> number = dwordOf(value)) {
    return kDwordPrefix + std::to_string(*number);
  }
  if (value.type == ValueType::binary) {
    std::string text = kBinaryPrefix;
    for (std::uint8_t byte : value.data) {
      text += kHexDigits[byte >> 4];
      text += kHexDigits[byte & 0x0f];
    }
    return text;
  }
  return std::nullopt;
}

bool hasLineBreakOrNul(const std::string& text) {
  return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Makes `path` and its missing parents, mode 0700: the folder holds one user's settings.
bool makeDirectories(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const auto slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !makeDirectories(path.substr(0, slash))) {
    return false;
  }
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// An open settings key: reads see the file as it was at opening plus this key's own writes.
class SettingsFileKey final : public SettingsKey {
 public:
  SettingsFileKey(const SettingsFileStore& store, std::string path, SettingsValues values)
      : store_(store), path_(std::move(path)), values_(std::move(values)) {}

  std::optional<StoredValue> read(const std::string& name) const override {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
  }

  bool writeBinary(const std::string& name, const std::vector<std::uint8_t>& data) override {
    return write(name, {ValueType::binary, data});
  }

  bool writeDword(const std::string& name, std::uint32_t value) override {
    return write(name, dwordValue(value));
  }

 private:
  bool write(const std::string& name, StoredValue value) {
    if (!isStorableValueName(name)) return false;
    // Start from the file as it is now, so that other keys and other processes' values stay.
    SettingsDocument document = store_.load();
    document[path_][name] = value;
    if (!store_.save(document)) return false;
    values_[name] = std::move(value);
    return true;
  }

  const SettingsFileStore& store_;
  std::string path_;
  SettingsValues values_;
};

}  // namespace

bool isStorableKeyPath(const std::string& path) {
  return !path.empty() && !hasLineBreakOrNul(path) && path.find(']') == std::string::npos &&
         trim(path) == path;
}

bool isStorableValueName(const std::string& name) {
  return !name.empty() && !hasLineBreakOrNul(name) && name.find('=') == std::string::npos &&
         name.front() != '[' && name.front() != '#' && name.front() != ';' && trim(name) == name;
}

SettingsDocument parseSettingsText(const std::string& text) {
  SettingsDocument document;
  SettingsValues* section = nullptr;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    line = trim(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      section = nullptr;
      if (line.back() != ']') continue;
      const std::string path = line.substr(1, line.size() - 2);
      if (isStorableKeyPath(path)) section = &document[path];
      continue;
    }
    const auto equals = line.find('=');
    if (!section || equals == std::string::npos) continue;
    const std::string name = trim(line.substr(0, equals));
    if (!isStorableValueName(name)) continue;
    if (auto value = parseValue(trim(line.substr(equals + 1)))) (*section)[name] = *value;
  }
  return document;
}

std::string formatSettingsText(const SettingsDocument& document) {
  std::string text = "# Orbelia screensaver settings\n";
  for (const auto& [path, values] : document) {
    text += "\n[" + path + "]\n";
    for (const auto& [name, value] : values) {
      if (auto formatted = formatValue(value)) text += name + "=" + *formatted + "\n";
    }
  }
  return text;
}

std::string defaultSettingsDirectory() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is invalid and is ignored.
  if (config && config[0] == '/') return std::string(config) + "/orbelia";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.config/orbelia";
  return {};
}

SettingsFileStore::SettingsFileStore(std::string directory)
    : directory_(std::move(directory)),
      filePath_(directory_.empty() ? std::string() : directory_ + "/" + kFileName) {}

std::unique_ptr<SettingsKey> SettingsFileStore::openExisting(const std::string& path) {
  SettingsDocument document = load();
  const auto found = document.find(path);
  if (found == document.end()) return nullptr;
  return std::make_unique<SettingsFileKey>(*this, path, std::move(found->second));
}

std::unique_ptr<SettingsKey> SettingsFileStore::openOrCreate(const std::string& path) {
  if (!isStorableKeyPath(path)) return nullptr;
  SettingsDocument document = load();
  const auto found = document.find(path);
  if (found != document.end()) {
    return std::make_unique<SettingsFileKey>(*this, path, std::move(found->second));
  }
  document[path];
  if (!save(document)) return nullptr;
  return std::make_unique<SettingsFileKey>(*this, path, SettingsValues{});
}

SettingsDocument SettingsFileStore::load() const {
  if (filePath_.empty()) return {};
  std::ifstream file(filePath_, std::ios::binary);
  if (!file) return {};
  std::ostringstream text;
  text << file.rdbuf();
  return parseSettingsText(text.str());
}

bool SettingsFileStore::save(const SettingsDocument& document) const {
  if (!makeDirectories(directory_)) return false;
  // One temporary name per process: two savers writing at once never share a half file.
  const std::string tempPath = filePath_ + ".tmp-" + std::to_string(::getpid());
  FileDescriptor temp(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (temp.get() < 0) return false;
  const bool complete =
      writeAll(temp.get(), formatSettingsText(document)) && ::fsync(temp.get()) == 0;
  if (!temp.close() || !complete || ::rename(tempPath.c_str(), filePath_.c_str()) != 0) {
    ::unlink(tempPath.c_str());
    return false;
  }
  // Make the rename itself durable.
  FileDescriptor folder(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
  return true;
}

}  // namespace orbelia::platform::x11
