#!/usr/bin/env bash
# One end-to-end case of Orbelia.scr under Wine: wine_case.sh CASE.
# Needs an X display with a window manager (DISPLAY) and a booted prefix (WINEPREFIX), as
# scripts/test provides; ORBELIA_ARCH, ORBELIA_SCR, ORBELIA_HELPERS and ORBELIA_PROBE come
# from CTest. Exit 0 passed, 1 failed, 77 skipped. Every process it starts is gone at exit.
set -euo pipefail

case_name=$1
skip_code=77

skip() {
  echo "SKIPPED: $*"
  exit $skip_code
}

fail() {
  echo "FAIL: $*"
  exit 1
}

note() { echo "-- $*"; }

[ -n "${DISPLAY:-}" ] || skip "no DISPLAY; run the Wine tests through scripts/test"
[ -n "${WINEPREFIX:-}" ] && [ -d "${WINEPREFIX}" ] || skip "no booted WINEPREFIX; run the Wine tests through scripts/test"
[ -f "$ORBELIA_SCR" ] || fail "$ORBELIA_SCR is missing; build the $ORBELIA_ARCH preset"

# The 64-bit loader runs the Wine tools and the 64-bit programs. /usr/bin/wine would pick
# the 32-bit loader whenever wine32 is installed.
wine64=${WINELOADER:-/usr/lib/wine/wine64}
[ -x "$wine64" ] || wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=wineserver

if [ "$ORBELIA_ARCH" = win32 ]; then
  loader=/usr/lib/wine/wine
  [ -x "$loader" ] || loader=$(dirname "$wine64")/wine
  # Probe once: where the kernel refuses i386 code the 32-bit saver cannot run at all.
  if ! probe_output=$("$loader" --version 2>&1); then
    skip "this machine cannot run 32-bit Wine programs: '$loader --version' fails: ${probe_output##*: }"
  fi
  system_dir=$WINEPREFIX/drive_c/windows/syswow64
else
  loader=$wine64
  system_dir=$WINEPREFIX/drive_c/windows/system32
fi

# The settings key and its values as the program stores them.
settings_key='HKCU\Software\Orbelia\Screensaver'
desktop_key='HKCU\Control Panel\Desktop'
test_dir=$WINEPREFIX/drive_c/orbelia-test
# The form's window class in the Win32 backend.
form_class=OrbeliaForm

started_pids=()
cleanups=()

at_exit() {
  local status=$? pid leftover=0 step
  for step in "${cleanups[@]}"; do
    eval "$step" >/dev/null 2>&1 || true
  done
  for pid in "${started_pids[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
      leftover=1
      kill "$pid" 2>/dev/null || true
    fi
  done
  # A saver that outlived its case (or one started by the preview host, which this shell
  # cannot see) goes with the prefix's server; the next case restarts it on demand.
  if [ $leftover -eq 1 ] || [ $status -ne 0 ]; then
    "$wineserver" -k >/dev/null 2>&1 || true
    "$wineserver" -w >/dev/null 2>&1 || true
  fi
  for pid in "${started_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  exit $status
}
trap at_exit EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }

screen_size() { xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p'; }

# The Windows path of a file under / (Wine's Z: drive).
windows_path() { local path=$1; echo "Z:${path//\//\\}"; }

# start_saver ARGS...: starts the saver in the background; its PID goes into $saver_pid.
start_saver() {
  local log
  log="saver-$((${#started_pids[@]} + 1)).log"
  "$loader" "$ORBELIA_SCR" "$@" >"$log" 2>&1 &
  saver_pid=$!
  started_pids+=("$saver_pid")
  note "started Orbelia.scr $* (pid $saver_pid)"
}

# visible_window PID: the first viewable X window of that process, if any.
visible_window() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1; }

