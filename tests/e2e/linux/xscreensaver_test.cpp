// The program as a hack of Debian's own XScreenSaver daemon: the daemon starts it with -root
// when told to activate, it draws the sky, the HUD and the frame rate in the daemon's
// window, and it is gone soon after the daemon is told to deactivate, its settings intact.
#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "tests/e2e/linux/X11TestSupport.h"

namespace orbelia::e2e {
namespace {

// Generous bounds for a loaded two-core machine with software GL; they only catch a hang.
constexpr double kDaemonReadySeconds = 30;
constexpr double kFirstFrameSeconds = 30;
constexpr double kCommandSeconds = 15;
constexpr double kGoneSeconds = 10;

double nowSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool onPath(const std::string& program) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string folder; std::getline(path, folder, ':');) {
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

struct ProcessEntry {
  pid_t parent = 0;
  std::string name;
  char state = '?';
};

std::map<pid_t, ProcessEntry> processTable() {
  std::map<pid_t, ProcessEntry> table;
  for (const std::string& entry : listFolder("/proc")) {
    if (entry.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto stat = readFile("/proc/" + entry + "/stat");
    if (!stat) continue;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const auto open = stat->find('('), close = stat->rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    ProcessEntry process;
    process.name = stat->substr(open + 1, close - open - 1);
    std::istringstream rest(stat->substr(close + 1));
    rest >> process.state >> process.parent;
    table[std::stoi(entry)] = process;
  }
  return table;
}

// The live processes called `name` that descend from `ancestor`.
std::vector<pid_t> descendantsNamed(pid_t ancestor, const std::string& name) {
  const auto table = processTable();
  std::vector<pid_t> found;
  for (const auto& [pid, process] : table) {
    if (process.name != name || process.state == 'Z') continue;
    for (pid_t up = process.parent; up > 1;) {
      if (up == ancestor) {
        found.push_back(pid);
        break;
      }
      const auto parent = table.find(up);
      up = parent == table.end() ? 0 : parent->second.parent;
    }
  }
  return found;
}

bool processGone(pid_t pid) {
  const auto stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  return !stat || stat->find(") Z ") != std::string::npos;
}

std::string environmentValue(pid_t pid, const std::string& name) {
  const auto environ = readFile("/proc/" + std::to_string(pid) + "/environ");
  std::istringstream entries(environ.value_or(""));
  for (std::string entry; std::getline(entries, entry, '\0');) {
    if (entry.rfind(name + "=", 0) == 0) return entry.substr(name.size() + 1);
  }
  return "";
}

class XScreenSaverDaemon : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onPath("xscreensaver") || !onPath("xscreensaver-command")) {
      GTEST_SKIP() << "Debian's xscreensaver is not installed here (scripts/setup installs it)";
    }
    // The daemon refuses to start hacks as root, so a root test runs it as nobody.
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      const group* nogroup = getgrnam("nogroup");
      if (!nobody || !nogroup || !onPath("setpriv")) {
        GTEST_SKIP() << "running as root without setpriv or the user nobody:nogroup, so the "
                        "daemon cannot be started unprivileged";
      }
      asUser_ = {"--reuid=nobody", "--regid=nogroup", "--clear-groups"};
      owner_ = nobody->pw_uid;
      ownerGroup_ = nogroup->gr_gid;
    }
    makeHome();
  }

  void TearDown() override {
    if (daemon_) {
      daemon_->signal(SIGTERM);
      daemon_->waitForExit(kGoneSeconds);
    }
    // A hack the daemon left behind would draw on over the other tests.
    for (pid_t hack : startedHacks_) {
      if (!processGone(hack)) kill(hack, SIGKILL);
    }
  }

  std::string home() const { return scratch_.path() + "/home"; }
  std::string settingsPath() const { return home() + "/config/orbelia/settings.ini"; }

  // A home the daemon's user owns: its config naming the program with -root, the program
  // itself on its PATH, and stored settings the run must leave as they are.
  void makeHome() {
    chmod(scratch_.path().c_str(), 0755);
    for (const char* folder : {"", "/bin", "/config", "/config/orbelia"}) {
      ASSERT_EQ(mkdir((home() + folder).c_str(), 0755), 0) << home() + folder;
    }
    std::filesystem::copy_file(ORBELIA_PROGRAM, home() + "/bin/orbelia");
    // Activated by command only; no fading, locking, splash or power saving in the way.
    writeFile(home() + "/.xscreensaver",
              "mode:\tone\n"
              "selected:\t0\n"
              "timeout:\t1:00:00\n"
              "cycle:\t0:00:00\n"
              "lock:\tFalse\n"
              "fade:\tFalse\n"
              "unfade:\tFalse\n"
              "splash:\tFalse\n"
              "dpmsEnabled:\tFalse\n"
              "grabDesktopImages:\tFalse\n"
              "programs:\torbelia -root -fps\t\\n\n");
    writeFile(settingsPath(), kStoredSettings);
    if (owner_ != 0) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
        ASSERT_EQ(lchown(entry.path().c_str(), owner_, ownerGroup_), 0) << entry.path();
      }
      ASSERT_EQ(lchown(home().c_str(), owner_, ownerGroup_), 0);
    }
  }

  std::unique_ptr<ChildProcess> startAsUser(const std::string& program,
                                            const std::vector<std::string>& arguments) {
    std::vector<std::string> command = asUser_;
    command.push_back(program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::string runner = asUser_.empty() ? program : "setpriv";
    if (asUser_.empty()) command.erase(command.begin());
    const std::string path = home() + "/bin:/usr/bin:/bin";
    return std::make_unique<ChildProcess>(runner, command,
                                          std::map<std::string, std::optional<std::string>>{
                                              {"HOME", home()},
                                              {"PATH", path},
                                              {"XDG_CONFIG_HOME", home() + "/config"},
                                              {"XSCREENSAVER_WINDOW", std::nullopt},
                                          },
                                          scratch_.path());
  }

  // Runs xscreensaver-command with one option to its end; its exit code.
  int command(const std::string& option) {
    auto tool = startAsUser("xscreensaver-command", {option});
    return tool->waitForExit(kCommandSeconds).value_or(-1);
  }

  std::string daemonLog() const {
    return daemon_ ? "\n--- the daemon's stderr:\n" + daemon_->standardError() : "";
  }

  static constexpr const char* kStoredSettings =
      "[Software\\Orbelia\\Screensaver]\n"
      "FocalLength=binary:0000000000004440\n"
      "ShowHud=dword:1\n";

  ScratchFolder scratch_;
  TestDisplay display_;
  std::vector<std::string> asUser_;
  uid_t owner_ = 0;
  gid_t ownerGroup_ = 0;
  std::unique_ptr<ChildProcess> daemon_;
  std::vector<pid_t> startedHacks_;
};

