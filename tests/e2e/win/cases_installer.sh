# shellcheck shell=bash
# The Windows installers and the portable zip under 64-bit Wine: cases of wine_case.sh, which
# sources this file and gives it its helpers. Each case builds the packages it installs with
# packaging/windows/build-msi and build-zip, as scripts/release does. Besides wine_case.sh's
# variables: ORBELIA_SCR_WIN32 (the 32-bit saver), ORBELIA_VERSION (the project version) and
# ORBELIA_SOURCE_DIR. Windows Installer's exit codes: 0 done, 1603 failed (a launch
# condition said why), 1605 no such product installed.

packaging=${ORBELIA_SOURCE_DIR:-}/packaging
version=${ORBELIA_VERSION:-}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
products_key='HKLM\Software\Classes\Installer\Products'
product_name='Orbelia Screensaver'
system_scr=$WINEPREFIX/drive_c/windows/system32/Orbelia.scr
wow64_scr=$WINEPREFIX/drive_c/windows/syswow64/Orbelia.scr
documents_dir="$WINEPREFIX/drive_c/Program Files/Orbelia"
setup_title="$product_name Setup"

# build_msi ARCH VERSION SCR [DIR]: builds Orbelia-VERSION-ARCH.msi in DIR (default here);
# prints its Windows path.
build_msi() {
  local out=${4:-$PWD}/Orbelia-$2-$1.msi
  "$packaging/windows/build-msi" "$1" "$2" "$3" "$out" || fail "build-msi $1 $2 failed"
  windows_path "$out"
}

# msiexec ARGS...: runs Windows Installer to its end and sets msi_status to its exit code in
# full (Wine hands only the low byte on to Linux; a batch file's ERRORLEVEL has it all).
msi_status=
msiexec() {
  mkdir -p "$test_dir"
  printf '@echo off\r\nmsiexec %%*\r\necho status=%%ERRORLEVEL%%\r\n' >"$test_dir/msiexec.bat"
  local try
  for try in 1 2 3; do
    # cmd ends with the batch file's last status, msiexec's: the batch's own line says it.
    msi_status=$({ "$wine64" cmd /c 'C:\orbelia-test\msiexec.bat' "$@" 2>msiexec.err || true; } |
      tr -d '\r' | sed -n 's/^status=//p')
    # 9009 is cmd's own "could not start it", which Wine's cmd now and then says of msiexec
    # right after another run; Windows Installer itself never ends with it.
    [ "$msi_status" = 9009 ] || break
    note "cmd could not start msiexec (try $try): $(tr -d '\r' <msiexec.err | tail -n 3)"
    sleep 2
  done
  note "msiexec $* ended with ${msi_status:-no status}"
}

# expect_status CODE WHAT: the last msiexec ended with CODE.
expect_status() {
  [ "$msi_status" = "$1" ] || fail "$2: msiexec ended with '$msi_status', not $1"
  echo "ok $2 (exit code $1)"
}

# orbelia_entries: one line "PRODUCT-CODE VERSION" for each entry of Orbelia in Installed apps;
# fails when Installed apps cannot be read, which must not pass for "none".
orbelia_entries() {
  reg_listing "$uninstall_key" /s | awk -v name="$product_name" '
    /^HKEY_/ { n = split($0, parts, "\\"); key = parts[n]; shown = ""; version = "" }
    $1 == "DisplayName" { sub(/^ *DisplayName +REG_SZ +/, ""); shown = $0 }
    $1 == "DisplayVersion" { version = $3 }
    shown == name && version != "" { print key, version; shown = "" }'
}

# reg_listing KEY [/s]: what reg query lists of KEY. A query that fails (Wine's reg, as when
# the prefix's server is just going) is tried again; the third failure is the caller's.
reg_listing() {
  local try listing
  for try in 1 2 3; do
    if listing=$("$wine64" reg query "$@" 2>/dev/null); then
      tr -d '\r' <<<"$listing"
      return 0
    fi
    sleep 1
  done
  return 1
}

