// The options table of the Linux program and its translation into a launch request.
#include "app/x11/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "astro/Time.h"
#include "dialog/PropertiesDialog.h"

#ifndef ORBELIA_VERSION
#error "the build passes the program's version as ORBELIA_VERSION"
#endif

namespace orbelia::app::x11 {
namespace {

using Kind = OptionDescription::Kind;

// What the command line asks for in the end. parseCommandLine keeps the last one given and turns
// it into an action or into X11 options once all arguments are read. For help, version and
// ephemeris the program prints its text and ends before any display is opened.
enum class Mode {
  desktopWindow,
  embedRoot,
  embedWindow,
  fullScreen,
  preview,
  help,
  version,
  ephemeris,
};

// Where a toggle's or a number's value goes.
using ApplyValue = void (*)(RunSettings&, double value);

// One option; which fields count depends on `kind`. The row helpers below fill `name`, `kind` and
// `help` by position, so these three must stay the first members, in this order.
struct OptionRow {
  const char* name;  // also accepted with a second leading hyphen
  Kind kind;
  // May hold line breaks; usageText indents the lines after the first.
  const char* help;
  // Modes.
  Mode mode = Mode::desktopWindow;
  bool takesWindowId = false;
  bool takesMoment = false;  // the mode's value is a moment (ISO 8601, UTC)
  // Toggles, numbers and moments.
  ApplyValue apply = nullptr;
  // For numbers the value itself, for choices the position in `words`. Parsing never applies it:
  // an option that is not given leaves RunSettings untouched, and this value only goes out through
  // describeOptions.
  double defaultValue = 0;  // toggles: 1 on, 0 off
  // Numbers and choices.
  const char* valueName = nullptr;
  bool wholeNumber = false;
  // Both ends are accepted values.
  double low = 0, high = 0;
  // Choices: the words taken, each handed to `apply` as its position.
  const char* const* words = nullptr;
  // Stays 0 for the other kinds, so describeOptions can loop over the words without looking at
  // `kind`.
  std::size_t wordCount = 0;
};

// Source of the defaults for the focal length, constellations, HUD and real-sky rows, so that the
// table follows a change in form::StoredSettings. The -constellations row reads the field
// `spareFlag`.
constexpr form::StoredSettings kStoredDefaults{};

// Leaves `apply` null: parseCommandLine deals with modes itself and must not call it for this
// kind.
constexpr OptionRow modeRow(const char* name, Mode mode, bool takesWindowId, const char* help) {
  OptionRow row{name, Kind::mode, help};
  row.mode = mode;
  row.takesWindowId = takesWindowId;
  return row;
}

// A mode that acts at a moment and ends, as -ephemeris.
constexpr OptionRow momentModeRow(const char* name, Mode mode, const char* help) {
  OptionRow row{name, Kind::mode, help};
  row.mode = mode;
  row.takesMoment = true;
  // Only the usage text reads this; `takesMoment` is what makes the parser consume a value.
  row.valueName = "TIME";
  return row;
}

// Sets no default. Without the option startUnixSeconds stays empty, and the 0 left in
// `defaultValue` is not a moment the program starts from.
constexpr OptionRow momentRow(const char* name, ApplyValue apply, const char* help) {
  OptionRow row{name, Kind::moment, help};
  row.valueName = "TIME";
  row.apply = apply;
  return row;
}

// One row serves both spellings, since findOption derives `-no-name` from `name`. The parser hands
// `apply` 1 or 0, which the table's lambdas turn back into a bool.
constexpr OptionRow toggleRow(const char* name, bool defaultOn, ApplyValue apply,
                              const char* help) {
  OptionRow row{name, Kind::toggle, help};
  row.apply = apply;
  row.defaultValue = defaultOn ? 1 : 0;
  return row;
}

// The limits matter beyond the error message: `apply` may narrow the value without checking it, as
// -delay does when it casts to 32 unsigned bits, because parseNumber has already refused anything
// outside them.
constexpr OptionRow numberRow(const char* name, const char* valueName, bool wholeNumber, double low,
                              double high, double defaultValue, ApplyValue apply,
                              const char* help) {
  OptionRow row{name, Kind::number, help};
  row.valueName = valueName;
  row.wholeNumber = wholeNumber;
  row.low = low;
  row.high = high;
  row.defaultValue = defaultValue;
  row.apply = apply;
  return row;
}

// N comes from the array itself, so the count cannot disagree with the words. The row keeps only a
// pointer to them, so the array must live as long as the table.
template <std::size_t N>
constexpr OptionRow choiceRow(const char* name, const char* valueName,
                              const char* const (&words)[N], std::size_t defaultIndex,
                              ApplyValue apply, const char* help) {
  OptionRow row{name, Kind::choice, help};
  row.valueName = valueName;
  row.words = words;
  row.wordCount = N;
  row.defaultValue = static_cast<double>(defaultIndex);
  row.apply = apply;
  return row;
}

// The frame rates as -frame-rate spells them, in the order of form::FrameRateChoice.
constexpr const char* kFrameRateWords[] = {"auto", "60", "30", "15"};
// Fps15 is taken to be the last choice: its position plus one must equal the number of words. This
// checks the count, not the order, which has to be kept by hand.
static_assert(static_cast<std::size_t>(form::FrameRateChoice::Fps15) + 1 ==
              std::size(kFrameRateWords));
constexpr form::DisplaySettings kDisplayDefaults{};

// The settings dialog's frame-rate slider runs from 0 to a tenth of a second, as for
// XScreenSaver's own GL hacks.
constexpr double kLongestDelayUs = 100'000;
// The properties dialog's range on Windows.
constexpr double kShortestFocalLength = dialog::kFocalLengthMin;
constexpr double kLongestFocalLength = dialog::kFocalLengthMax;

// The single source for parsing, the usage text and describeOptions, which list the options in
// this order. The lambdas capture nothing, as they must to be stored as plain function pointers. A
// new row needs no change in the parser unless it brings a new kind or mode.
constexpr OptionRow kOptions[] = {
    modeRow("-window", Mode::desktopWindow, false, "a window on the desktop (the default)"),
    modeRow("-root", Mode::embedRoot, false,
            "draw in $XSCREENSAVER_WINDOW, or else on the root window"),
    modeRow("-window-id", Mode::embedWindow, true, "draw inside the window ID (decimal or 0x hex)"),
    modeRow("-fullscreen", Mode::fullScreen, false,
            "a full-screen saver of its own: pointer movement or a key ends it"),
    modeRow("-preview", Mode::preview, true, "the small preview inside the window ID"),
    numberRow(
        "-delay", "USEC", true, 0, kLongestDelayUs, form::kDefaultFrameIntervalUs,
        [](RunSettings& run, double value) { run.delayUs = static_cast<std::uint32_t>(value); },
        "microseconds from one frame to the next, 0 to 100000\n"
        "(default: the frame rate setting, 16667 or 33333\n"
        "where frames are dear; 0: no pause)"),
    toggleRow(
        "-fps", false, [](RunSettings& run, double on) { run.showFrameRate = on != 0; },
        "show the frame rate in the lower-left corner (default off)"),
    numberRow(
        "-focal-length", "MM", false, kShortestFocalLength, kLongestFocalLength,
        kStoredDefaults.focalLength,
        [](RunSettings& run, double value) { run.overrides.focalLength = value; },
        "the camera's focal length, 30 (wide) to 70 (close up)"),
    toggleRow(
        "-constellations", kStoredDefaults.spareFlag,
        [](RunSettings& run, double on) { run.overrides.showConstellations = on != 0; },
        "show the constellation figures or not"),
    toggleRow(
        "-hud", kStoredDefaults.showHud,
        [](RunSettings& run, double on) { run.overrides.showHud = on != 0; },
        "show the target's name and distance or not"),
    toggleRow(
        "-real-sky", kStoredDefaults.realSky,
        [](RunSettings& run, double on) { run.overrides.realSky = on != 0; },
        "the planets, moons and the Earth's night where they are at the clock's moment,\n"
        "the clock starting now (UTC); or the model's own circles and clock"),
    momentRow(
        "-at", [](RunSettings& run, double unixSeconds) { run.startUnixSeconds = unixSeconds; },
        "start the real sky's clock at TIME, ISO 8601 in UTC (2026-12-17T14:00Z)"),
    momentModeRow("-ephemeris", Mode::ephemeris,
                  "print where the real sky puts each body at TIME (UTC) and end"),
    choiceRow(
        "-frame-rate", "auto|60|30|15", kFrameRateWords,
        static_cast<std::size_t>(kDisplayDefaults.frameRate),
        [](RunSettings& run, double index) {
          // The index is the word's position in kFrameRateWords: "30" stands at 2 and becomes the
          // choice with the value 2.
          run.overrides.frameRate = static_cast<form::FrameRateChoice>(index);
        },
        "frames a second; auto: 30 on battery, in a remote session or\n"
        "on a software renderer, else 60 (default: the stored setting)"),
    toggleRow(
        "-move-text", kDisplayDefaults.moveText,
        [](RunSettings& run, double on) { run.overrides.moveText = on != 0; },
        "let the texts drift slowly, so that none burns into the screen"),
    toggleRow(
        "-clock", kDisplayDefaults.showTime,
        [](RunSettings& run, double on) { run.overrides.showTime = on != 0; },
        "show the local time under the target's distance"),
    toggleRow(
        "-primary-only", kDisplayDefaults.primaryOnly,
        [](RunSettings& run, double on) { run.overrides.primaryOnly = on != 0; },
        "draw on the primary monitor only, the others black"),
    modeRow("-help", Mode::help, false, "show this text"),
    modeRow("-version", Mode::version, false, "show the version"),
};

// A null `row` means that no option has this name.
struct Match {
  const OptionRow* row = nullptr;
  bool negated = false;  // a toggle's `-no-` spelling
};

// Brings the spellings down to the table's single hyphen and compares whole names, without
// abbreviations. "--no-hud" loses one hyphen, "-no-hud" then begins with "-no", and the remaining
// "-hud" matches the toggle, negated.
Match findOption(std::string_view argument) {
  if (argument == "-h") argument = "-help";
  // The size check leaves a bare "--" as it is, so it is reported as an unknown option.
  if (argument.size() > 2 && argument.substr(0, 2) == "--") argument.remove_prefix(1);
  for (const OptionRow& row : kOptions) {
    if (argument == row.name) return {&row, false};
    // The test for "-no" has to come first: it proves that there are at least three characters,
    // and substr(3) throws on a shorter text.
    if (row.kind == Kind::toggle && argument.substr(0, 3) == "-no" &&
        argument.substr(3) == row.name) {
      return {&row, true};
    }
  }
  return {};
}

// For the ranges in error messages. %g drops trailing zeros, so 30.0 reads "30"; it keeps six
// significant digits, just enough for 100000, while 1000000 would read "1e+06".
std::string formatNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The value of a number option, or nullopt when it is malformed or out of range.
std::optional<double> parseNumber(const OptionRow& row, std::string_view text) {
  const char* end = text.data() + text.size();
  double value = 0;
  // Parsed as an integer, so "20.5" stops at the point and is refused instead of being cut to 20.
  if (row.wholeNumber) {
    long long whole = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, whole);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    value = static_cast<double>(whole);
  } else {
    // Locale-independent, and without the hex floats, "inf" or "nan" that strtod takes.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  }
  // isfinite is needed besides the limits: NaN compares false with both and would otherwise pass.
  if (!std::isfinite(value) || value < row.low || value > row.high) return std::nullopt;
  return value;
}

constexpr const char* kMomentForm = "a moment in UTC such as 2026-12-17T14:00Z";

// The value of a moment option, or a failure naming what was wrong.
std::optional<double> takeMoment(const std::vector<std::string>& arguments, std::size_t& i,
                                 std::string& error) {
  // Bound before `i` moves on, so the messages can name the option as the user typed it as well as
  // its value.
  const std::string& given = arguments[i];
  if (i + 1 >= arguments.size()) {
    error = "option '" + given + "' needs " + kMomentForm;
    return std::nullopt;
  }
  // Steps the caller's index onto the value, so the caller's loop goes on behind it. On failure
  // `i` already points at the refused text, which the message quotes.
  const auto moment = astro::parseIso8601Utc(arguments[++i]);
  if (!moment)
    error = "option '" + given + "' takes " + kMomentForm + ", not '" + arguments[i] + "'";
  return moment;
}

// The request carries nothing of the options read so far: `run` and `options` keep their defaults.
LaunchRequest failure(std::string error) {
  LaunchRequest request;
  request.action = LaunchRequest::Action::fail;
  request.error = std::move(error);
  return request;
}

}  // namespace

// The whole text must be the number: "0x1a" gives 26, while "26 " and "-1" are refused, as is a
// value too large for unsigned long. A leading zero does not mean octal, so "010" is ten.
std::optional<unsigned long> parseWindowId(const std::string& text) {
  std::string_view digits = text;
  int base = 10;
  // from_chars does not take the prefix itself, so it is removed here. A bare "0x" is too short
  // for this branch and then fails as a decimal number, because the "x" is left over.
  if (digits.size() > 2 && (digits.substr(0, 2) == "0x" || digits.substr(0, 2) == "0X")) {
    digits.remove_prefix(2);
    base = 16;
  }
  unsigned long value = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value, base);
  if (digits.empty() || ec != std::errc() || ptr != end || value == 0) return std::nullopt;
  return value;
}