# wait_window PID SECONDS: waits until the process maps a window; prints its X id.
wait_window() {
  local pid=$1 deadline=$(($(now_ms) + $2 * 1000)) window
  while [ "$(now_ms)" -lt $deadline ]; do
    window=$(visible_window "$pid")
    if [ -n "$window" ]; then
      echo "$window"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# wait_exit PID SECONDS: waits until the process has ended; sets mapped_before_exit when
# it showed a window meanwhile.
mapped_before_exit=0
wait_exit() {
  local pid=$1 deadline=$(($(now_ms) + $2 * 1000))
  mapped_before_exit=0
  while [ "$(now_ms)" -lt $deadline ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null || true
      return 0
    fi
    [ -n "$(visible_window "$pid")" ] && mapped_before_exit=1
    sleep 0.05
  done
  return 1
}

alive() { kill -0 "$1" 2>/dev/null; }

# reg ARGS...: Wine's reg tool, output without carriage returns.
reg() { "$wine64" reg "$@" 2>/dev/null | tr -d '\r'; }

# reg_value KEY NAME: "TYPE DATA" of one value, empty when it is missing.
reg_value() {
  reg query "$1" /v "$2" | awk -v name="$2" '$1 == name { print $2, $3 }'
}

probe() { "$wine64" "$ORBELIA_PROBE" "$@" 2>/dev/null | tr -d '\r'; }

# expect_line TEXT LINE WHAT: TEXT must hold LINE as a whole line.
expect_line() {
  if ! grep -qxF -- "$2" <<<"$1"; then
    echo "$1" | sed 's/^/   | /'
    fail "$3 (expected the line '$2')"
  fi
  echo "ok $3"
}

screenshot() { import -window root "$1" >/dev/null 2>&1 || true; }

# send_to_target WINDOW KEY NAME SECONDS: presses the digit KEY until the saver's status caption
# names NAME as its target, again every second as the first press may come before the window
# has the focus. Fails the case, quoting the caption, when it does not within SECONDS.
send_to_target() {
  local window=$1 key=$2 name=$3 try caption=
  for try in $(seq 0 $(($4 * 10 - 1))); do
    [ $((try % 10)) -eq 0 ] && xdotool key "$key"
    caption=$(xdotool getwindowname "$window")
    case "$caption" in *" Target: $name Distance: "*) return 0 ;; esac
    sleep 0.1
  done
  fail "the key $key did not put $name into the caption: $caption"
}

# end_by_pointer PID: moves the pointer and expects the saver to end within 15 s (a loaded
# machine under Wine can take seconds to save and tear down).
end_by_pointer() {
  # Wherever an earlier case left the pointer, it must really move.
  local x
  x=$(xdotool getmouselocation --shell | sed -n 's/^X=//p')
  if [ "${x:-0}" -lt 500 ]; then xdotool mousemove 700 420; else xdotool mousemove 300 240; fi
  wait_exit "$1" 15 || fail "moving the pointer did not end the saver within 15 s"
  echo "ok moving the pointer ends the saver"
}

# --- cases ---------------------------------------------------------------------------

case_platform_backend() {
  local status=0 reports line
  "$loader" "$ORBELIA_HELPERS/platform-check.exe" /p "two words" 42 2>platform-check.log |
    tr -d '\r' || status=$?
  [ $status -eq 0 ] || fail "the backend check reported failures (exit $status)"
  # Every exception the check's handlers threw was stopped at the boundary and reported.
  reports=$(tr -d '\r' <platform-check.log)
  for line in "orbelia: timer failed: from a tick" "orbelia: window message failed: from a key" \
    "orbelia: parent destroyed failed: from onDestroyedByParent" \
    "orbelia: show failed: from onShow" "orbelia: frame failed: from a frame"; do
    expect_line "$reports" "$line" "reported on stderr: ${line#orbelia: }"
  done
  [ "$(grep -cxF "orbelia: frame failed: from a frame" <<<"$reports")" -eq 2 ] ||
    fail "each failed frame should be reported once"
}

case_window_kit() {
  local status=0 reports line
  "$loader" "$ORBELIA_HELPERS/window-kit-check.exe" 2>window-kit-check.log | tr -d '\r' ||
    status=$?
  [ $status -eq 0 ] || fail "the window kit check reported failures (exit $status)"
  # Each handler's exception was stopped at the boundary and reported once.
  reports=$(tr -d '\r' <window-kit-check.log)
  for line in "orbelia: kit window message failed: from a window message" \
    "orbelia: kit dialog message failed: from a dialog message"; do
    expect_line "$reports" "$line" "reported on stderr: ${line#orbelia: }"
    [ "$(grep -cxF "$line" <<<"$reports")" -eq 1 ] || fail "reported more than once: $line"
  done
}

case_saver_fullscreen() {
  local start mapped window info size width height caption
  xdotool mousemove 5 5
  start=$(now_ms)
  start_saver /s
  window=$(wait_window "$saver_pid" 30) || fail "/s mapped no window within 30 s"
  mapped=$(now_ms)
  echo "figure: $ORBELIA_ARCH /s start to first mapped window: $((mapped - start)) ms"
  size=$(screen_size)
  width=${size%x*}
  height=${size#*x}
  sleep 1
  screenshot saver.png
  info=$(xwininfo -id "$window")
  expect_line "$info" "  Absolute upper-left X:  0" "the X window starts at the left edge"
  expect_line "$info" "  Absolute upper-left Y:  0" "the X window starts at the top edge"
  expect_line "$info" "  Width: $width" "the X window is as wide as the screen"
  expect_line "$info" "  Height: $height" "the X window is as high as the screen"
  xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
    fail "the window manager was not asked to keep the window above others"
  echo "ok the window manager keeps it above others"

  info=$(probe window "$form_class")
  expect_line "$info" "found=1" "Win32 sees the saver's visible window"
  expect_line "$info" "popup=1" "it is a popup window"
  expect_line "$info" "caption=0" "it has no caption"
  expect_line "$info" "thickframe=0" "it has no sizing border"
  expect_line "$info" "topmost=1" "it is topmost"
  expect_line "$info" "rect=0,0,$width,$height" "it covers the whole screen"
  expect_line "$info" "foreground=1" "it is the foreground window"
  expect_line "$info" "cursor-showing=0" "the pointer is hidden"
  alive "$saver_pid" || fail "the saver ended by itself"
  # The status caption carries the frame rate of the last second once the HUD timer
  # (1000 ms) has ticked twice since the window appeared.
  while [ $(($(now_ms) - mapped)) -lt 2500 ]; do sleep 0.1; done
  caption=$(xdotool getwindowname "$window")
  echo "figure: $ORBELIA_ARCH caption 2.5 s after mapping: $caption"
  [ "$caption" != "Orbelia Screensaver" ] || fail "the HUD timer never replaced the designed caption"
  echo "ok the HUD timer writes the status caption"
  end_by_pointer "$saver_pid"
}

case_second_instance() {
  local first second window start
  xdotool mousemove 5 5
  start_saver /s
  first=$saver_pid
  window=$(wait_window "$first" 30) || fail "the first /s mapped no window within 30 s"
  start=$(now_ms)
  start_saver /s
  second=$saver_pid
  wait_exit "$second" 15 || fail "the second /s is still running after 15 s"
  echo "figure: $ORBELIA_ARCH second /s start to exit: $(($(now_ms) - start)) ms"
  [ $mapped_before_exit -eq 0 ] || fail "the second /s showed a window before ending"
  echo "ok a second /s ends without showing a window"
  sleep 1
  alive "$first" || fail "the first saver ended when the second started"
  [ "$(visible_window "$first")" = "$window" ] || fail "the first saver's window went away"
  echo "ok the first saver keeps running"
  end_by_pointer "$first"
}

case_keys() {
  local window
  xdotool mousemove 5 5
  start_saver /s
  window=$(wait_window "$saver_pid" 30) || fail "/s mapped no window within 30 s"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  # A digit sends the camera to its body: the status caption names it within two ticks.
  local key
  for key in 6:Saturn 0:Sun; do
    send_to_target "$window" "${key%%:*}" "${key#*:}" 4
    echo "ok the key ${key%%:*} puts ${key#*:} into the caption"
  done
  # Keys of the key table (faster, slower, a target, the next target) keep the saver up.
  xdotool key plus minus 3 space
  sleep 1
  alive "$saver_pid" || fail "a key of the key table ended the saver"
  echo "ok the key table's keys keep the saver up"
  xdotool key x
  wait_exit "$saver_pid" 5 || fail "an unassigned key did not end the saver within 5 s"
  echo "ok an unassigned key ends the saver"
}

case_pointer_closes_and_saves() {
  local values
  reg delete "$settings_key" /f >/dev/null || true
  xdotool mousemove 5 5
  start_saver /s
  wait_window "$saver_pid" 30 >/dev/null || fail "/s mapped no window within 30 s"
  # A button press without movement is no close request; give two poll ticks (500 ms).
  xdotool click 1
  sleep 1.5
  alive "$saver_pid" || fail "a mouse click without movement ended the saver"
  echo "ok a click without movement keeps the saver up"
  end_by_pointer "$saver_pid"

  values=$(reg query "$settings_key") || fail "the settings key $settings_key was not written"
  echo "$values" | sed 's/^/   | /'
  check_settings "$values" "0000000000004940" 0x1 0x1 0x1
}

# check_settings QUERY FOCAL_HEX HOOK HUD SPARE: the four values with their registry types.
check_settings() {
  local query=$1
  expect_value "$query" FocalLength REG_BINARY "$2"
  expect_value "$query" HookKeyboard REG_DWORD "$3"
  expect_value "$query" ShowHud REG_DWORD "$4"
  expect_value "$query" SpareFlag REG_DWORD "$5"
}

expect_value() {
  local found
  found=$(awk -v name="$2" '$1 == name { print $2, $3 }' <<<"$1")
  [ "$found" = "$3 $4" ] || fail "$2 should be $3 $4, is '${found:-missing}'"
  echo "ok $2 is $3 $4"
}

case_settings_written_back() {
  local values
  # A focal length of the wrong type, the HUD and the spare flag off.
  reg delete "$settings_key" /f >/dev/null || true
  reg add "$settings_key" /v FocalLength /t REG_DWORD /d 7 /f >/dev/null
  reg add "$settings_key" /v HookKeyboard /t REG_DWORD /d 1 /f >/dev/null
  reg add "$settings_key" /v ShowHud /t REG_DWORD /d 0 /f >/dev/null
  reg add "$settings_key" /v SpareFlag /t REG_DWORD /d 0 /f >/dev/null
  xdotool mousemove 5 5
  start_saver /s
  wait_window "$saver_pid" 30 >/dev/null || fail "/s mapped no window within 30 s"
  end_by_pointer "$saver_pid"
  values=$(reg query "$settings_key") || fail "the settings key $settings_key is gone"
  echo "$values" | sed 's/^/   | /'
  check_settings "$values" "0000000000004940" 0x1 0x0 0x0
}

case_password_refused_then_accepted() {
  local calls info
  mkdir -p "$test_dir"
  rm -f "$test_dir/verify-calls.txt"
  # Refuse, after keeping the prompt up for 2 s.
  echo "0 2000" >"$test_dir/verify-answer.txt"
  cp "$ORBELIA_HELPERS/password.cpl" "$system_dir/password.cpl"
  cleanups+=("rm -f '$system_dir/password.cpl'" "rm -rf '$test_dir'"
             "reg delete '$desktop_key' /v ScreenSaveUsePassword /f")
  reg add "$desktop_key" /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f >/dev/null
  [ "$(reg_value "$desktop_key" ScreenSaveUsePassword)" = "REG_DWORD 0x1" ] ||
    fail "could not set ScreenSaveUsePassword"

  xdotool mousemove 5 5
  start_saver /s
  wait_window "$saver_pid" 30 >/dev/null || fail "/s mapped no window within 30 s"
  xdotool mousemove 400 300
  wait_for_calls 1 5 || fail "VerifyScreenSavePwd was not called within 5 s of moving the pointer"
  # Any later verification refuses at once.
  echo 0 >"$test_dir/verify-answer.txt"
  # While the prompt is up the poll timer keeps ticking: more movement must not stack a
  # second prompt on the first.
  xdotool mousemove 200 200
  sleep 0.7
  xdotool mousemove 300 100
  sleep 2.5
  calls=$(cat "$test_dir/verify-calls.txt")
  echo "$calls" | sed 's/^/   | /'
  expect_no_nesting "$calls"
  # The moves were made while the prompt was up: after the refusal, with no new input over
  # several poll ticks, the saver must not ask again.
  [ "$(grep -c '^begin' <<<"$calls")" -eq 1 ] ||
    fail "the saver asked for the password again without new input after the refusal"
  echo "ok one prompt for one request, moves at the prompt included"
  grep -q "^begin owner=.* window=1$" <<<"$calls" || fail "the verification did not get the saver's window"
  echo "ok the verification got the saver's window"
  alive "$saver_pid" || fail "a refused password ended the saver"
  [ -n "$(visible_window "$saver_pid")" ] || fail "a refused password took the window away"
  info=$(probe window "$form_class")
  expect_line "$info" "cursor-showing=0" "after a refusal the pointer stays hidden"
  echo "ok a refused password keeps the saver up"

  echo 1 >"$test_dir/verify-answer.txt"
  xdotool mousemove 600 500
  wait_exit "$saver_pid" 5 || fail "an accepted password did not end the saver within 5 s"
  calls=$(cat "$test_dir/verify-calls.txt")
  echo "$calls" | sed 's/^/   | /'
  expect_no_nesting "$calls"
  [ "$(tail -n 1 <<<"$calls")" = "end answer=1" ] || fail "the saver ended without an accepted verification"
  echo "ok an accepted password ends the saver"
}

# expect_no_nesting CALLS: every verification ended before the next began.
expect_no_nesting() {
  local expected=begin line
  while read -r line; do
    [ "${line%% *}" = "$expected" ] || fail "a verification began while another was still up"
    if [ $expected = begin ]; then expected=end; else expected=begin; fi
  done <<<"$1"
  [ $expected = begin ] || fail "a verification never answered"
  echo "ok one close request at a time: no verification began while another was up"
}

# wait_for_calls COUNT SECONDS: waits until the password double has been called COUNT times.
wait_for_calls() {
  local deadline=$(($(now_ms) + $2 * 1000))
  while [ "$(now_ms)" -lt $deadline ]; do
    if [ -f "$test_dir/verify-calls.txt" ] && [ "$(wc -l <"$test_dir/verify-calls.txt")" -ge "$1" ]; then
      return 0
    fi
    sleep 0.05
  done
  return 1
}

case_preview_embeds_and_ends() {
  local output status=0
  output=$("$loader" "$ORBELIA_HELPERS/preview-host.exe" "$(windows_path "$ORBELIA_SCR")" 200 150 \
    2>preview-host.log | tr -d '\r') || status=$?
  echo "$output" | sed 's/^/   | /'
  [ $status -eq 0 ] || fail "the preview host reported a failed check (exit $status)"
  grep -q "^embed-ms=" <<<"$output" || fail "the preview host did not run its checks"
  echo "figure: $ORBELIA_ARCH /p start to embedded child: $(sed -n 's/^embed-ms=//p' <<<"$output") ms"
  echo "figure: $ORBELIA_ARCH /p host destroyed to saver ended: $(sed -n 's/^end-ms=//p' <<<"$output") ms"
}

# A value as a .reg file line gives every registry type and any data: hex(N) is type N.
# import_settings LINE...: replaces the settings key by one holding these values.
import_settings() {
  local file=$test_dir/settings.reg line
  mkdir -p "$test_dir"
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orbelia\\Screensaver]\r\n'
    for line in "$@"; do printf '%s\r\n' "$line"; done
  } >"$file"
  reg delete "$settings_key" /f >/dev/null || true
  "$wine64" regedit /s "$(windows_path "$file")" >/dev/null 2>&1 ||
    fail "regedit could not import $file"
}

