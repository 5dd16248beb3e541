// XScreenSaver's settings dialog (orbelia.xml) and the manual page against the options table:
// every option they name is one the program takes, with the same range and default, and
// every option a user can set is in both.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/x11/CommandLine.h"

namespace orbelia::app::x11 {
namespace {

using Kind = OptionDescription::Kind;

std::string readText(const char* path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// One element of the XML with its attributes: <number id="delay" low="0" .../>.
struct Element {
  std::string tag;
  std::map<std::string, std::string> attributes;
};

std::vector<Element> elements(const std::string& xml) {
  std::vector<Element> found;
  const std::regex element(R"(<([a-z-]+)((?:\s+[_a-z-]+="[^"]*")*)\s*/?>)");
  const std::regex attribute(R"re(([_a-z-]+)="([^"]*)")re");
  for (std::sregex_iterator e(xml.begin(), xml.end(), element), end; e != end; ++e) {
    Element item{(*e)[1], {}};
    const std::string text = (*e)[2];
    for (std::sregex_iterator a(text.begin(), text.end(), attribute); a != end; ++a) {
      item.attributes[(*a)[1]] = (*a)[2];
    }
    found.push_back(std::move(item));
  }
  return found;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> list;
  for (std::string word; in >> word;) list.push_back(word);
  return list;
}

// "--delay" and "-delay" name the table's "-delay"; "--no-fps" names "-fps", negated.
const OptionDescription* findOption(std::string name, bool* negated = nullptr) {
  if (name.rfind("--", 0) == 0) name.erase(0, 1);
  const bool no = name.rfind("-no-", 0) == 0;
  if (negated) *negated = no;
  if (no) name.erase(1, 3);
  static const std::vector<OptionDescription> table = describeOptions();
  for (const OptionDescription& option : table) {
    if (option.name == name && (!no || option.kind == Kind::toggle)) return &option;
  }
  return nullptr;
}

bool accepted(const std::vector<std::string>& arguments) {
  return parseCommandLine(arguments, nullptr).action == LaunchRequest::Action::run;
}

class XScreenSaverConfig : public ::testing::Test {
 protected:
  const std::string xml = readText(ORBELIA_X11_CONFIG);
  const std::vector<Element> items = elements(xml);
};

TEST_F(XScreenSaverConfig, DescribesTheHackAsAGlProgramStartedWithRoot) {
  ASSERT_FALSE(items.empty()) << "cannot read " << ORBELIA_X11_CONFIG;
  EXPECT_EQ(items.front().tag, "screensaver");
  EXPECT_EQ(items.front().attributes.at("name"), "orbelia");
  EXPECT_EQ(items.front().attributes.at("gl"), "yes");
  int commands = 0;
  for (const Element& item : items) {
    if (item.tag != "command") continue;
    ++commands;
    const auto arguments = words(item.attributes.at("arg"));
    EXPECT_TRUE(accepted(arguments)) << item.attributes.at("arg");
  }
  EXPECT_EQ(commands, 1);
}

TEST_F(XScreenSaverConfig, EverySliderIsANumberOptionWithTheSameRangeAndDefault) {
  for (const Element& item : items) {
    if (item.tag != "number") continue;
    const auto& a = item.attributes;
    const auto arguments = words(a.at("arg"));
    ASSERT_EQ(arguments.size(), 2u) << a.at("arg");
    ASSERT_EQ(arguments[1], "%") << a.at("arg");
    const OptionDescription* option = findOption(arguments[0]);
    ASSERT_TRUE(option && option->kind == Kind::number) << arguments[0] << " is no number option";
    EXPECT_EQ(std::stod(a.at("low")), option->low) << arguments[0];
    EXPECT_EQ(std::stod(a.at("high")), option->high) << arguments[0];
    EXPECT_EQ(std::stod(a.at("default")), option->defaultValue) << arguments[0];
    // A slider whose bounds have a decimal point hands out fractions.
    if (option->wholeNumber) {
      for (const char* bound : {"low", "high", "default"}) {
        EXPECT_EQ(a.at(bound).find('.'), std::string::npos) << arguments[0] << " " << bound;
      }
    }
    // What the slider can hand over is taken, and nothing beyond it.
    for (const char* bound : {"low", "high", "default"}) {
      EXPECT_TRUE(accepted({arguments[0], a.at(bound)})) << arguments[0] << " " << a.at(bound);
    }
    const double step = option->wholeNumber ? 1 : 0.5;
    for (const double beyond : {option->low - step, option->high + step}) {
      std::ostringstream text;
      text << beyond;
      EXPECT_FALSE(accepted({arguments[0], text.str()})) << arguments[0] << " " << text.str();
    }
  }
}

TEST_F(XScreenSaverConfig, EveryCheckBoxIsAToggleThatChangesItsDefault) {
  for (const Element& item : items) {
    if (item.tag != "boolean") continue;
    const auto& a = item.attributes;
    ASSERT_EQ(a.count("arg-set") + a.count("arg-unset"), 1u) << a.at("id");
    // A box that is off by default passes arg-set when ticked; one that is on, arg-unset
    // when cleared. Either way the argument must turn the program's default round.
    const bool tickedByDefault = a.count("arg-unset") > 0;
    const std::string argument = tickedByDefault ? a.at("arg-unset") : a.at("arg-set");
    bool negated = false;
    const OptionDescription* option = findOption(argument, &negated);
    ASSERT_TRUE(option && option->kind == Kind::toggle) << argument << " is no toggle";
    EXPECT_TRUE(accepted({argument})) << argument;
    const bool argumentTurnsOn = !negated;
    EXPECT_EQ(option->defaultValue != 0, !argumentTurnsOn) << argument;
    // The box shows the program's default: ticked where the program shows it unasked.
    EXPECT_EQ(tickedByDefault, option->defaultValue != 0) << argument;
  }
}

// A list: its one entry without an argument is the program's default, and the others pass
// each other word of the same choice option, so that every choice can be made from the dialog.
TEST_F(XScreenSaverConfig, EveryListOffersEachChoiceOfItsOptionOnce) {
  const OptionDescription* option = nullptr;
  std::set<std::string> offered;
  int withoutArgument = 0, lists = 0;
  for (const Element& item : items) {
    if (item.tag == "select") {
      ++lists;
      continue;
    }
    if (item.tag != "option") continue;
    const auto set = item.attributes.find("arg-set");
    if (set == item.attributes.end()) {
      ++withoutArgument;
      continue;
    }
    const auto arguments = words(set->second);
    ASSERT_EQ(arguments.size(), 2u) << set->second;
    option = findOption(arguments[0]);
    ASSERT_TRUE(option && option->kind == Kind::choice) << arguments[0] << " is no choice option";
    EXPECT_TRUE(accepted(arguments)) << set->second;
    EXPECT_TRUE(offered.insert(arguments[1]).second) << set->second << " offered twice";
  }
  ASSERT_EQ(lists, 1) << "one list, the frame rate's, is expected";
  ASSERT_TRUE(option);
  EXPECT_EQ(withoutArgument, 1) << "the default entry passes nothing";
  const auto defaultIndex = static_cast<std::size_t>(option->defaultValue);
  ASSERT_LT(defaultIndex, option->choices.size());
  for (std::size_t i = 0; i < option->choices.size(); ++i) {
    EXPECT_EQ(offered.count(option->choices[i]), i == defaultIndex ? 0u : 1u)
        << option->choices[i]
        << (i == defaultIndex ? " is the default: no entry passes it"
                              : " cannot be chosen in the dialog");
  }
}

TEST_F(XScreenSaverConfig, EveryOptionAUserCanSetIsInTheDialog) {
  std::set<std::string> named;
  for (const Element& item : items) {
    for (const char* attribute : {"arg", "arg-set", "arg-unset"}) {
      const auto found = item.attributes.find(attribute);
      if (found == item.attributes.end()) continue;
      for (const std::string& word : words(found->second)) {
        if (const OptionDescription* option = findOption(word)) named.insert(option->name);
      }
    }
  }
  for (const OptionDescription& option : describeOptions()) {
    if (option.kind == Kind::mode) continue;
    EXPECT_TRUE(named.count(option.name)) << option.name << " is missing from orbelia.xml";
  }
}

// The manual page lists each option in its synopsis and describes it under OPTIONS, as
// `.B \-\-name` (a toggle as `\-\-name | \-\-no\-name`).
TEST(ManualPage, NamesEveryOptionInTheSynopsisAndUnderOptions) {
  const std::string page = readText(ORBELIA_MANUAL_PAGE);
  ASSERT_NE(page.find(".SH OPTIONS"), std::string::npos) << "cannot read " << ORBELIA_MANUAL_PAGE;
  const std::string synopsis = page.substr(
      page.find(".SH SYNOPSIS"), page.find(".SH DESCRIPTION") - page.find(".SH SYNOPSIS"));
  const std::string options = page.substr(page.find(".SH OPTIONS"));
  auto roff = [](const std::string& name) {
    std::string text;
    for (char c : "-" + name) {
      if (c == '-') text += "\\";
      text += c;
    }
    return text;
  };
  for (const OptionDescription& option : describeOptions()) {
    const std::string name = roff(option.name);
    EXPECT_NE(synopsis.find("[" + name), std::string::npos) << option.name << " in the synopsis";
    EXPECT_NE(options.find(".B " + name), std::string::npos) << option.name << " under OPTIONS";
    if (option.kind == Kind::toggle) {
      EXPECT_NE(options.find(".B " + name + " | " + roff("-no" + option.name)), std::string::npos)
          << option.name << " and its -no- form";
    }
  }
}

}  // namespace
}  // namespace orbelia::app::x11
