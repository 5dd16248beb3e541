// The Linux settings file: its text codec, what it skips, and a store that never leaves a
// half-written or mixed file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/x11/SettingsFile.h"

namespace orbelia::platform {
// Found by argument lookup when whole documents are compared.
static bool operator==(const StoredValue& a, const StoredValue& b) {
  // The type counts as well as the bytes, so a binary value of four bytes never equals a dword
  // holding the same four.
  return a.type == b.type && a.data == b.data;
}
}  // namespace orbelia::platform

namespace orbelia::platform::x11 {
namespace {

// Copies the number in the machine's own byte order, so these expected values match stored data
// laid out the same way.
StoredValue dword(std::uint32_t value) {
  StoredValue stored{ValueType::dword, std::vector<std::uint8_t>(4)};
  std::memcpy(stored.data.data(), &value, 4);
  return stored;
}

StoredValue binary(std::vector<std::uint8_t> bytes) {
  return {ValueType::binary, std::move(bytes)};
}

StoredValue binaryDouble(double value) {
  std::vector<std::uint8_t> bytes(8);
  std::memcpy(bytes.data(), &value, 8);
  return binary(bytes);
}

// A file that can't be opened gives an empty string rather than an error, so a comparison with
// expected text fails instead.
std::string readAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Truncates and rewrites the file directly, without the store, so a test can plant any content,
// broken text included. The temporary stream closes at the end of the statement, so the bytes are
// there for the next reader.
void writeAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A settings folder of its own under /tmp, removed afterwards.
class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orbelia-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // Only the parent exists at this point. The settings folder itself is left for the store or
    // writeFile to create, which lets tests start from a missing folder.
    folder_ = root_ + "/orbelia";
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + root_ + "'").c_str()), 0); }
  std::string filePath() const { return folder_ + "/settings.ini"; }
  void writeFile(const std::string& text) {
    // mkdir fails on an existing folder, so writeFile can be used once per test and only before a
    // store has created the folder.
    ASSERT_EQ(::mkdir(folder_.c_str(), 0700), 0);
    writeAll(filePath(), text);
  }

  std::string root_;
  std::string folder_;
};

// The awkward ends are covered: zero and the largest dword, a binary value of no bytes, one with
// an odd byte count, names containing spaces, and a key without values, which must survive as a
// key.
TEST(SettingsText, RoundTripKeepsEveryTypeSizeAndValue) {
  SettingsDocument document;
  document["Software\\Orbelia\\Screensaver"] = {
      {"FocalLength", binaryDouble(50.0)},
      {"Zero", dword(0)},
      {"One", dword(1)},
      {"Largest", dword(0xffffffffu)},
      {"Empty", binary({})},
      {"Odd", binary({0x00, 0xff, 0x7f})},
  };
  document["Another key"] = {{"Name with spaces", dword(7)}};
  document["Empty key"] = {};
  EXPECT_EQ(parseSettingsText(formatSettingsText(document)), document);
}

TEST(SettingsText, FocalLengthOf50IsTheDoublesLittleEndianBytes) {
  SettingsDocument document{{"K", {{"FocalLength", binaryDouble(50.0)}, {"Flag", dword(1)}}}};
  const std::string text = formatSettingsText(document);
  EXPECT_NE(text.find("[K]\n"), std::string::npos) << text;
  // 50.0 is 0x4049000000000000 as a double. Lowest byte first, that gives six zero bytes, then 49
  // and 40.
  EXPECT_NE(text.find("FocalLength=binary:0000000000004940\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Flag=dword:1\n"), std::string::npos) << text;
}

TEST(SettingsText, SkipsEveryUnreadableLineAndReadsTheRest) {
  struct Case {
    const char* line;
    const char* why;
  };
  // Apart from the first two and the last, the broken lines use the name "Name", so one lookup
  // shows that nothing of them was kept, not even a truncated or wrapped number.
  const Case cases[] = {
      {"garbage", "no '='"},
      {"=dword:1", "no name"},
      {"Name=dword:", "no digits"},
      {"Name=dword:-1", "negative"},
      {"Name=dword:4294967296", "beyond 32 bits"},
      {"Name=dword:1x", "trailing text"},
      {"Name=dword:0x10", "hex where decimal is written"},
      {"Name=binary:abc", "odd number of hex digits"},
      {"Name=binary:zz", "not hex"},
      {"Name=string:hello", "unknown type"},
      {"Name=1", "no type"},
      {"[Unterminated", "broken section header"},
  };
  for (const Case& c : cases) {
    // The broken line comes first in its section: a good line after it must still count.
    const std::string text = "Loose=dword:5\n[K]\n" + std::string(c.line) + "\nGood=dword:3\n";
    std::vector<std::string> ignored;
    const SettingsDocument document = parseSettingsText(text, &ignored);
    ASSERT_EQ(document.count("K"), 1u) << c.why;
    const SettingsValues& values = document.at("K");
    EXPECT_EQ(values.count("Name"), 0u) << c.why;
    // A broken header ends section K, so the good line after it is dropped with it and K stays
    // empty. After any other broken line, Good is the one value left.
    EXPECT_EQ(values.size(), c.line[0] == '[' ? 0u : 1u) << c.why;
    EXPECT_EQ(document.count(""), 0u) << "a value before any section was kept";
    // Said once each: the loose value on line 1 and the broken line 3.
    ASSERT_EQ(ignored.size(), 2u) << c.why;
    // Only the start is compared: line number and quoted text are fixed, while the wording of the
    // reason stays free to change.
    EXPECT_EQ(ignored[0].rfind("line 1 'Loose=dword:5'", 0), 0u) << ignored[0];
    EXPECT_EQ(ignored[1].rfind("line 3 '" + std::string(c.line) + "': ", 0), 0u) << ignored[1];
  }
}

