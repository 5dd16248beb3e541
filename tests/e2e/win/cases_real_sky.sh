# The real sky under Wine: its check box on the properties dialog, the value OK stores, and
# the saver's caption showing the simulated moment as a calendar date in UTC.
# shellcheck shell=bash

case_real_sky() {
  local values caption window mapped today tomorrow
  reg delete "$settings_key" /f >/dev/null || true
  open_dialog /c
  expect_line "$dialog_info" "child class=Button text=Real sky" "the dialog has the real sky's box"
  expect_line "$dialog_info" "checkbox text=Real sky checked=0" "it is off on a first run"
  # From OK: Cancel, the tab control, the figures' box, the slider, then the real sky's box.
  xdotool key Tab Tab Tab Tab Tab space
  sleep 0.5
  dialog_info=$(probe dialog "$dialog_title")
  expect_line "$dialog_info" "checkbox text=Real sky checked=1" "space ticks it"
  expect_line "$dialog_info" "checkbox text=Show Constellations checked=1" "the figures' box is untouched"
  close_dialog Return 10
  values=$(reg query "$settings_key") || fail "OK stored nothing"
  expect_value "$values" RealSky REG_DWORD 0x1

  # The saver starts its clock now: the caption shows today's date (or, an hour a second
  # later, tomorrow's) where the counted one stood.
  today=$(date -u +%Y-%m-%d)
  tomorrow=$(date -u -d tomorrow +%Y-%m-%d)
  xdotool mousemove 5 5
  start_saver /s
  window=$(wait_window "$saver_pid" 30) || fail "/s mapped no window within 30 s"
  mapped=$(now_ms)
  while [ $(($(now_ms) - mapped)) -lt 2500 ]; do sleep 0.1; done
  caption=$(xdotool getwindowname "$window")
  echo "figure: $ORBELIA_ARCH real-sky caption 2.5 s after mapping: $caption"
  [[ "$caption" =~ "  Time: "($today|$tomorrow)" "[0-2][0-9]:[0-5][0-9]" UTC Target: " ]] ||
    fail "the caption does not show today's date in UTC: $caption"
  echo "ok the caption shows the calendar date in UTC"
  screenshot real-sky.png
  end_by_pointer "$saver_pid"
  values=$(reg query "$settings_key") || fail "the settings key is gone"
  expect_value "$values" RealSky REG_DWORD 0x1
}