# desktop_value NAME: "TYPE DATA" of a value of the desktop's settings, empty when it is
# missing; fails when the key cannot be read at all (a failed query of the value alone would
# look the same as a missing one).
desktop_value() {
  local listing
  listing=$(reg_listing "$desktop_key") || return 1
  awk -v name="$1" '$1 == name { print $2, $3 }' <<<"$listing"
}

# entry CODE: the values of one entry in Installed apps, as reg lists them.
entry() { reg_listing "$uninstall_key\\$1"; }

# entry_value CODE NAME: the data of one value of an entry in Installed apps.
entry_value() {
  entry "$1" | awk -v name="$2" '$1 == name { sub(/^ *[^ ]+ +REG_[A-Z_]+ +/, ""); print }'
}

# settings: the user's own settings of the saver, whole, as reg prints them.
# A snapshot taken from a failed query read as no settings at all and failed a case.
settings() { reg_listing 'HKCU\Software\Orbelia' /s || true; }

# remove_every_orbelia: uninstalls whatever an earlier case left, so each case starts clean.
remove_every_orbelia() {
  local code rest
  while read -r code rest; do
    [ -n "$code" ] && msiexec /x "$code" /qn
  done < <(orbelia_entries)
  rm -f "$system_scr" "$wow64_scr"
}

# seed_settings: stored settings as a user leaves them: focal length 42.4, no figures, no HUD,
# and a value the saver does not know, which nobody but the user may remove.
seed_settings() {
  reg delete 'HKCU\Software\Orbelia' /f >/dev/null || true
  reg add "$settings_key" /v FocalLength /t REG_BINARY /d 3333333333334540 /f >/dev/null
  reg add "$settings_key" /v SpareFlag /t REG_DWORD /d 0 /f >/dev/null
  reg add "$settings_key" /v ShowHud /t REG_DWORD /d 0 /f >/dev/null
  reg add 'HKCU\Software\Orbelia' /v UsersOwn /t REG_SZ /d "kept by the user" /f >/dev/null
  cleanups+=("reg delete 'HKCU\\Software\\Orbelia' /f")
}

# expect_settings BEFORE WHAT: HKCU\Software\Orbelia is as it was.
expect_settings() {
  local now
  now=$(settings)
  if [ "$now" != "$1" ]; then
    diff <(echo "$1") <(echo "$now") | sed 's/^/   | /'
    fail "$2 changed HKCU\\Software\\Orbelia"
  fi
  echo "ok $2 left HKCU\\Software\\Orbelia as it was"
}