TEST(SettingsText, HexDigitsReadInEitherCase) {
  // 1.0 as a little-endian double: 3ff0000000000000 stored lowest byte first.
  const StoredValue one = binaryDouble(1.0);
  // Upper, lower and mixed case must give the same eight bytes; F0 3F at the end are the high
  // bytes of 1.0.
  for (const char* text : {"000000000000F03F", "000000000000f03f", "000000000000F03f"}) {
    const auto document = parseSettingsText(std::string("[K]\nFocal=binary:") + text + "\n");
    ASSERT_EQ(document.count("K"), 1u) << text;
    EXPECT_EQ(document.at("K"), (SettingsValues{{"Focal", one}})) << text;
  }
}

TEST(SettingsText, OfAValueGivenTwiceTheLaterCountsAndTheEarlierIsNamed) {
  std::vector<std::string> ignored;
  const auto document =
      parseSettingsText("[K]\nFlag=dword:1\nOther=dword:2\nFlag=dword:0\n", &ignored);
  EXPECT_EQ(document.at("K"), (SettingsValues{{"Flag", dword(0)}, {"Other", dword(2)}}));
  ASSERT_EQ(ignored.size(), 1u);
  // The message carries the line number of the earlier value, 2, and that of the one replacing it,
  // 4. The order of values can't be used to tell, since only the later one is in the document.
  EXPECT_EQ(ignored[0], "line 2 'Flag': given again on line 4, which counts");
}