# drawn_caption WINDOW: waits up to 15 s for the HUD timer to put a frame rate above zero
# into the caption, which shows that frames are drawn; prints the caption.
drawn_caption() {
  local deadline=$(($(now_ms) + 15000)) caption=
  while [ "$(now_ms)" -lt $deadline ]; do
    caption=$(xdotool getwindowname "$1" 2>/dev/null || true)
    case "$caption" in
      [1-9]*" FPS "* | 0.[1-9]" FPS "*)
        echo "$caption"
        return 0
        ;;
    esac
    sleep 0.2
  done
  echo "$caption"
  return 1
}

# The saver starts and draws with each setting stored as another registry type, with no, too
# little or too much data, or not a number; its end writes sound values back.
case_bad_registry_values() {
  local rows row values window caption focal log
  # The last row leaves a focal length of 1 behind, which later cases must not inherit.
  cleanups+=("rm -rf '$test_dir'" "reg delete '$settings_key' /f")
  # The focal length, the keyboard-hook, HUD and spare flags, then what the focal length
  # becomes: 50 where it cannot be read, 1 where it is no usable number.
  rows=(
    '"FocalLength"=hex:|"HookKeyboard"=hex(4):|"ShowHud"=hex(1):|"SpareFlag"=hex(0):|0000000000004940'
    '"FocalLength"=hex:00,00,00,00,00,00,49|"HookKeyboard"=hex(4):00|"ShowHud"=hex(4):00,00|"SpareFlag"=hex:00|0000000000004940'
    '"FocalLength"=hex:00,00,00,00,00,00,49,40,00,00,00,00,00,00,49,40|"HookKeyboard"=hex(b):00,00,00,00,00,00,00,00|"ShowHud"=hex(4):00,00,00,00,00,00,00,00|"SpareFlag"=hex(7):30,00,00|0000000000004940'
    '"FocalLength"=dword:00000032|"HookKeyboard"="0"|"ShowHud"=hex(2):30,00|"SpareFlag"=hex(5):00,00,00,00|0000000000004940'
    '"FocalLength"=hex:00,00,00,00,00,00,f8,7f|"HookKeyboard"=hex(b):00|"ShowHud"=hex:00,00,00,00|"SpareFlag"="junk"|000000000000F03F'
    '"FocalLength"=hex:00,00,00,00,00,00,f0,7f|"HookKeyboard"=hex:ff,ff,ff,ff,ff,ff,ff,ff|"ShowHud"=hex(b):ff,ff,ff,ff,ff,ff,ef,7f|"SpareFlag"=hex(3):|000000000000F03F'
    '"FocalLength"=hex:00,00,00,00,00,00,f0,ff|"HookKeyboard"=hex(7):|"ShowHud"=hex(6):00|"SpareFlag"=hex(4):00,00,00|000000000000F03F'
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r -a values <<<"$row"
    focal=${values[4]}
    note "stored: ${values[*]:0:4}"
    import_settings "${values[@]:0:4}"
    xdotool mousemove 5 5
    start_saver /s
    window=$(wait_window "$saver_pid" 30) || fail "/s mapped no window within 30 s"
    caption=$(drawn_caption "$window") || fail "no frames drawn within 15 s: '$caption'"
    echo "ok it draws: $caption"
    end_by_pointer "$saver_pid"
    values=$(reg query "$settings_key") || fail "the settings key is gone"
    check_settings "$values" "$focal" 0x1 0x1 0x1
    # Said once on stderr, which a console that starts the saver shows.
    log="saver-${#started_pids[@]}.log"
    [ "$(tr -d '\r' <"$log" | grep -c '^orbelia: ignored the stored ShowHud: ')" -eq 1 ] ||
      fail "the ignored HUD flag was not reported once on stderr: $(head -c 600 "$log")"
    echo "ok the ignored values are reported on stderr"
  done
}

# Command lines Windows would never give: never a crash, never a hang.
case_bad_command_lines() {
  local long_digits long_word arguments expect row rows window
  long_digits=$(printf '9%.0s' $(seq 1 4000))
  long_word=$(printf 'x%.0s' $(seq 1 8000))
  # The arguments, separated by |, then what must happen: "ends" at once without a window,
  # or a "saver" that ends when the pointer moves.
  rows=(
    "/p|0|ends" "/p|-1|ends" "/p|-4294967296|ends" "/p|18446744073709551616|ends"
    "/p|$long_digits|ends" "/p|0x10|ends" "/p|12ab|ends" "/p|ÄÖÜ€|ends"
    "/a|$long_digits|ends" "/a|-7|ends"
    "/s|$long_word|saver" "/é|x|saver" "/$long_word|saver"
  )
  for row in "${rows[@]}"; do
    expect=${row##*|}
    IFS='|' read -r -a arguments <<<"${row%|*}"
    xdotool mousemove 5 5
    start_saver "${arguments[@]}"
    if [ "$expect" = ends ]; then
      wait_exit "$saver_pid" 20 || fail "'${row:0:60}' is still running after 20 s"
      [ $mapped_before_exit -eq 0 ] || fail "'${row:0:60}' showed a window"
      echo "ok '${row:0:60}' ends without a window"
    else
      wait_window "$saver_pid" 30 >/dev/null || fail "'${row:0:60}' mapped no window within 30 s"
      end_by_pointer "$saver_pid"
    fi
  done
  # /c: with anything after it is the properties mode: the dialog, then the end.
  start_saver "/c:$long_word" "ÄÖÜ"
  window=$(wait_window "$saver_pid" 30) || fail "/c:junk showed no window within 30 s"
  [ "$(xdotool getwindowname "$window")" = "Orbelia Screensaver" ] ||
    fail "/c:junk showed '$(xdotool getwindowname "$window")', not the properties dialog"
  xdotool windowactivate --sync "$window"
  xdotool key Escape
  wait_exit "$saver_pid" 10 || fail "/c:junk did not end within 10 s of closing its dialog"
  echo "ok /c: with junk after it opens the properties dialog and ends"
}

case_preview_bad_handle() {
  start_saver /p abc
  wait_exit "$saver_pid" 15 || fail "/p abc is still running after 15 s"
  [ $mapped_before_exit -eq 0 ] || fail "/p abc showed a window"
  echo "ok /p with a handle that is not a window ends without a window"
}

# --- the properties dialog ---------------------------------------------------------------

dialog_title="Orbelia Screensaver"

# open_dialog ARGS...: starts the saver with ARGS, waits for its dialog and gives it the
# keyboard; the X window goes into $dialog_window and the probe's report into $dialog_info.
open_dialog() {
  local try
  start_saver "$@"
  dialog_window=$(wait_window "$saver_pid" 30) || fail "$* showed no window within 30 s"
  for try in $(seq 0 49); do
    dialog_info=$(probe dialog "$dialog_title") && break
    sleep 0.1
  done
  expect_line "$dialog_info" "found=1" "$* opens the dialog"
  xdotool windowactivate --sync "$dialog_window" 2>/dev/null || true
}

# expect_dialog_controls INFO: the controls, their captions, the slider and the default button.
expect_dialog_controls() {
  local line
  expect_line "$1" "client=313x223" "the client area is 313 x 223 at 96 DPI"
  for line in "child class=Button text=OK" "child class=Button text=Cancel" \
    "child class=SysTabControl32 text=" "child class=Button text=Show Constellations" \
    "child class=Static text=Camera focal length:" "child class=msctls_trackbar32 text=" \
    "child class=OrbeliaScrollText text=" "default button text=OK" \
    "trackbar ticks-below=1 tabstop=1"; do
    expect_line "$1" "$line" "the dialog has '$line'"
  done
}

# close_dialog HOW SECONDS: ends the dialog by a key (Escape, Return) or by its close box,
# and expects the program to end within SECONDS.
close_dialog() {
  case $1 in
    # The window manager turns Alt+F4 into the close request the close box sends.
    closebox) xdotool key alt+F4 ;;
    *) xdotool key "$1" ;;
  esac
  wait_exit "$saver_pid" "$2" || fail "$1 did not end the properties mode within $2 s"
  echo "ok $1 ends the properties mode"
}

