# Sourced by the scripts: a private X display (Xvfb + openbox) and a fresh Wine prefix
# under the build tree, stopped again by session_stop even when a test fails.
# shellcheck shell=bash

session_pids=()

# session_start_server SERVER ARGS...: starts an X server that chooses a free display itself
# (-displayfd: no race with another session choosing at the same moment), waits until it
# answers and exports DISPLAY; 1 if it does not start within 10 s.
session_start_server() {
  local number pid
  number=$(mktemp)
  "$@" -displayfd 3 3>"$number" >/dev/null 2>&1 &
  pid=$!
  session_pids+=("$pid")
  # The server writes the number and a newline once it accepts connections.
  for _ in $(seq 1 100); do
    if [ "$(wc -l <"$number")" -ge 1 ]; then
      export DISPLAY=":$(head -n 1 "$number")"
      rm -f "$number"
      session_wait_for_server
      return
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number"
  return 1
}

# session_wait_for_server: waits up to 10 s for the X server on $DISPLAY to answer; 1 if not.
session_wait_for_server() {
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# session_start_display [WxHxD]: starts Xvfb and a window manager, exports DISPLAY.
session_start_display() {
  local geometry=${1:-1024x768x24}
  session_start_server Xvfb -screen 0 "$geometry" -nolisten tcp -noreset ||
    { echo "session: Xvfb did not start" >&2; return 1; }
  # Without a window manager Wine windows never take the keyboard focus.
  openbox >/dev/null 2>&1 &
  session_pids+=($!)
}

# session_start_two_heads DIR [PRIMARY SECOND]: starts Xorg with the dummy video driver and two
# monitors side by side, a primary at the left (default 1024x768) and a second one to its right
# (default 800x600), from a configuration written under DIR; exports DISPLAY. No window
# manager: keys go to the window under the pointer. Xorg needs root (or a setuid wrapper);
# returns 1 when it cannot start.
session_start_two_heads() {
  local dir=$1 primary=${2:-1024x768} second=${3:-800x600}
  # The framebuffer holds both heads, and no less than the 2048x1024 the defaults have always had.
  local width=$((${primary%x*} + ${second%x*})) height=$((${primary#*x}))
  [ "${second#*x}" -gt "$height" ] && height=${second#*x}
  [ "$width" -lt 2048 ] && width=2048
  [ "$height" -lt 1024 ] && height=1024
  if ! command -v Xorg >/dev/null || [ ! -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
    ! command -v xrandr >/dev/null; then
    echo "session: Xorg, its dummy driver or xrandr is missing" >&2
    return 1
  fi
  mkdir -p "$dir/xorg.conf.d"
  printf '%s\n' \
    'Section "Device"' '  Identifier "dummy"' '  Driver "dummy"' '  VideoRam 65536' 'EndSection' \
    'Section "Monitor"' '  Identifier "monitor"' '  HorizSync 5.0-1000.0' \
    '  VertRefresh 5.0-200.0' 'EndSection' \
    'Section "Screen"' '  Identifier "screen"' '  Device "dummy"' '  Monitor "monitor"' \
    '  DefaultDepth 24' '  SubSection "Display"' '    Depth 24' "    Virtual $width $height" \
    '  EndSubSection' 'EndSection' >"$dir/xorg.conf"
  if ! session_start_server Xorg -config "$dir/xorg.conf" -configdir "$dir/xorg.conf.d" \
    -logfile "$dir/Xorg.log" -nolisten tcp -noreset; then
    echo "session: Xorg did not start (see $dir/Xorg.log)" >&2
    return 1
  fi
  # The dummy driver offers outputs DUMMY0..15: the second gets a mode and goes to the right.
  if ! xrandr --addmode DUMMY1 "$second" ||
    ! xrandr --output DUMMY0 --mode "$primary" --pos 0x0 --primary \
      --output DUMMY1 --mode "$second" --pos "${primary%x*}x0"; then
    echo "session: could not arrange two heads on $DISPLAY" >&2
    return 1
  fi
  # A full query makes the driver probe its outputs again; clients that read only the current
  # configuration (Wine does) see the second head from then on.
  xrandr --query >/dev/null
}

# session_wine64_loader: the 64-bit Wine loader. /usr/bin/wine prefers the 32-bit loader
# whenever wine32 is installed, and that one cannot run where the kernel refuses i386 code.
session_wine64_loader() {
  local candidate
  for candidate in /usr/lib/wine/wine64 "$(command -v wine64 2>/dev/null)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
      echo "$candidate"
      return 0
    fi
  done
  return 1
}

# session_start_wine DIR: boots a fresh 64-bit prefix (which runs 32-bit programs too
# where the machine can execute them). Exports WINEPREFIX and WINELOADER.
session_start_wine() {
  local loader
  loader=$(session_wine64_loader) || { echo "session: no 64-bit Wine loader" >&2; return 1; }
  export WINEPREFIX=$1
  export WINELOADER=$loader
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  "$WINELOADER" wineboot -i >/dev/null 2>&1 || { echo "session: wineboot failed" >&2; return 1; }
  session_wineserver -w >/dev/null 2>&1 || true
}

# session_wineserver ARGS: the wineserver that belongs to the loader in use.
session_wineserver() {
  local server=/usr/lib/wine/wineserver
  [ -x "$server" ] || server=wineserver
  "$server" "$@"
}

session_stop() {
  # Wait for the prefix's server to be gone: a program started while it is still going down
  # meets a dying server and ends at once, without a word.
  if [ -n "${WINEPREFIX:-}" ] && [ -d "${WINEPREFIX}" ]; then
    session_wineserver -k >/dev/null 2>&1 || true
    session_wineserver -w >/dev/null 2>&1 || true
  fi
  local pid
  for pid in "${session_pids[@]}"; do
    kill "$pid" >/dev/null 2>&1 || true
  done
  for pid in "${session_pids[@]}"; do
    wait "$pid" >/dev/null 2>&1 || true
  done
  session_pids=()
}