TEST(SettingsText, JunkAndHugeLinesAreQuotedShortAndPrintable) {
  struct Case {
    const char* name;
    std::string text;
  };
  std::string junk;
  // 7919 is odd, so each run of 256 steps passes through every byte value once. The junk therefore
  // holds NULs, line feeds and bytes above 0x7f, and splits into several lines.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) % 256);
  const Case cases[] = {
      {"binary junk", junk},
      {"a 10 MB line", "[K]\nFocal=binary:" + std::string(10 * 1024 * 1024, '4') + "x\n"},
      {"a 10 MB name", "[K]\n" + std::string(10 * 1024 * 1024, 'n') + "=dword:1,5\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> ignored;
    const auto document = parseSettingsText(c.text, &ignored);
    EXPECT_FALSE(ignored.empty()) << c.name;
    for (const std::string& line : ignored) {
      // The limit applies to the whole message, so neither a huge value nor a huge name may be
      // quoted in full.
      EXPECT_LT(line.size(), 200u) << c.name;
      for (char ch : line) {
        // Holds whether char is signed or not: a byte such as 0xff is either negative and fails
        // the first comparison, or 255 and fails the second.
        EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << c.name << ": byte " << int(ch) << " in " << line;
      }
    }
    // The binary junk may yield no section K, and at() would throw on a missing key.
    if (document.count("K")) {
      EXPECT_EQ(document.at("K").count("Focal"), 0u) << c.name;
    }
  }
}

// B must not fall back into K, the last good section, nor create a section of its own; the size
// check of 2 catches the latter.
TEST(SettingsText, ABrokenSectionHeaderHidesItsValuesUntilTheNextSection) {
  const auto document = parseSettingsText("[K]\nA=dword:1\n[Broken\nB=dword:2\n[L]\nC=dword:3\n");
  EXPECT_EQ(document.at("K"), (SettingsValues{{"A", dword(1)}}));
  EXPECT_EQ(document.at("L"), (SettingsValues{{"C", dword(3)}}));
  EXPECT_EQ(document.size(), 2u);
}

TEST(SettingsText, BlanksCommentsAndCarriageReturnsAreTolerated) {
  const auto document =
      parseSettingsText("# made by hand\r\n\r\n[K]\r\n; a note\r\n  Flag = dword:9  \r\n");
  EXPECT_EQ(document.at("K"), (SettingsValues{{"Flag", dword(9)}}));
}

// Each refused name would change meaning once written as a line: "a=b" splits at the wrong place,
// "[a" looks like a header, "#a" and ";a" like comments, and outer spaces are trimmed on reading.
TEST(SettingsNames, OnlyNamesThatReadBackTheSameAreStorable) {
  EXPECT_TRUE(isStorableValueName("FocalLength"));
  EXPECT_TRUE(isStorableValueName("with space"));
  for (const char* bad : {"", "a=b", "a\nb", "[a", "#a", ";a", " a", "a "}) {
    EXPECT_FALSE(isStorableValueName(bad)) << '"' << bad << '"';
  }
  EXPECT_TRUE(isStorableKeyPath("Software\\Orbelia\\Screensaver"));
  // A closing bracket would end the section header early, which is why it is refused here. The
  // equals sign is not among the refused characters tested for key paths.
  for (const char* bad : {"", "a]b", "a\nb", " a"}) {
    EXPECT_FALSE(isStorableKeyPath(bad)) << '"' << bad << '"';
  }
}

TEST_F(SettingsFolder, NoFileMeansNoKey) {
  SettingsFileStore store(folder_);
  EXPECT_EQ(store.openExisting("Software\\Orbelia\\Screensaver"), nullptr);
  // Windows' desktop settings do not exist here, so no password is ever asked for.
  EXPECT_EQ(store.openExisting("Control Panel\\Desktop"), nullptr);
}

TEST_F(SettingsFolder, WrittenValuesReadBackThroughANewStore) {
  {
    SettingsFileStore store(folder_);
    auto key = store.openOrCreate("Software\\Orbelia\\Screensaver");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->writeBinary("FocalLength", binaryDouble(35.0).data));
    EXPECT_TRUE(key->writeDword("ShowHud", 0));
    // The key that wrote the value must see it too, without being opened again.
    EXPECT_EQ(key->read("ShowHud"), dword(0));
  }
  // A second store, made after the first one and its key are gone, can only get the values from
  // the file.
  SettingsFileStore store(folder_);
  auto key = store.openExisting("Software\\Orbelia\\Screensaver");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->read("FocalLength"), binaryDouble(35.0));
  EXPECT_EQ(key->read("ShowHud"), dword(0));
  EXPECT_EQ(key->read("Missing"), std::nullopt);
  struct stat info {};
  ASSERT_EQ(::stat(folder_.c_str(), &info), 0);
  // The mask keeps the nine permission bits and drops the file type, so 0700 means access for the
  // owner alone. The folder was created by the store, not by the test.
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "the settings folder is readable by others";
}

TEST_F(SettingsFolder, OpenOrCreateMakesAnEmptyKeyThatThenExists) {
  SettingsFileStore store(folder_);
  ASSERT_NE(store.openOrCreate("K"), nullptr);
  auto key = store.openExisting("K");
  ASSERT_NE(key, nullptr);
  // The key is found although it holds nothing, so an empty section has to be written out, and a
  // missing value reads as nullopt rather than as a null key.
  EXPECT_EQ(key->read("Anything"), std::nullopt);
}

TEST_F(SettingsFolder, AWriteKeepsOtherKeysAndValuesWrittenMeanwhile) {
  writeFile("[Other]\nKeep=dword:4\n[K]\nOld=dword:1\n");
  SettingsFileStore store(folder_);
  auto key = store.openOrCreate("K");
  ASSERT_NE(key, nullptr);
  // Another process adds a value after this key was opened.
  SettingsFileStore other(folder_);
  // The key opened above knows nothing of this value. Its own write must therefore merge into what
  // the file holds now; writing back what it read on opening would lose Theirs.
  ASSERT_TRUE(other.openOrCreate("K")->writeDword("Theirs", 8));
  ASSERT_TRUE(key->writeDword("Mine", 2));
  EXPECT_EQ(
      parseSettingsText(readAll(filePath())),
      (SettingsDocument{{"Other", {{"Keep", dword(4)}}},
                        {"K", {{"Old", dword(1)}, {"Theirs", dword(8)}, {"Mine", dword(2)}}}}));
}