# show_about: Tab from OK to Cancel to the tab control, Right to the About page.
show_about() {
  xdotool key Tab Tab Right
  sleep 1.5
}

case_dialog_controls() {
  reg delete "$settings_key" /f >/dev/null || true
  open_dialog /c
  expect_dialog_controls "$dialog_info"
  expect_line "$dialog_info" "owner=0" "/c alone gives an ownerless dialog"
  expect_line "$dialog_info" "trackbar min=30 max=70 pos=50" "the slider runs 30..70 at 50"
  expect_line "$dialog_info" "checkbox text=Show Constellations checked=1" "the box is ticked"
  sleep 1
  alive "$saver_pid" || fail "/c ended while the dialog was up"
  close_dialog Escape 10
  reg query "$settings_key" >/dev/null 2>&1 && fail "Esc stored settings"
  echo "ok Esc stores nothing"
}

case_dialog_owned() {
  local host_pid owner try
  reg delete "$settings_key" /f >/dev/null || true
  "$wine64" "$ORBELIA_PROBE" host 60 >host.out 2>/dev/null &
  host_pid=$!
  started_pids+=("$host_pid")
  for try in $(seq 0 99); do
    owner=$(head -n 1 host.out 2>/dev/null | tr -d '\r')
    [ -n "$owner" ] && break
    sleep 0.1
  done
  [ -n "$owner" ] || fail "the stand-in for the display settings showed no window"
  open_dialog "/c:$owner"
  expect_dialog_controls "$dialog_info"
  expect_line "$dialog_info" "owner=$owner" "/c:$owner makes that window the dialog's owner"
  expect_line "$dialog_info" "owner-enabled=0" "the owner is disabled while the dialog is up"
  close_dialog Return 10
  # Enter presses OK: the values shown are stored, and nothing else.
  local values
  values=$(reg query "$settings_key") || fail "OK stored nothing"
  expect_value "$values" FocalLength REG_BINARY 0000000000004940
  expect_value "$values" SpareFlag REG_DWORD 0x1
  ! grep -q HookKeyboard <<<"$values" || fail "OK wrote a value the dialog does not show"
  echo "ok OK stores only the dialog's two values"
}