TEST_F(XScreenSaverDaemon, RunsTheProgramInItsWindowAndEndsItOnDeactivate) {
  daemon_ = startAsUser("xscreensaver", {"--no-splash", "--verbose"});
  ASSERT_TRUE(waitUntil([&] { return !daemon_->running() || command("-time") == 0; },
                        kDaemonReadySeconds) &&
              daemon_->running())
      << "the daemon did not come up" << daemonLog();

  const double activatedAt = nowSeconds();
  ASSERT_EQ(command("-activate"), 0) << daemonLog();
  pid_t hack = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto found = descendantsNamed(daemon_->pid(), "orbelia");
        if (!found.empty()) hack = found.front();
        return hack != 0;
      },
      kFirstFrameSeconds))
      << "the daemon did not start orbelia" << daemonLog();
  startedHacks_.push_back(hack);
  const double startedAt = nowSeconds();

  // It draws in the window the daemon gave it.
  const Window daemonWindow =
      std::strtoul(environmentValue(hack, "XSCREENSAVER_WINDOW").c_str(), nullptr, 0);
  ASSERT_NE(daemonWindow, 0u) << "orbelia got no XSCREENSAVER_WINDOW";
  ASSERT_TRUE(waitUntil([&] { return showsTheSky(display_.gridColours(daemonWindow)); },
                        kFirstFrameSeconds))
      << "the daemon's window never showed the sky" << daemonLog();
  const double drawnAt = nowSeconds();
  const auto geometry = display_.geometry(daemonWindow);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->width, display_.screenWidth());
  EXPECT_EQ(geometry->height, display_.screenHeight());
  const Window programWindow = display_.findWindow(hack);
  const auto inside = display_.children(daemonWindow);
  EXPECT_TRUE(programWindow == daemonWindow ||
              std::find(inside.begin(), inside.end(), programWindow) != inside.end())
      << "orbelia does not draw inside the daemon's window";

  // The HUD's letters in the upper-left corner and, with -fps, the frame rate in the lower
  // left once a second has been counted.
  EXPECT_TRUE(waitUntil(
      [&] { return countWhitish(display_.regionColours(daemonWindow, 8, 5, 100, 26)) > 40; },
      kFirstFrameSeconds))
      << "no HUD in the upper-left corner";
  EXPECT_TRUE(waitUntil(
      [&] {
        return countWhitish(
                   display_.regionColours(daemonWindow, 8, geometry->height - 21, 100, 18)) > 40;
      },
      kFirstFrameSeconds))
      << "no frame rate in the lower-left corner";
  EXPECT_FALSE(processGone(hack)) << "orbelia ended by itself" << daemonLog();

  const double deactivatedAt = nowSeconds();
  ASSERT_EQ(command("-deactivate"), 0) << daemonLog();
  EXPECT_TRUE(waitUntil([&] { return processGone(hack); }, kGoneSeconds))
      << "orbelia outlived the deactivation" << daemonLog();
  const double goneAt = nowSeconds();
  EXPECT_TRUE(daemon_->running()) << daemonLog();
  EXPECT_EQ(readFile(settingsPath()), kStoredSettings) << "the settings file changed";

  std::printf(
      "activate -> orbelia started %.2f s, -> first frame %.2f s; "
      "deactivate -> orbelia gone %.2f s\n",
      startedAt - activatedAt, drawnAt - activatedAt, goneAt - deactivatedAt);
  RecordProperty("activate_to_first_frame_ms", static_cast<int>((drawnAt - activatedAt) * 1000));
  RecordProperty("deactivate_to_gone_ms", static_cast<int>((goneAt - deactivatedAt) * 1000));
}

}  // namespace
}  // namespace orbelia::e2e