TEST_F(SettingsFolder, ACorruptedFileIsReadAsFarAsItGoesAndReplacedByACompleteNewOne) {
  std::string corrupted = "[K]\nOld=dword:1\n\x01\x02\xff\xfe garbage";
  // NULs, then a section header cut short: what follows it belongs to no key.
  corrupted += std::string("\0\0\0\n[K\nHalf=binary:00", 21);
  writeFile(corrupted);
  SettingsFileStore store(folder_);
  auto key = store.openExisting("K");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->read("Old"), dword(1));

  // Hold the old file open: a replacement leaves its bytes alone, an in-place rewrite would not.
  std::ifstream oldFile(filePath(), std::ios::binary);
  ASSERT_TRUE(key->writeDword("New", 5));
  std::ostringstream oldBytes;
  oldBytes << oldFile.rdbuf();
  // The stream still refers to the old file after a rename over its name, so unchanged bytes here
  // together with new content under the path show a replacement.
  EXPECT_EQ(oldBytes.str(), corrupted) << "the file was rewritten in place";

  const SettingsDocument expected{{"K", {{"Old", dword(1)}, {"New", dword(5)}}}};
  // The new file holds just the readable values and the added one; the garbage and the value under
  // the cut header are gone.
  EXPECT_EQ(readAll(filePath()), formatSettingsText(expected));
  // ls -A lists hidden names as well, so the comparison succeeds only if settings.ini is the
  // single entry.
  EXPECT_EQ(std::system(("test \"$(ls -A '" + folder_ + "')\" = settings.ini").c_str()), 0)
      << "a temporary file was left behind";
}

TEST_F(SettingsFolder, AWriteThatCannotCompleteLeavesTheOldFileAsItWas) {
  const std::string original = "[K]\nFlag=dword:1\n";
  writeFile(original);
  // The temporary file cannot be made: its name is taken by a folder.
  const std::string tempPath = filePath() + ".tmp-" + std::to_string(::getpid());
  ASSERT_EQ(::mkdir(tempPath.c_str(), 0700), 0);
  SettingsFileStore store(folder_);
  auto key = store.openExisting("K");
  ASSERT_NE(key, nullptr);
  EXPECT_FALSE(key->writeDword("Flag", 0));
  // The key may take over the new value only once the file is in place; otherwise the program
  // would show a setting that is lost on the next start.
  EXPECT_EQ(key->read("Flag"), dword(1)) << "a failed write changed what the key reads";
  EXPECT_EQ(readAll(filePath()), original);
}

TEST_F(SettingsFolder, NoFolderCanBeMadeMeansNoKey) {
  // A plain file stands where the folder should be.
  writeAll(root_ + "/blocked", "x");
  // The parent of this path is a file, so creating the folder fails whatever the user's rights
  // are.
  SettingsFileStore store(root_ + "/blocked/orbelia");
  EXPECT_EQ(store.openOrCreate("K"), nullptr);
}

TEST_F(SettingsFolder, NamesThatCannotBeStoredAreRefused) {
  SettingsFileStore store(folder_);
  EXPECT_EQ(store.openOrCreate("a]b"), nullptr);
  auto key = store.openOrCreate("K");
  ASSERT_NE(key, nullptr);
  EXPECT_FALSE(key->writeDword("a=b", 1));
  EXPECT_FALSE(key->writeDword("a\nb", 1));
  // The key itself was stored by openOrCreate, so at() finds it, and its zero size shows that
  // neither refused name reached the file.
  EXPECT_EQ(store.load().at("K").size(), 0u);
}

TEST(SettingsLocation, FollowsXdgConfigHomeThenHome) {
  struct Case {
    const char* xdgConfigHome;  // null: unset
    const char* home;
    const char* expected;
  };
  // An empty or relative XDG_CONFIG_HOME is treated like an unset one and falls through to HOME.
  // With neither variable there is no folder, reported as an empty string.
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/orbelia"},
      {nullptr, "/home/u", "/home/u/.config/orbelia"},
      {"", "/home/u", "/home/u/.config/orbelia"},
      {"relative/cfg", "/home/u", "/home/u/.config/orbelia"},
      {nullptr, nullptr, ""},
  };
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  const char* savedHome = std::getenv("HOME");
  // The values are copied because setenv and unsetenv may invalidate what getenv returned. The old
  // pointers serve afterwards only to tell an unset variable from an empty one.
  const std::string xdgBackup = savedXdg ? savedXdg : "";
  const std::string homeBackup = savedHome ? savedHome : "";
  for (const Case& c : cases) {
    c.xdgConfigHome ? setenv("XDG_CONFIG_HOME", c.xdgConfigHome, 1) : unsetenv("XDG_CONFIG_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(defaultSettingsDirectory(), c.expected)
        << "XDG_CONFIG_HOME=" << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)");
  }
  // Restores the environment for later tests in the same process. The checks in the loop are
  // EXPECT, not ASSERT, so a failed case still gets here.
  savedXdg ? setenv("XDG_CONFIG_HOME", xdgBackup.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  savedHome ? setenv("HOME", homeBackup.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace orbelia::platform::x11