case_dialog_bad_owner() {
  local argument
  for argument in /c:0 /c:12345 /c:abc /c:-1 /c:99999999999999999999 "/c:" "/C:4x"; do
    open_dialog "$argument"
    expect_line "$dialog_info" "owner=0" "$argument gives the ownerless dialog"
    close_dialog Escape 10
  done
}

case_dialog_about_scrolls() {
  local changed start stat0 stat1 ticks server0 server1 server_pid seconds=5
  open_dialog /c
  import -window "$dialog_window" configuration.png
  show_about
  import -window "$dialog_window" about-1.png
  sleep 0.5
  import -window "$dialog_window" about-2.png
  changed=$(compare -metric AE about-1.png about-2.png null: 2>&1 || true)
  echo "figure: $ORBELIA_ARCH pixels changed by the scroller in 0.5 s: $changed"
  [ "${changed%%.*}" -gt 0 ] 2>/dev/null || fail "the About page did not change between two screenshots"
  echo "ok the credits scroll on the About page"
  # Processor use while scrolling: the saver's and the Wine server's CPU time over 5 s.
  server_pid=$(pgrep -n -x wineserver || true)
  stat0=$(awk '{print $14 + $15}' "/proc/$saver_pid/stat")
  server0=$( [ -n "$server_pid" ] && awk '{print $14 + $15}' "/proc/$server_pid/stat" || echo 0)
  sleep $seconds
  stat1=$(awk '{print $14 + $15}' "/proc/$saver_pid/stat")
  server1=$( [ -n "$server_pid" ] && awk '{print $14 + $15}' "/proc/$server_pid/stat" || echo 0)
  ticks=$(getconf CLK_TCK)
  echo "figure: $ORBELIA_ARCH About page scrolling, CPU of one core: Orbelia.scr $(((stat1 - stat0) * 100 / (ticks * seconds)))%, wineserver $(((server1 - server0) * 100 / (ticks * seconds)))%"
  import -window "$dialog_window" about-3.png
  changed=$(compare -metric AE about-2.png about-3.png null: 2>&1 || true)
  [ "${changed%%.*}" -gt 0 ] 2>/dev/null || fail "the scroller stopped moving"
  # Esc while scrolling: the dialog goes after at most one more frame.
  start=$(now_ms)
  xdotool key Escape
  while [ -n "$(visible_window "$saver_pid")" ] && [ $(($(now_ms) - start)) -lt 5000 ]; do
    sleep 0.02
  done
  echo "figure: $ORBELIA_ARCH Esc while scrolling to the dialog gone: $(($(now_ms) - start)) ms"
  [ -z "$(visible_window "$saver_pid")" ] || fail "Esc while scrolling left the dialog up"
  [ $(($(now_ms) - start)) -le 1000 ] || fail "the dialog took more than a second to go"
  wait_exit "$saver_pid" 10 || fail "Esc while scrolling did not end the program"
  echo "figure: $ORBELIA_ARCH Esc while scrolling to the program's end: $(($(now_ms) - start)) ms"
  echo "ok Esc while scrolling ends the program"
}

