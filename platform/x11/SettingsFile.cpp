// The settings file: its text codec and the atomic replace that keeps it whole.
#include "platform/x11/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/HexDigits.h"
#include "platform/x11/FileDescriptor.h"

namespace orbelia::platform::x11 {
namespace {

// Turns settings text into a map of sections and back, and serves keys from that map. Opening a
// key loads the whole file and gives the key a snapshot of its section. A write loads the file
// again, changes one value and saves the whole document; the snapshot follows only once the save
// succeeded. Comments and ignored lines are not part of the document, so a save drops them. Keys
// keep a reference to their store, which must outlive them.
constexpr const char* kFileName = "settings.ini";
constexpr const char* kDwordPrefix = "dword:";
constexpr const char* kBinaryPrefix = "binary:";

std::string trim(const std::string& text) {
  // The carriage return is in the set so that a file with CRLF line ends reads like one with plain
  // line feeds.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Searching backwards from index 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A value, or why the text is none.
struct ParsedValue {
  std::optional<StoredValue> value;
  // Set whenever value is empty: parseSettingsText makes a std::string from it, which must not get
  // null.
  const char* why = nullptr;
};

ParsedValue parseDword(const std::string& digits) {
  std::uint32_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  // from_chars stops at the first character that is no digit, so "12x" yields 12 with ptr short of
  // end and is refused here. A number too large, such as 4294967296, gets the range message below
  // instead.
  if (digits.empty() || ec == std::errc::invalid_argument || (ec == std::errc() && ptr != end)) {
    return {std::nullopt, "a dword is written as decimal digits"};
  }
  if (ec != std::errc()) return {std::nullopt, "a dword is at most 4294967295"};
  return {dwordValue(value)};
}

ParsedValue parseBinary(const std::string& hex) {
  // Empty text passes and gives a value of zero bytes, which formatValue writes back as a bare
  // "binary:".
  if (hex.size() % 2 != 0) return {std::nullopt, "binary data is an even number of hex digits"};
  StoredValue stored{ValueType::binary, {}};
  stored.data.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = platform::hexDigitValue(hex[i]);
    const int low = platform::hexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return {std::nullopt, "binary data is written in hex digits"};
    // The first digit is the high half: "10" gives 1 * 16 + 0 = 16. formatValue writes the halves
    // in the same order.
    stored.data.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return {stored};
}

ParsedValue parseValue(const std::string& text) {
  if (startsWith(text, kDwordPrefix)) return parseDword(text.substr(std::strlen(kDwordPrefix)));
  if (startsWith(text, kBinaryPrefix)) return parseBinary(text.substr(std::strlen(kBinaryPrefix)));
  return {std::nullopt, "a value starts with dword: or binary:"};
}

// A line as a message may quote it: short, and without control characters or other bytes a
// terminal could take for commands.
std::string quoted(const std::string& line) {
  constexpr std::size_t kShownChars = 40;
  std::string shown;
  for (std::size_t i = 0; i < line.size() && i < kShownChars; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    // This works byte by byte, so a UTF-8 character of two bytes shows as two question marks.
    shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  if (line.size() > kShownChars) shown += "...";
  return "'" + shown + "'";
}

std::optional<std::string> formatValue(const StoredValue& value) {
  if (const std::optional<std::uint32_t> number = dwordOf(value)) {
    return kDwordPrefix + std::to_string(*number);
  }
  if (value.type == ValueType::binary) {
    std::string text = kBinaryPrefix;
    for (std::uint8_t byte : value.data) {
      text += platform::hexDigit(static_cast<std::uint8_t>(byte >> 4));
      text += platform::hexDigit(byte);
    }
    return text;
  }
  return std::nullopt;
}

bool hasLineBreakOrNul(const std::string& text) {
  // The explicit length 3 keeps the NUL in the set; without it the string would end before it.
  return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Makes `path` and its missing parents, mode 0700: the folder holds one user's settings.
bool makeDirectories(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    // stat succeeded and left no error, so errno is set by hand for replaceFile, which reports it.
    errno = ENOTDIR;
    return false;
  }
  const auto slash = path.find_last_of('/');
  // Parents come first: for "/a/b" this call makes "/a", whose only slash is at 0, which ends the
  // recursion.
  if (slash != std::string::npos && slash > 0 && !makeDirectories(path.substr(0, slash))) {
    return false;
  }
  // EEXIST counts as success because another process may have made the folder since the stat
  // above.
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the text, and the loop then goes on from there. A result of 0
    // counts as failure, as retrying it could loop forever.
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
    // This copies the value, as it is still needed for values_ after the save. The section is made
    // anew if it has left the file since the key was opened.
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
  // The path is written between brackets without escaping, so whatever would break that line is
  // refused. The parser applies the same test, so both sides agree on what a path is.
  return !path.empty() && !hasLineBreakOrNul(path) && path.find(']') == std::string::npos &&
         trim(path) == path;
}

bool isStorableValueName(const std::string& name) {
  // The parser splits at the first '=', trims the name and takes a leading '[', '#' or ';' for a
  // section or a comment, so such names would not read back.
  return !name.empty() && !hasLineBreakOrNul(name) && name.find('=') == std::string::npos &&
         name.front() != '[' && name.front() != '#' && name.front() != ';' && trim(name) == name;
}

SettingsDocument parseSettingsText(const std::string& text, std::vector<std::string>* ignored) {
  SettingsDocument document;
  // Points into document; std::map entries stay where they are when further sections are added.
  SettingsValues* section = nullptr;
  // After a broken [key path] line its values go unread; the line's message says so.
  bool sectionBroken = false;
  // Where each value of the current section was read, to name a repeated one.
  std::map<std::string, std::size_t> lineOfValue;
  const auto skip = [&](std::size_t number, const std::string& line, const std::string& why) {
    if (ignored)
      ignored->push_back("line " + std::to_string(number) + " " + quoted(line) + ": " + why);
  };
  std::istringstream lines(text);
  std::string line;
  for (std::size_t number = 1; std::getline(lines, line); ++number) {
    line = trim(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      section = nullptr;
      sectionBroken = false;
      lineOfValue.clear();
      // A lone "[" does not end in ']', so size() - 2 is never taken of a line of one character.
      // "[]" gives an empty path, which is refused below.
      const std::string path = line.back() == ']' ? line.substr(1, line.size() - 2) : "";
      if (isStorableKeyPath(path)) {
        section = &document[path];
      } else {
        sectionBroken = true;
        skip(number, line, "not a [key path] line; the values after it are ignored too");
      }
      continue;
    }
    if (!section) {
      // The message for the broken section line already covers these values, so they get none of
      // their own.
      if (!sectionBroken) skip(number, line, "no [key path] line before it");
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
      skip(number, line, "not a name=value line");
      continue;
    }
    const std::string name = trim(line.substr(0, equals));
    if (!isStorableValueName(name)) {
      skip(number, line, "no usable value name");
      continue;
    }
    const ParsedValue parsed = parseValue(trim(line.substr(equals + 1)));
    if (!parsed.value) {
      skip(number, line, parsed.why);
      continue;
    }
    if (const auto earlier = lineOfValue.find(name); earlier != lineOfValue.end()) {
      skip(earlier->second, name,
           "given again on line " + std::to_string(number) + ", which counts");
    }
    lineOfValue[name] = number;
    (*section)[name] = *parsed.value;
  }
  return document;
}

std::string formatSettingsText(const SettingsDocument& document) {
  std::string text = "# Orbelia screensaver settings\n";
  // Maps iterate in key order, so sections and values come out sorted, whatever their order in the
  // file read.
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
  // With an empty directory the store has no file path: load() gives an empty document and every
  // save fails.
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
  // Adds an empty section, written as its [key path] line alone, so that a later openExisting
  // finds the key.
  document[path];
  if (!save(document)) return nullptr;
  return std::make_unique<SettingsFileKey>(*this, path, SettingsValues{});
}

SettingsDocument SettingsFileStore::load() const {
  if (filePath_.empty()) return {};
  std::ifstream file(filePath_, std::ios::binary);
  if (!file) return {};
  std::ostringstream text;
  // Inserting an empty file sets the stream's fail state, but str() still gives the empty text
  // wanted here.
  text << file.rdbuf();
  std::vector<std::string> ignored;
  SettingsDocument document = parseSettingsText(text.str(), &ignored);
  // Once: the file is read again for every write, and its lines do not change meanwhile.
  if (!loadReported_) {
    loadReported_ = true;
    constexpr std::size_t kShownLines = 10;
    for (std::size_t i = 0; i < ignored.size() && i < kShownLines; ++i) {
      std::fprintf(stderr, "orbelia: %s: ignored %s\n", filePath_.c_str(), ignored[i].c_str());
    }
    if (ignored.size() > kShownLines) {
      std::fprintf(stderr, "orbelia: %s: ignored %zu more lines\n", filePath_.c_str(),
                   ignored.size() - kShownLines);
    }
  }
  return document;
}

bool SettingsFileStore::save(const SettingsDocument& document) const {
  std::string failure;
  if (replaceFile(document, failure)) return true;
  if (!saveFailureReported_) {
    saveFailureReported_ = true;
    std::fprintf(stderr, "orbelia: cannot write %s: %s; the file is left as it was\n",
                 filePath_.empty() ? "the settings" : filePath_.c_str(), failure.c_str());
  }
  return false;
}

bool SettingsFileStore::replaceFile(const SettingsDocument& document, std::string& failure) const {
  const auto fail = [&failure](int error) {
    failure = std::strerror(error);
    return false;
  };
  if (directory_.empty()) {
    failure = "neither XDG_CONFIG_HOME nor HOME names a folder for it";
    return false;
  }
  if (!makeDirectories(directory_)) return fail(errno);
  // Replacing goes through the folder, which may let it where the file itself says no.
  if (::access(filePath_.c_str(), W_OK) != 0 && errno != ENOENT) return fail(errno);
  // One temporary name per process: two savers writing at once never share a half file.
  const std::string tempPath = filePath_ + ".tmp-" + std::to_string(::getpid());
  // The temporary file lies in the same folder because rename cannot cross file systems. O_TRUNC
  // clears what an earlier process with the same id may have left.
  FileDescriptor temp(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (temp.get() < 0) return fail(errno);
  // The data is synced before the rename, so that after a crash the settings name does not lead to
  // content that never reached the disk.
  const bool complete =
      writeAll(temp.get(), formatSettingsText(document)) && ::fsync(temp.get()) == 0;
  const int writeError = errno;
  // The order matters: the descriptor is closed even after a failed write, and the rename runs
  // only if write, sync and close all succeeded.
  if (!temp.close() || !complete || ::rename(tempPath.c_str(), filePath_.c_str()) != 0) {
    // close() may change errno, so a failed write or sync reports the value saved before it.
    // Otherwise close or rename failed last, and errno is theirs.
    const int error = complete ? errno : writeError;
    ::unlink(tempPath.c_str());
    return fail(error);
  }
  // Make the rename itself durable.
  FileDescriptor folder(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The new file is already in place, so a failure here does not make the save fail.
  if (folder.get() >= 0) ::fsync(folder.get());
  return true;
}

}  // namespace orbelia::platform::x11
