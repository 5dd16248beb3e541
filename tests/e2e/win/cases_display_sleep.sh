# shellcheck shell=bash
# The saver while the console display is off: sourced by wine_case.sh, whose helpers it uses.

# caption_rate WINDOW: the frame rate the status caption showed at its last once-a-second
# update; empty before the first.
caption_rate() {
  xdotool getwindowname "$1" 2>/dev/null | awk '/ FPS/ { print $1 }'
}

# processor_share PID SECONDS: the process's user and system time over SECONDS, in percent of
# one core.
processor_share() {
  local ticks0 ticks1 start end
  ticks0=$(awk '{print $14 + $15}' "/proc/$1/stat")
  start=$(date +%s.%N)
  sleep "$2"
  ticks1=$(awk '{print $14 + $15}' "/proc/$1/stat")
  end=$(date +%s.%N)
  awk -v t0="$ticks0" -v t1="$ticks1" -v hz="$(getconf CLK_TCK)" -v s0="$start" -v s1="$end" \
    'BEGIN { printf "%.2f", 100 * (t1 - t0) / hz / (s1 - s0) }'
}

# tell_display STATE: the saver's process hears from inside that the display went off or on.
tell_display() {
  local output
  output=$("$loader" "$ORBELIA_HELPERS/display-power.exe" \
    "$(windows_path "$ORBELIA_HELPERS/display-$1.dll")" 2>/dev/null | tr -d '\r') ||
    fail "display-power.exe could not load display-$1.dll into the saver: $output"
}

case_display_sleep() {
  local window rate drawing resting deadline woken
  xdotool mousemove 5 5
  start_saver /s
  window=$(wait_window "$saver_pid" 30) || fail "/s mapped no window within 30 s"
  deadline=$(($(now_ms) + 15000))
  until awk -v r="$(caption_rate "$window")" 'BEGIN { exit !(r > 0) }'; do
    [ "$(now_ms)" -lt $deadline ] || fail "the caption never showed frames being drawn"
    sleep 0.2
  done
  # What the figure below is held against: drawing on this machine's GL costs plenty.
  drawing=$(processor_share "$saver_pid" 3)
  awk -v s="$drawing" 'BEGIN { exit !(s > 2) }' ||
    fail "drawing took only $drawing % of a core: the figure below would prove nothing"

  tell_display off
  sleep 1.5
  resting=$(processor_share "$saver_pid" 10)
  echo "figure: $ORBELIA_ARCH processor share: $drawing % drawing, $resting % with the display off"
  awk -v s="$resting" 'BEGIN { exit !(s < 1) }' ||
    fail "with the display off the saver took $resting % of a core"
  echo "ok with the display off the saver takes under 1 % of a core"
  rate=$(caption_rate "$window")
  [ "$rate" = "0.0" ] || fail "frames were drawn with the display off: the caption shows $rate FPS"
  echo "ok no frames are drawn with the display off"
  alive "$saver_pid" || fail "the saver ended while the display was off"

  tell_display on
  woken=$(now_ms)
  # The caption counts frames once a second: a frame drawn soon after the display came on
  # shows at the next count, at most a second away.
  until awk -v r="$(caption_rate "$window")" 'BEGIN { exit !(r > 0) }'; do
    [ $(($(now_ms) - woken)) -lt 2200 ] || fail "no frames within 2.2 s of the display coming on"
    sleep 0.05
  done
  echo "figure: $ORBELIA_ARCH frames shown in the caption $(($(now_ms) - woken)) ms after the display came on"
  echo "ok frames are drawn again once the display is on"
  end_by_pointer "$saver_pid"
}