case_dialog_ok_stores() {
  local values
  reg delete "$settings_key" /f >/dev/null || true
  # 42.4 as a little-endian double; the HUD flag is not the dialog's and must stay 0.
  reg add "$settings_key" /v FocalLength /t REG_BINARY /d 3333333333334540 /f >/dev/null
  reg add "$settings_key" /v ShowHud /t REG_DWORD /d 0 /f >/dev/null
  open_dialog /c
  expect_line "$dialog_info" "trackbar min=30 max=70 pos=42" "a stored 42.4 shows as 42"
  # Tab to the check box and clear it, Tab to the slider, Home (30), five steps right (35).
  xdotool key Tab Tab Tab space Tab Home Right Right Right Right Right
  sleep 0.5
  dialog_info=$(probe dialog "$dialog_title")
  expect_line "$dialog_info" "trackbar min=30 max=70 pos=35" "the slider moved to 35"
  expect_line "$dialog_info" "checkbox text=Show Constellations checked=0" "the box is cleared"
  close_dialog Return 10
  values=$(reg query "$settings_key") || fail "the settings key is gone"
  echo "$values" | sed 's/^/   | /'
  expect_value "$values" FocalLength REG_BINARY 0000000000804140
  expect_value "$values" SpareFlag REG_DWORD 0x0
  expect_value "$values" ShowHud REG_DWORD 0x0
  # The next saver run reads both and, at its close, writes back what it used.
  reg delete "$settings_key" /v ShowHud /f >/dev/null
  xdotool mousemove 5 5
  start_saver /s
  wait_window "$saver_pid" 30 >/dev/null || fail "/s mapped no window within 30 s"
  sleep 1
  screenshot saver-after-ok.png
  end_by_pointer "$saver_pid"
  values=$(reg query "$settings_key") || fail "the settings key is gone"
  check_settings "$values" 0000000000804140 0x1 0x1 0x0
  echo "ok the next saver run used focal length 35 with the figures off"
}

