# The fuzz targets, one per parser of outside input; each has its seeds in corpus/<name>/.
# Read by fuzz/CMakeLists.txt (which builds them) and tests/ (which runs them).
set(ORBELIA_FUZZ_TARGETS
  fuzz_win32_command_line
  fuzz_mode_dispatch
  fuzz_x11_command_line
  fuzz_settings_file
  fuzz_stored_settings
  fuzz_bmp_decoder
  fuzz_scroll_extract_field
  fuzz_scroll_directives
)