// Works in three steps: reads the arguments from left to right into `run` and the mode, lets the
// environment name a window if no mode rules that out, then turns the mode into an action and
// backend options. The first bad argument ends it with a failure, even after -help.
LaunchRequest parseCommandLine(const std::vector<std::string>& arguments,
                               const char* xscreensaverWindow) {
  Mode mode = Mode::desktopWindow;
  bool modeGiven = false;
  unsigned long windowId = 0;
  double ephemerisAt = 0;
  RunSettings run;
  // As with XScreenSaver's hacks, the last of several modes, or of one option given
  // several times, counts.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // A reference to the option's own text; it stays valid when the cases below move `i` on to the
    // value.
    const std::string& given = arguments[i];
    const Match match = findOption(given);
    if (!match.row) return failure("unknown option '" + given + "'");
    const OptionRow& option = *match.row;
    switch (option.kind) {
      case Kind::toggle:
        option.apply(run, match.negated ? 0 : 1);
        break;
      case Kind::number: {
        // Built before the value is looked at because both messages need it, for a missing value
        // and for a refused one.
        const std::string range = std::string(option.wholeNumber ? "a whole number" : "a number") +
                                  " from " + formatNumber(option.low) + " to " +
                                  formatNumber(option.high);
        if (i + 1 >= arguments.size()) {
          return failure("option '" + given + "' needs " + range);
        }
        // The next argument is the value whatever it looks like: "-delay -fps" complains about
        // "-fps" and does not read it as an option.
        const auto value = parseNumber(option, arguments[++i]);
        if (!value) {
          return failure("option '" + given + "' takes " + range + ", not '" + arguments[i] + "'");
        }
        option.apply(run, *value);
        break;
      }
      case Kind::moment: {
        std::string error;
        const auto moment = takeMoment(arguments, i, error);
        if (!moment) return failure(error);
        option.apply(run, *moment);
        break;
      }
      case Kind::choice: {
        std::string words;
        for (std::size_t w = 0; w < option.wordCount; ++w) {
          words += std::string(w == 0 ? "" : ", ") + option.words[w];
        }
        if (i + 1 >= arguments.size()) {
          return failure("option '" + given + "' needs one of " + words);
        }
        const std::string& word = arguments[++i];
        std::size_t index = 0;
        while (index < option.wordCount && word != option.words[index]) ++index;
        // The search ran past the last word, so nothing matched. The comparison is exact,
        // including case: "Auto" is refused.
        if (index == option.wordCount) {
          return failure("option '" + given + "' takes one of " + words + ", not '" + word + "'");
        }
        option.apply(run, static_cast<double>(index));
        break;
      }
      case Kind::mode:
        // The values are read before the mode is set. If another mode follows, its own takes over
        // and this moment or window id is simply not used: "-window-id 5 -window" opens a desktop
        // window.
        if (option.takesMoment) {
          std::string error;
          const auto moment = takeMoment(arguments, i, error);
          if (!moment) return failure(error);
          ephemerisAt = *moment;
        }
        if (option.takesWindowId) {
          if (i + 1 >= arguments.size()) {
            return failure("option '" + given + "' needs a window id");
          }
          const auto id = parseWindowId(arguments[++i]);
          if (!id) return failure("'" + arguments[i] + "' is not a window id");
          windowId = *id;
        }
        mode = option.mode;
        // -root counts as no mode given, so that a window named in the environment still takes
        // precedence over the root window. Since the last mode decides, "-window -root" clears the
        // flag again.
        modeGiven = mode != Mode::embedRoot;
        break;
    }
  }

  // A start moment only means something in the real sky: asking for one turns it on, unless
  // the real sky was turned off in so many words.
  if (run.startUnixSeconds && !run.overrides.realSky) run.overrides.realSky = true;

  LaunchRequest request;
  request.run = run;
  auto& options = request.options;
  // XScreenSaver names its window in the environment and passes -root (or nothing).
  if (!modeGiven && xscreensaverWindow && xscreensaverWindow[0] != '\0') {
    const auto id = parseWindowId(xscreensaverWindow);
    // A malformed variable ends the start instead of falling back to a window of its own. It is
    // only looked at here, so with an explicit mode such as -window it does no harm.
    if (!id) {
      return failure(std::string("XSCREENSAVER_WINDOW '") + xscreensaverWindow +
                     "' is not a window id");
    }
    // From here on the same as if -window-id had been given.
    mode = Mode::embedWindow;
    windowId = *id;
  }

  switch (mode) {
    case Mode::help:
      request.action = LaunchRequest::Action::showHelp;
      break;
    case Mode::version:
      request.action = LaunchRequest::Action::showVersion;
      break;
    case Mode::ephemeris:
      request.action = LaunchRequest::Action::printEphemeris;
      request.ephemerisUnixSeconds = ephemerisAt;
      break;
    case Mode::desktopWindow:
      // The same "/s" as for the full-screen saver; the flags beside it are what set the desktop
      // window apart.
      options.arguments = {"/s"};
      options.ignoreWindowStyle = true;
      options.ignorePointer = true;
      options.leaveCursorAlone = true;
      break;
    case Mode::embedRoot:
    case Mode::embedWindow:
      // XScreenSaver watches the user's input and shows or hides the cursor itself.
      options.arguments = {"/s"};
      // 0 stands for no window, which is why parseWindowId refuses it; the root window has its own
      // flag below.
      options.embedIn = mode == Mode::embedWindow ? windowId : 0;
      options.embedInRoot = mode == Mode::embedRoot;
      options.ignoreWindowStyle = true;
      options.ignorePointer = true;
      options.leaveCursorAlone = true;
      break;
    case Mode::fullScreen:
      // Leaves the pointer and cursor flags at their defaults, unlike the modes above, because
      // here the saver itself has to end on the user's input.
      options.arguments = {"/s"};
      break;
    case Mode::preview:
      // The id goes on in decimal however it was typed: "-preview 0x1a" becomes "/p" and "26".
      options.arguments = {"/p", std::to_string(windowId)};
      break;
  }
  return request;
}