case_dialog_display_page() {
  local values line
  reg delete "$settings_key" /f >/dev/null || true
  cleanups+=("reg delete '$settings_key' /f")
  reg add "$settings_key" /v ShowTime /t REG_DWORD /d 1 /f >/dev/null
  open_dialog /c
  for line in "child class=ComboBox text=" "child class=Button text=Move the text slowly" \
    "child class=Button text=Show the time" "child class=Static text=Frame rate:" \
    "child class=Static text=Show on:"; do
    expect_line "$dialog_info" "$line" "the Display page has '$line'"
  done
  # Tab from OK to Cancel to the tab control, Right twice to the Display page; Tab to the
  # frame-rate list and its last choice (15), Tab to the moving text and tick it, Tab past the
  # clock (ticked as stored), Tab to the monitor list and its last choice (the primary only).
  xdotool key Tab Tab Right Right
  sleep 0.5
  xdotool key Tab End Tab space Tab Tab End
  sleep 0.5
  screenshot dialog-display.png
  close_dialog Return 10
  values=$(reg query "$settings_key") || fail "OK stored nothing"
  echo "$values" | sed 's/^/   | /'
  expect_value "$values" FrameRate REG_DWORD 0xf
  expect_value "$values" MoveText REG_DWORD 0x1
  expect_value "$values" ShowTime REG_DWORD 0x1
  expect_value "$values" ShowOn REG_DWORD 0x1
}

case_dialog_cancel_stores_nothing() {
  local before after how
  reg delete "$settings_key" /f >/dev/null || true
  reg add "$settings_key" /v FocalLength /t REG_BINARY /d 0000000000004440 /f >/dev/null
  reg add "$settings_key" /v SpareFlag /t REG_DWORD /d 1 /f >/dev/null
  before=$(reg query "$settings_key")
  for how in cancel Escape closebox; do
    open_dialog /c
    xdotool key Tab Tab Tab space Tab End
    sleep 0.3
    case $how in
      # From the slider, Tab goes to the Real sky box, round to OK and on to Cancel.
      cancel)
        xdotool key Tab Tab Tab space
        wait_exit "$saver_pid" 10 || fail "Cancel did not end the properties mode"
        echo "ok Cancel ends the properties mode"
        ;;
      closebox)
        # While the About page scrolls.
        xdotool key shift+Tab shift+Tab Right
        sleep 1
        close_dialog closebox 10
        ;;
      *) close_dialog "$how" 10 ;;
    esac
    after=$(reg query "$settings_key")
    [ "$after" = "$before" ] || fail "$how changed the stored settings"
    echo "ok $how stores nothing"
  done
}

case_change_password() {
  start_saver /a 0
  wait_exit "$saver_pid" 15 || fail "/a is still running after 15 s"
  [ $mapped_before_exit -eq 0 ] || fail "/a showed a window of its own"
  echo "ok /a ends without a window of its own"
}

# --- monitors and DPI ------------------------------------------------------------------

# restart_wine: ends the prefix's server, so that the next program starts Wine afresh on the
# current DISPLAY and reads the display settings again.
restart_wine() {
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w >/dev/null 2>&1 || true
}

# sun_run IMAGE X Y AXIS: length in pixels of the run of Sun-coloured pixels (orange: red well
# over blue) through (X, Y) along AXIS (x or y); 0 when (X, Y) is not on the Sun.
sun_run() {
  local image=$1 x=$2 y=$3 axis=$4 crop at
  if [ "$axis" = x ]; then crop="4000x1+0+$y"; at=$x; else crop="1x4000+$x+0"; at=$y; fi
  convert "$image" -crop "$crop" +repage -depth 8 txt:- | awk -F'[(),: ]+' -v axis="$axis" -v at="$at" '
    NR > 1 { i = (axis == "x") ? $1 : $2; sun[i] = ($3 > 120 && $3 > $5 + 60) }
    END {
      if (!sun[at]) { print 0; exit }
      lo = at; while (sun[lo - 1]) lo--
      hi = at; while (sun[hi + 1]) hi++
      print hi - lo + 1
    }'
}

# white_text_height IMAGE W H: rows from the first to the last with at least four pure white
# pixels in the top-left W x H of IMAGE: the HUD's two lines of text. The panel over the sky is
# grey; a star or a constellation line crossing the area has fewer white pixels to a row.
white_text_height() {
  convert "$1" -crop "$2x$3+0+0" +repage -depth 8 txt:- | awk -F'[(),: ]+' '
    NR > 1 && $3 == 255 && $4 == 255 && $5 == 255 { white[$2]++ }
    END {
      for (y in white) if (white[y] >= 4) {
        if (first == "" || y + 0 < first) first = y + 0
        if (last == "" || y + 0 > last) last = y + 0
      }
      print (first == "" ? 0 : last - first + 1)
    }'
}

# start_two_heads: a two-monitor X server of this case's own becomes its display. At the end it
# stops, and the shared display comes back for whatever Wine runs after it (a cleanup, the next
# case): a Wine desktop started on the stopped server leaves later windows without a driver.
shared_display=
start_two_heads() {
  # shellcheck source=../../../scripts/lib/session.sh
  . "$(dirname "$0")/../../../scripts/lib/session.sh"
  shared_display=$DISPLAY
  cleanups+=("stop_two_heads")
  restart_wine
  session_start_two_heads "$PWD/two-heads" || skip "no two-monitor X server here (Xorg with the dummy driver, as root)"
}

stop_two_heads() {
  session_stop
  export DISPLAY=$shared_display
}