# expect_installed VERSION SCR: the saver SCR (the file the package carried) is in the 64-bit
# system folder, its documents beside each other, and one entry in Installed apps for VERSION.
expect_installed() {
  local entries products icon
  cmp -s "$system_scr" "$2" || fail "system32\\Orbelia.scr is not the saver of version $1"
  [ ! -e "$wow64_scr" ] || fail "a saver went into syswow64 as well"
  cmp -s <(tr -d '\r' <"$documents_dir/LICENSE.txt") "$ORBELIA_SOURCE_DIR/LICENSE" &&
    cmp -s <(tr -d '\r' <"$documents_dir/NOTICE.txt") "$ORBELIA_SOURCE_DIR/NOTICE" ||
    fail "LICENSE.txt and NOTICE.txt are not in Program Files\\Orbelia"
  entries=$(orbelia_entries) || fail "Installed apps could not be read"
  [ "$(grep -c . <<<"$entries")" -eq 1 ] || fail "Installed apps has not one Orbelia: '$entries'"
  read -r installed_code installed_version <<<"$entries"
  [ "$installed_version" = "$1" ] || fail "Installed apps shows version $installed_version, not $1"
  [ "$(entry_value "$installed_code" Publisher)" = "The Orbelia developers" ] ||
    fail "the entry names no publisher: $(entry "$installed_code" || echo "no entry $installed_code")"
  [ "$(entry_value "$installed_code" UninstallString)" = "MsiExec.exe /X$installed_code" ] ||
    fail "the entry's uninstall command is '$(entry_value "$installed_code" UninstallString)'"
  # Windows Installer keeps the package's icon and names it for the entry as ProductIcon. A
  # failed query must say so: inside a bare assignment it ended the case without a word.
  products=$(reg_listing "$products_key" /s) || fail "the installer's products could not be read"
  icon=$(awk '$1 == "ProductIcon" { print $3 }' <<<"$products" | grep -F "$installed_code" |
    head -n 1 || true)
  icon=${icon#C:\\}
  [ -n "$icon" ] && [ -f "$WINEPREFIX/drive_c/${icon//\\//}" ] ||
    fail "the entry has no icon on disk ('$icon')"
  echo "ok version $1: the saver in system32, LICENSE and NOTICE in Program Files\\Orbelia, one entry in Installed apps with name, version, publisher and icon"
}

# expect_removed WHAT: no saver, no documents, no entry in Installed apps.
expect_removed() {
  local entries
  [ ! -e "$system_scr" ] && [ ! -e "$wow64_scr" ] || fail "$1 left Orbelia.scr behind"
  [ ! -e "$documents_dir" ] || fail "$1 left Program Files\\Orbelia behind"
  entries=$(orbelia_entries) || fail "after $1, Installed apps could not be read"
  [ -z "$entries" ] || fail "$1 left an entry in Installed apps: $entries"
  echo "ok $1 removed the saver, its documents and its entry in Installed apps"
}

# draws_installed_saver: the installed saver's /s covers the screen with a picture (the sky's
# gradient and stars give hundreds of colours; a blank or black window one or two).
draws_installed_saver() {
  local pid window colours
  xdotool mousemove 5 5
  "$wine64" 'C:\windows\system32\Orbelia.scr' /s >installed-saver.log 2>&1 &
  pid=$!
  started_pids+=("$pid")
  window=$(wait_window "$pid" 30) || fail "the installed saver's /s mapped no window within 30 s"
  sleep 3
  screenshot installed-saver.png
  colours=$(convert installed-saver.png -format %k info:)
  echo "figure: colours on the screen 3 s into the installed saver's /s: $colours"
  [ "$colours" -ge 100 ] || fail "the installed saver drew no picture (see installed-saver.png)"
  echo "ok the installed saver's /s draws"
  end_by_pointer "$pid"
}

case_installer_silent() {
  local msi before after_saver saver
  msi=$(build_msi win64 "$version" "$ORBELIA_SCR")
  remove_every_orbelia
  seed_settings
  reg delete "$desktop_key" /v SCRNSAVE.EXE /f >/dev/null || true
  before=$(settings)

  msiexec /i "$msi" /qn
  expect_status 0 "the silent install succeeds"
  expect_installed "$version" "$ORBELIA_SCR"
  [ "$("$packaging/windows/pe-info" "$system_scr" | sed -n 's/^version=//p')" = "$version.0" ] ||
    fail "the installed saver's version resource is not $version"
  saver=$(desktop_value SCRNSAVE.EXE) ||
    fail "after the silent install, the desktop's settings could not be read"
  [ -z "$saver" ] || fail "the silent install chose the screen saver, which only the install page may"
  echo "ok the silent install leaves the choice of screen saver alone"
  expect_settings "$before" "the install"

  draws_installed_saver
  # The saver itself writes its settings back as it closes; from here they must stay so.
  after_saver=$(settings)

  msiexec /x "$installed_code" /qn
  expect_status 0 "the silent uninstall by the entry's product code succeeds"
  expect_removed "the silent uninstall"
  expect_settings "$after_saver" "the uninstall"
}

# later_saver COPY VERSION: a copy of the saver whose version resource says VERSION (x.y.z),
# as a later build of the program looks to an upgrade: another file with a higher version.
later_saver() {
  local copy=$1 major minor patch signature
  IFS=. read -r major minor patch <<<"$2"
  cp "$ORBELIA_SCR" "$copy"
  signature=$(LC_ALL=C grep -obUaP '\xBD\x04\xEF\xFE' "$copy" | head -n 1 | cut -d: -f1)
  [ -n "$signature" ] || fail "the saver has no version resource"
  # After the signature and the structure version: the file and product versions, each as
  # two little-endian words per half, the high half first (minor, major; build, patch).
  perl -e 'open(my $f, "+<", $ARGV[0]) or die; binmode $f; seek($f, $ARGV[1], 0);
    print $f pack("v8", @ARGV[3, 2], 0, $ARGV[4], @ARGV[3, 2], 0, $ARGV[4])' \
    "$copy" $((signature + 8)) "$major" "$minor" "$patch"
  [ "$("$packaging/windows/pe-info" "$copy" | sed -n 's/^version=//p')" = "$2.0" ] ||
    fail "the copy of the saver does not say version $2"
}

case_installer_upgrade() {
  local msi next_version next_scr next_msi before major minor patch
  IFS=. read -r major minor patch <<<"$version"
  next_version=$major.$minor.$((patch + 1))
  next_scr=$PWD/next/Orbelia.scr
  mkdir -p next
  later_saver "$next_scr" "$next_version"
  msi=$(build_msi win64 "$version" "$ORBELIA_SCR")
  next_msi=$(build_msi win64 "$next_version" "$next_scr")
  remove_every_orbelia
  seed_settings
  before=$(settings)

  msiexec /i "$msi" /qn
  expect_status 0 "version $version installs"
  expect_installed "$version" "$ORBELIA_SCR"
  # The same package again repairs: a lost saver comes back, still one entry.
  rm -f "$system_scr"
  msiexec /i "$msi" /qn
  expect_status 0 "installing version $version again succeeds"
  expect_installed "$version" "$ORBELIA_SCR"
  echo "ok installing the same version again repairs"
  # A package of the same version built again (another product code) replaces it as well.
  mkdir -p rebuilt
  msiexec /i "$(build_msi win64 "$version" "$ORBELIA_SCR" "$PWD/rebuilt")" /qn
  expect_status 0 "a rebuild of version $version installs over it"
  expect_installed "$version" "$ORBELIA_SCR"

  # An administrator may make Orbelia the installing user's screen saver in a silent install.
  cleanups+=("reg delete '$desktop_key' /v SCRNSAVE.EXE /f")
  reg delete "$desktop_key" /v SCRNSAVE.EXE /f >/dev/null || true
  msiexec /i "$next_msi" /qn SETASSAVER=1
  expect_status 0 "version $next_version installs over $version"
  expect_installed "$next_version" "$next_scr"
  echo "ok the upgrade replaced version $version in place: one entry and the new file"
  [ "$(reg_value "$desktop_key" SCRNSAVE.EXE)" = 'REG_SZ C:\windows\system32\Orbelia.scr' ] ||
    fail "SETASSAVER=1 did not make Orbelia the screen saver: $(reg_value "$desktop_key" SCRNSAVE.EXE)"
  echo "ok SETASSAVER=1 makes Orbelia the installing user's screen saver in a silent install"
  expect_settings "$before" "the repair and the upgrade"

  # Back to the older version: refused, and the newer one stays whole.
  msiexec /i "$msi" /qn
  expect_status 1603 "the older version is refused over the newer"
  expect_installed "$next_version" "$next_scr"

  msiexec /x "$installed_code" /qn
  expect_status 0 "the upgraded version uninstalls"
  expect_removed "the uninstall after the upgrade"
  expect_settings "$before" "the uninstall"
}

# visible_message_with TEXT SECONDS: waits for a visible message box whose texts hold the line
# TEXT; sets message_title to its title.
message_title=
visible_message_with() {
  local deadline=$(($(now_ms) + $2 * 1000)) id title texts
  while [ "$(now_ms)" -lt $deadline ]; do
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
      title=$(xdotool getwindowname "$id" 2>/dev/null) || continue
      texts=$(probe texts "$title" || true)
      if grep -qxF "child class=Static text=$1" <<<"$texts"; then
        message_title=$title
        return 0
      fi
    done
    sleep 0.2
  done
  return 1
}

# msiexec_shown ARGS...: msiexec with its pages, in the background; msiexec_wait ends it.
msiexec_shown() {
  mkdir -p "$test_dir"
  printf '@echo off\r\nmsiexec %%*\r\necho status=%%ERRORLEVEL%%\r\n' >"$test_dir/msiexec.bat"
  "$wine64" cmd /c 'C:\orbelia-test\msiexec.bat' "$@" >msiexec-shown.out 2>/dev/null &
  msiexec_pid=$!
  started_pids+=("$msiexec_pid")
  note "msiexec $* shows its pages (pid $msiexec_pid)"
}

# msiexec_wait SECONDS: waits for the msiexec of msiexec_shown to end; sets msi_status.
msiexec_wait() {
  wait_exit "$msiexec_pid" "$1" || fail "msiexec did not end within $1 s"
  msi_status=$(tr -d '\r' <msiexec-shown.out | sed -n 's/^status=//p')
}

# press WINDOW KEYS...: activates WINDOW and presses KEYS there. Each key is released again
# even when the window goes meanwhile: a key left down would reach the next window shown.
press() {
  local window=$1
  shift
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --delay 200 "$@" 2>/dev/null || true
  xdotool keyup "$@" 2>/dev/null || true
}

# press_on_message KEY: presses KEY in the message box found last.
press_on_message() {
  press "$(xdotool search --onlyvisible --name "^$message_title\$" | head -n 1)" "$1"
}

# finish_failed_setup: closes the page that says that setup ended early.
finish_failed_setup() {
  local window
  window=$(setup_window 10) || fail "no page said that setup ended early"
  press "$window" Return
}

case_installer_wrong_arch() {
  local msi msi32 before message
  msi=$(build_msi win64 "$version" "$ORBELIA_SCR")
  msi32=$(build_msi win32 "$version" "$ORBELIA_SCR_WIN32")
  remove_every_orbelia
  seed_settings
  msiexec /i "$msi" /qn
  expect_status 0 "the 64-bit installer installs"
  before=$(settings)

  msiexec /i "$msi32" /qn
  expect_status 1603 "the 32-bit installer is refused on 64-bit Windows"
  expect_installed "$version" "$ORBELIA_SCR"
  echo "ok the refused 32-bit install left the 64-bit one whole"

  # Shown, it says why and what to run instead.
  message="This is the 32-bit Orbelia installer, and this Windows is 64-bit. Use Orbelia-$version-win64.msi instead."
  msiexec_shown /i "$msi32"
  visible_message_with "$message" 30 || fail "no message says why the 32-bit installer stops"
  screenshot wrong-arch.png
  echo "ok the 32-bit installer says: $message"
  press_on_message Return
  # Then the page that says setup ended early, closed by its Finish button.
  sleep 1
  finish_failed_setup
  msiexec_wait 30
  expect_status 1603 "the shown 32-bit install ends as failed"
  expect_installed "$version" "$ORBELIA_SCR"
  expect_settings "$before" "the refused 32-bit install"
}

case_installer_uninstall_twice() {
  local msi before code message
  msi=$(build_msi win64 "$version" "$ORBELIA_SCR")
  remove_every_orbelia
  seed_settings
  msiexec /i "$msi" /qn
  expect_status 0 "the 64-bit installer installs"
  expect_installed "$version" "$ORBELIA_SCR"
  code=$installed_code
  before=$(settings)

  msiexec /x "$code" /qn
  expect_status 0 "the first uninstall succeeds"
  expect_removed "the first uninstall"
  msiexec /x "$code" /qn
  expect_status 1605 "uninstalling the product code again: not installed"
  msiexec /x "$msi" /qn
  expect_status 1603 "uninstalling the package again is refused"
  expect_removed "uninstalling twice"
  expect_settings "$before" "uninstalling twice"

  message="Orbelia is not installed, so there is nothing to remove."
  msiexec_shown /x "$msi"
  visible_message_with "$message" 30 || fail "no message says that nothing is installed"
  echo "ok uninstalling again says: $message"
  press_on_message Return
  sleep 1
  finish_failed_setup
  msiexec_wait 30
  expect_status 1603 "the shown second uninstall ends as failed"
  expect_removed "the shown second uninstall"
}

# setup_window SECONDS: waits for the installer's page; prints its X id.
setup_window() {
  local deadline=$(($(now_ms) + $1 * 1000)) id
  while [ "$(now_ms)" -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "^$setup_title\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# on_page KEYS...: activates the installer's page and presses KEYS there.
on_page() {
  local window
  window=$(setup_window 30) || fail "the installer showed no page within 30 s"
  press "$window" "$@"
}

# wait_for SECONDS WHAT CONDITION...: waits until the command CONDITION succeeds.
wait_for() {
  local deadline=$(($(now_ms) + $1 * 1000)) what=$2
  shift 2
  until "$@"; do
    [ "$(now_ms)" -lt $deadline ] || fail "$what did not happen within the time"
    sleep 0.2
  done
}

settings_opened() { grep -q 'desk.cpl,,@screensaver' "$test_dir/desk-cpl-calls.txt" 2>/dev/null; }

case_installer_pages() {
  local msi other='C:\windows\system32\other.scr' before
  msi=$(build_msi win64 "$version" "$ORBELIA_SCR")
  remove_every_orbelia
  seed_settings
  before=$(settings)
  # The Screen Saver settings live in desk.cpl, which Wine lacks: a double records its opening.
  mkdir -p "$test_dir"
  cp "$ORBELIA_HELPERS/desk.cpl" "$WINEPREFIX/drive_c/windows/system32/desk.cpl"
  cleanups+=("rm -f '$WINEPREFIX/drive_c/windows/system32/desk.cpl'")
  cleanups+=("reg delete '$desktop_key' /v SCRNSAVE.EXE /f")
  reg add "$desktop_key" /v SCRNSAVE.EXE /t REG_SZ /d "$other" /f >/dev/null
  rm -f "$test_dir/desk-cpl-calls.txt"

  # As offered: Orbelia becomes the screen saver, and Finish opens the Screen Saver settings.
  msiexec_shown /i "$msi"
  setup_window 60 >/dev/null || fail "the installer showed no page within 60 s"
  sleep 1
  screenshot page-welcome.png
  on_page Return
  wait_for 60 "the install from the first page" test -f "$system_scr"
  sleep 2
  screenshot page-finish.png
  on_page Return
  msiexec_wait 60
  expect_status 0 "the install with its pages succeeds"
  expect_installed "$version" "$ORBELIA_SCR"
  [ "$(reg_value "$desktop_key" SCRNSAVE.EXE)" = 'REG_SZ C:\windows\system32\Orbelia.scr' ] ||
    fail "the ticked box did not make Orbelia the screen saver: $(reg_value "$desktop_key" SCRNSAVE.EXE)"
  [ "$(reg_value "$desktop_key" ScreenSaveActive)" = "REG_SZ 1" ] || fail "the screen saver is not on"
  echo "ok the first page's ticked box made Orbelia the user's screen saver"
  wait_for 20 "the Screen Saver settings opening" settings_opened
  echo "ok Finish opened the Screen Saver settings ($(tr -d '\r' <"$test_dir/desk-cpl-calls.txt"))"

  # The installed package run again offers Repair: the lost saver comes back, and the user's
  # choice of screen saver, changed since, stays as it is.
  reg add "$desktop_key" /v SCRNSAVE.EXE /t REG_SZ /d "$other" /f >/dev/null
  rm -f "$system_scr" "$test_dir/desk-cpl-calls.txt"
  msiexec_shown /i "$msi"
  setup_window 60 >/dev/null || fail "the installed package showed no page within 60 s"
  sleep 1
  screenshot page-repair.png
  on_page Return
  wait_for 60 "the repair from its page" test -f "$system_scr"
  sleep 2
  # This time the box on the last page is cleared.
  on_page space Return
  msiexec_wait 60
  expect_status 0 "Repair on its page succeeds"
  expect_installed "$version" "$ORBELIA_SCR"
  [ "$(reg_value "$desktop_key" SCRNSAVE.EXE)" = "REG_SZ $other" ] ||
    fail "the repair changed the user's choice of screen saver"
  echo "ok the repair put the saver back and left the user's choice of screen saver alone"

  # Uninstall as Installed apps runs it (the entry's command, with pages).
  msiexec_shown /x "$installed_code"
  wait_for 60 "the uninstall with pages" test ! -e "$system_scr"
  sleep 2
  screenshot page-removed.png
  on_page Return
  msiexec_wait 60
  expect_status 0 "the uninstall with pages succeeds"
  expect_removed "the uninstall with pages"
  [ "$(reg_value "$desktop_key" SCRNSAVE.EXE)" = "REG_SZ $other" ] ||
    fail "the uninstall changed the user's choice of screen saver"
  echo "ok the uninstall leaves the user's choice of screen saver alone"

  # Both boxes cleared: the choice stays the user's, and nothing opens.
  reg add "$desktop_key" /v SCRNSAVE.EXE /t REG_SZ /d "$other" /f >/dev/null
  rm -f "$test_dir/desk-cpl-calls.txt"
  msiexec_shown /i "$msi"
  setup_window 60 >/dev/null || fail "the installer showed no page within 60 s"
  sleep 1
  # The check box has the focus on both pages.
  on_page space
  sleep 0.5
  screenshot page-welcome-cleared.png
  on_page Return
  wait_for 60 "the install from the first page" test -f "$system_scr"
  sleep 2
  on_page space
  sleep 0.5
  screenshot page-finish-cleared.png
  on_page Return
  msiexec_wait 60
  expect_status 0 "the install with both boxes cleared succeeds"
  [ "$(reg_value "$desktop_key" SCRNSAVE.EXE)" = "REG_SZ $other" ] ||
    fail "the cleared box still changed the screen saver: $(reg_value "$desktop_key" SCRNSAVE.EXE)"
  echo "ok with the box cleared the screen saver stays the user's"
  sleep 3
  ! settings_opened || fail "Finish opened the Screen Saver settings with the box cleared"
  echo "ok with the box cleared Finish opens nothing"
  msiexec /x "$installed_code" /qn
  expect_status 0 "the last install uninstalls"
  expect_removed "the last uninstall"
  expect_settings "$before" "the installs with their pages and the uninstalls"
}

case_portable_zip() {
  local zip folder listing expected pid
  zip=$PWD/Orbelia-$version-windows.zip
  "$packaging/windows/build-zip" "$version" "$ORBELIA_SCR_WIN32" "$ORBELIA_SCR" "$zip" ||
    fail "build-zip failed"
  folder=Orbelia-$version-windows
  listing=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
  expected=$(printf '%s\n' "$folder/32-bit/Orbelia.scr" "$folder/64-bit/Orbelia.scr" \
    "$folder/LICENSE.txt" "$folder/NOTICE.txt" "$folder/README.txt" | sort)
  [ "$listing" = "$expected" ] || fail "the zip holds: ${listing//$'\n'/ }"
  echo "ok the zip holds one folder with both savers, README, LICENSE and NOTICE"
  rm -rf "$test_dir/portable"
  mkdir -p "$test_dir/portable"
  unzip -q "$zip" -d "$test_dir/portable"
  cmp -s "$test_dir/portable/$folder/64-bit/Orbelia.scr" "$ORBELIA_SCR" &&
    cmp -s "$test_dir/portable/$folder/32-bit/Orbelia.scr" "$ORBELIA_SCR_WIN32" ||
    fail "the zip's savers are not the builds"
  cmp -s <(tr -d '\r' <"$test_dir/portable/$folder/LICENSE.txt") "$ORBELIA_SOURCE_DIR/LICENSE" &&
    cmp -s <(tr -d '\r' <"$test_dir/portable/$folder/NOTICE.txt") "$ORBELIA_SOURCE_DIR/NOTICE" ||
    fail "the zip's LICENSE.txt or NOTICE.txt is not the tree's"
  grep -q "^Orbelia $version, " "$test_dir/portable/$folder/README.txt" ||
    fail "the zip's README does not name version $version"
  echo "ok the zip's savers are the builds, and LICENSE, NOTICE and README ($version) are there"
  # Used where it lies, without installing: the 64-bit saver starts from the unpacked folder.
  xdotool mousemove 5 5
  "$wine64" "C:\\orbelia-test\\portable\\$folder\\64-bit\\Orbelia.scr" /s >portable.log 2>&1 &
  pid=$!
  started_pids+=("$pid")
  wait_window "$pid" 30 >/dev/null || fail "the unpacked 64-bit saver's /s mapped no window"
  echo "ok the unpacked 64-bit saver runs where it lies"
  end_by_pointer "$pid"
  rm -rf "$test_dir/portable"
}