// Names are shown with two hyphens: the table's own and the one added here. Each help text starts
// at kHelpColumn, beside its name or, if the name is too long, on the next line.
std::string usageText() {
  constexpr std::size_t kHelpColumn = 24;
  std::string text =
      "Usage: orbelia [OPTION]...\n"
      "A 3D model of the solar system, as a window or as an XScreenSaver hack.\n\n";
  for (const OptionRow& row : kOptions) {
    std::string name = std::string("  -") + row.name;
    if (row.kind == Kind::toggle) name += std::string(", --no") + row.name;
    if (row.takesWindowId) name += " ID";
    if (row.valueName) name += std::string(" ") + row.valueName;
    // Up to 22 characters leave room for the two-space gap. "  --clock, --no-clock" has 21 and
    // keeps its help beside it; "  --real-sky, --no-real-sky" has 27 and sends it to a new line.
    name += name.size() + 2 > kHelpColumn ? "\n" + std::string(kHelpColumn, ' ') : "  ";
    // Pads short names to the column. A name that was broken above is already longer, and max
    // keeps resize from cutting it.
    name.resize(std::max(name.size(), kHelpColumn), ' ');
    std::string help = row.help;
    // Indents the lines after the first. The search resumes behind the break just handled, so it
    // is not found again.
    for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1)) {
      help.insert(at + 1, kHelpColumn, ' ');
    }
    text += name + help + "\n";
  }
  text +=
      "Each option may also be written with a single hyphen, as XScreenSaver does. Without\n"
      "--focal-length, --constellations, --hud, --real-sky, --frame-rate, --move-text, --clock\n"
      "or --primary-only the stored settings apply; these options hold for one run and are not\n"
      "stored.\n"
      "\nIn a window: digits choose a body, space a random one, + and - change the speed of\n"
      "time, any other key ends. Settings: $XDG_CONFIG_HOME/orbelia/settings.ini.\n";
  return text;
}

// The three parts join as adjacent literals, so the build has to pass ORBELIA_VERSION with its
// quotes.
std::string versionText() { return "orbelia " ORBELIA_VERSION "\n"; }

// Copies the table into the public form, leaving out the help texts and the `apply` functions,
// which stay private to this file.
std::vector<OptionDescription> describeOptions() {
  std::vector<OptionDescription> table;
  for (const OptionRow& row : kOptions) {
    table.push_back({row.name, row.kind, row.wholeNumber, row.low, row.high, row.defaultValue});
    // Keeps the words in table order, so that `defaultValue` is a valid position in `choices`.
    for (std::size_t w = 0; w < row.wordCount; ++w) table.back().choices.push_back(row.words[w]);
  }
  return table;
}

}  // namespace orbelia::app::x11