case_two_monitors() {
  local window info deadline run_x run_y name cx cy
  start_two_heads
  # The stored settings as on a first run: the Sun's size below is at the default focal length.
  reg delete "$settings_key" /f >/dev/null 2>&1 || true
  note "two heads on $DISPLAY"
  info=$(probe monitors)
  echo "$info" | sed 's/^/   | /'
  expect_line "$info" "monitors=2" "Wine reports two monitors"
  expect_line "$info" "monitor=0,0,1024,768 primary=1" "the primary is 1024x768 at the left"
  expect_line "$info" "monitor=1024,0,1824,600 primary=0" "the second is 800x600 to its right"

  xdotool mousemove 5 5
  start_saver /s
  window=$(wait_window "$saver_pid" 60) || fail "/s mapped no window within 60 s"
  info=$(probe window "$form_class")
  expect_line "$info" "rect=0,0,1824,768" "the saver's window covers both monitors"
  expect_line "$info" "topmost=1" "it is topmost"
  expect_line "$info" "cursor-showing=0" "the pointer is hidden"
  # The Sun, self-lit and without rings, is round from every side: once the camera is near,
  # each monitor shows it at its centre as wide as high.
  send_to_target "$window" 0 Sun 10
  echo "ok the key 0 sends the camera to the Sun"
  # Each monitor must show it near (at least 120 px across) and round within a few pixels at
  # its centre: a picture stretched to the window would be 1.8 times too wide.
  local seen_primary=0 seen_second=0 last=
  deadline=$(($(now_ms) + 120000))
  while [ $seen_primary -eq 0 ] || [ $seen_second -eq 0 ]; do
    [ "$(now_ms)" -lt $deadline ] ||
      fail "no round Sun near the centre of each monitor within 120 s (last:$last; see two-heads.png)"
    alive "$saver_pid" || fail "the saver ended by itself"
    # After a while at the Sun the tour moves on: send it back whenever it has.
    case "$(xdotool getwindowname "$window")" in
      *" Target: Sun Distance: "*) ;;
      *) xdotool key 0 ;;
    esac
    screenshot two-heads.png
    last=
    for name in primary:512:384 second:1424:300; do
      IFS=: read -r name cx cy <<<"$name"
      run_x=$(sun_run two-heads.png "$cx" "$cy" x)
      run_y=$(sun_run two-heads.png "$cx" "$cy" y)
      last="$last $name ${run_x}x${run_y}"
      [ "$run_x" -ge 120 ] && [ $((run_x - run_y)) -le 4 ] && [ $((run_y - run_x)) -le 4 ] || continue
      if [ "$name" = primary ] && [ $seen_primary -eq 0 ]; then
        seen_primary=1
      elif [ "$name" = second ] && [ $seen_second -eq 0 ]; then
        seen_second=1
      else
        continue
      fi
      echo "figure: $ORBELIA_ARCH Sun on the $name monitor: $run_x px wide, $run_y px high"
      echo "ok a round Sun at the centre of the $name monitor"
    done
    sleep 1
  done
  # Moving the pointer on the second monitor only ends the saver as on one monitor.
  xdotool mousemove 1500 300
  wait_exit "$saver_pid" 15 || fail "moving the pointer on the second monitor did not end the saver within 15 s"
  echo "ok moving the pointer on the second monitor ends the saver"
}

# brightest IMAGE WxH+X+Y: the brightest channel value (0 to 65535) in that part of the image.
brightest() { convert "$1" -crop "$2" +repage -format '%[max]' info: 2>/dev/null; }

case_two_monitors_primary_only() {
  local window primary second
  start_two_heads
  cleanups+=("reg delete '$settings_key' /f")
  reg delete "$settings_key" /f >/dev/null 2>&1 || true
  reg add "$settings_key" /v ShowOn /t REG_DWORD /d 1 /f >/dev/null
  xdotool mousemove 5 5
  start_saver /s
  window=$(wait_window "$saver_pid" 60) || fail "/s mapped no window within 60 s"
  expect_line "$(probe window "$form_class")" "rect=0,0,1824,768" "the saver's window covers both monitors"
  # The HUD is written a second after showing; the sky and the panel are drawn from the first
  # frame.
  sleep 3
  screenshot primary-only.png
  primary=$(brightest primary-only.png 1024x768+0+0)
  second=$(brightest primary-only.png 800x600+1024+0)
  echo "figure: $ORBELIA_ARCH primary only: brightest value on the primary $primary, on the second $second (of 65535)"
  [ "${primary:-0}" -gt 20000 ] || fail "the primary monitor shows no scene (brightest $primary; see primary-only.png)"
  echo "ok the primary monitor shows the scene"
  [ "${second:-1}" = 0 ] || fail "the second monitor is not black (brightest $second; see primary-only.png)"
  echo "ok the second monitor stays black"
  end_by_pointer "$saver_pid"
  expect_value "$(reg query "$settings_key")" ShowOn REG_DWORD 0x1
}

# hud_height_at DPI: runs the saver with the display at DPI; sets hud_height to the height of
# the HUD's text.
hud_height=0
hud_height_at() {
  local dpi=$1
  reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  restart_wine
  xdotool mousemove 5 5
  start_saver /s
  wait_window "$saver_pid" 60 >/dev/null || fail "/s at $dpi DPI mapped no window within 60 s"
  # The HUD texts are written by the first tick of the HUD timer, a second after showing.
  sleep 3
  screenshot "hud-$dpi.png"
  # The first eight characters of both lines ("Target: ", "Distance"), at this DPI's scale.
  hud_height=$(white_text_height "hud-$dpi.png" $((70 * dpi / 96)) $((40 * dpi / 96)))
  end_by_pointer "$saver_pid"
}

case_hud_at_192_dpi() {
  local previous h96 h192
  previous=$(reg_value "$desktop_key" LogPixels || true)
  if [ -n "$previous" ]; then
    cleanups+=("reg add '$desktop_key' /v LogPixels /t REG_DWORD /d $((${previous#* })) /f" "restart_wine")
  else
    cleanups+=("reg delete '$desktop_key' /v LogPixels /f" "restart_wine")
  fi
  hud_height_at 96
  h96=$hud_height
  hud_height_at 192
  h192=$hud_height
  echo "figure: $ORBELIA_ARCH HUD text height: $h96 px at 96 DPI, $h192 px at 192 DPI"
  [ "$h96" -ge 15 ] || fail "no HUD text found at 96 DPI (see hud-96.png)"
  # Twice as tall, give or take what hinting rounds at each size: a pixel is 5 % at 96 DPI.
  [ $((h192 * 10)) -ge $((h96 * 18)) ] && [ $((h192 * 10)) -le $((h96 * 23)) ] ||
    fail "the HUD text is $h192 px high at 192 DPI against $h96 px at 96 (see hud-*.png)"
  echo "ok the HUD text is twice as tall at 192 DPI"
}

# Cases kept in files of their own beside this one (cases_*.sh) use the helpers above.
for cases_file in "$(dirname "$0")"/cases_*.sh; do
  # shellcheck source=/dev/null
  . "$cases_file"
done

"case_$case_name"
