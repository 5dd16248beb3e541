#!/usr/bin/env bash
# The 32-bit Orbelia.scr where this machine's kernel refuses 32-bit code: a short smoke of the modes
# that draw nothing (the change-password mode, a second instance refused by the mutex, the
# properties mode opening and closing), run through qemu-user (Debian's qemu-user-static) that is
# registered with binfmt_misc for i386 programs only while the smoke runs. Its Wine prefix is its
# own, kept under build/ for the next run: booting one takes minutes, as its 32-bit half is set up
# under emulation too. Where 32-bit code runs natively, the 32-bit Wine suite has run in full and
# this is skipped. Needs an X display (DISPLAY), the win32 and native builds and root (for
# binfmt_misc); CTest runs it alone, as no other program may meet the registration. Exit 0 passed, 1
# failed, 77 skipped (not needed, or not root). Every process it starts is gone at exit.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
scr=$root/build/win32/Orbelia.scr
probe=$root/build/native/tests/e2e/win/win64/win-probe.exe
loader32=/usr/lib/wine/wine
wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
binfmt=/proc/sys/fs/binfmt_misc
# Its own name, so that it never removes a registration that is not its own.
entry=orbelia-smoke32-$$
# Under emulation a Wine process that draws nothing takes 1.5 to 4 minutes on these machines.
limit_s=600

say() { echo "smoke32: $*"; }
fail() {
  say "FAIL: $*"
  exit 1
}
now_s() { date +%s; }

if "$loader32" --version >/dev/null 2>&1; then
  say "skipped: 32-bit Wine runs natively here, so the 32-bit Wine suite runs in full"
  exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
  say "skipped: registering qemu with binfmt_misc takes root (scripts/test as root runs it)"
  exit 77
fi
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY; run it through scripts/test"
[ -f "$scr" ] || fail "$scr is missing; build the win32 preset"
[ -f "$probe" ] || fail "$probe is missing; build the native preset"
qemu=$(command -v qemu-i386-static) || fail "no qemu-i386-static; scripts/setup installs qemu-user-static"
if [ ! -e "$binfmt/register" ]; then
  mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
    fail "binfmt_misc cannot be mounted here (it takes root)"
fi

pids=()
registered=0
unregister() {
  if [ $registered -eq 1 ] && [ -e "$binfmt/$entry" ]; then
    echo -1 >"$binfmt/$entry"
    say "note: $entry removed from binfmt_misc; i386 programs are refused again"
  fi
  registered=0
}
at_exit() {
  local status=$? pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$wineserver" -k >/dev/null 2>&1 || true
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  unregister
  exit $status
}
trap at_exit EXIT

export WINEPREFIX=$root/build/wineprefix-smoke32
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINELOADER=$wine64

# i386 ELF executables and shared objects, as qemu's own binfmt table describes them; F opens
# the interpreter now, so that it is found whatever the program's root.
printf ':%s:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:%s:F' \
  "$entry" "$qemu" >"$binfmt/register" || fail "cannot register qemu with binfmt_misc (it takes root)"
registered=1
all_start=$(now_s)
say "note: this kernel refuses 32-bit programs: $entry runs them through $qemu until the smoke ends"
"$loader32" --version >/dev/null 2>&1 || fail "32-bit Wine does not start even under qemu"

# A prefix of its own whose 32-bit half (syswow64) has been set up, which only a boot with
# 32-bit programs running can do.
if [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
  boot_start=$(now_s)
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  "$wine64" wineboot -i >/dev/null 2>&1 || fail "wineboot failed for $WINEPREFIX"
  "$wineserver" -w >/dev/null 2>&1 || true
  [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ] ||
    fail "wineboot set up no 32-bit system folder in $WINEPREFIX"
  say "figure: booting the 32-bit prefix under emulation took $(($(now_s) - boot_start)) s"
fi
work=$WINEPREFIX/smoke
rm -rf "$work"
mkdir -p "$work"

start=$(now_s)

# run32 NAME ARGS...: starts the 32-bit saver in the background; its PID goes into $run_pid.
run32() {
  local name=$1
  shift
  "$loader32" "$scr" "$@" >"$work/$name.log" 2>&1 &
  run_pid=$!
  pids+=("$run_pid")
}

# window_of PID: the first viewable X window of that process, if any.
window_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1 || true; }

# wait_gone PID SECONDS WHAT: waits for the process's end; fails if it showed a window.
wait_gone() {
  local pid=$1 deadline=$(($(now_s) + $2))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$(now_s)" -lt $deadline ] || fail "$3 is still running after $2 s"
    [ -z "$(window_of "$pid")" ] || fail "$3 showed a window"
    sleep 0.5
  done
  wait "$pid" || fail "$3 ended with exit code $?"
}

# The three at once: each is one emulated process, and the machine has cores to share.
# A running saver holds the mutex; a native helper stands in for it, as the saver would
# not draw its first frame under emulation.
"$wine64" "$probe" hold-mutex "Orbelia::ScreenSaver" $((limit_s + 60)) >"$work/holder.log" 2>&1 &
holder=$!
pids+=("$holder")
deadline=$(($(now_s) + 60))
until grep -q '^held=1' "$work/holder.log" 2>/dev/null; do
  kill -0 "$holder" 2>/dev/null || fail "the helper could not take the saver's mutex"
  [ "$(now_s)" -lt $deadline ] || fail "the helper did not take the saver's mutex within 60 s"
  sleep 0.2
done
run32 second-instance /s
second=$run_pid
run32 change-password /a 0
password=$run_pid
run32 properties /c
properties=$run_pid

# Properties: the dialog opens; Escape closes it, and the program ends.
deadline=$(($(now_s) + limit_s))
window=
until [ -n "$window" ]; do
  kill -0 "$properties" 2>/dev/null || fail "/c ended without showing its dialog"
  [ "$(now_s)" -lt $deadline ] || fail "/c showed no window within $limit_s s"
  sleep 1
  window=$(window_of "$properties")
done
[ "$(xdotool getwindowname "$window")" = "Orbelia Screensaver" ] ||
  fail "/c showed '$(xdotool getwindowname "$window")', not the properties dialog"
say "ok /c opened the properties dialog after $(($(now_s) - start)) s"
# Wine takes only keys that reach the focused window, and an emulated dialog may take its time
# to get the focus: Escape again until it is gone.
deadline=$(($(now_s) + limit_s))
while kill -0 "$properties" 2>/dev/null; do
  [ "$(now_s)" -lt $deadline ] || fail "/c did not end within $limit_s s of closing its dialog"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key Escape 2>/dev/null || true
  sleep 3
done
wait "$properties" || fail "/c ended with exit code $?"
say "ok /c closed and ended after $(($(now_s) - start)) s"

wait_gone "$second" "$limit_s" "a second /s"
say "ok a second /s was refused by the mutex and ended without a window"
wait_gone "$password" "$limit_s" "/a 0"
say "ok /a 0 ended without a window of its own"
say "figure: the three modes under emulation took $(($(now_s) - start)) s"
say "figure: the 32-bit smoke took $(($(now_s) - all_start)) s in all"
