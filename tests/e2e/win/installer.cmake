# The Windows installers and the portable zip under 64-bit Wine (label wine): cases of
# wine_case.sh kept in cases_installer.sh, run on the 64-bit prefix only. They build the
# packages as the release does, so they need wixl and msitools, zip and both savers.
find_program(ORBELIA_WIXL wixl)
find_program(ORBELIA_MSIBUILD msibuild)
find_program(ORBELIA_ZIP zip)
set(missing_tools)
foreach(tool IN ITEMS WIXL MSIBUILD ZIP MINGW_CXX_WIN64)
  if(NOT ORBELIA_${tool})
    list(APPEND missing_tools ${tool})
  endif()
endforeach()
if(missing_tools)
  list(JOIN missing_tools " and " missing_tools)
  orbelia_suite_missing(wine.win64.installer
                        "${missing_tools} not found (wixl, msitools, zip, mingw-w64)")
  return()
endif()
if(NOT ORBELIA_SCR_WIN32 OR NOT ORBELIA_SCR_WIN64)
  orbelia_suite_missing(wine.win64.installer
                        "not both ORBELIA_SCR_WIN32 and _WIN64 (the native preset sets them)")
  return()
endif()

# The Screen Saver settings' control panel, which Wine lacks, as a double that records its
# opening.
set(installer_out ${CMAKE_CURRENT_BINARY_DIR}/win64)
add_custom_command(OUTPUT ${installer_out}/desk.cpl
  COMMAND ${CMAKE_COMMAND} -E make_directory ${installer_out}
  COMMAND ${ORBELIA_MINGW_CXX_WIN64} ${helper_flags} -shared -Wl,--kill-at
          -o ${installer_out}/desk.cpl
          ${helper_sources}/desk_cpl.cpp
  DEPENDS ${helper_sources}/desk_cpl.cpp VERBATIM)
add_custom_target(orbelia_wine_installer_helpers ALL DEPENDS ${installer_out}/desk.cpl)

# Each case with its CTest time limit in seconds.
set(installer_cases
  installer_silent 180
  installer_upgrade 180
  installer_wrong_arch 180
  installer_uninstall_twice 180
  installer_pages 300
  portable_zip 120
)
orbelia_wine_cases(win64 ${installer_out} "${installer_cases}"
  "ORBELIA_ARCH=win64;ORBELIA_SCR=${ORBELIA_SCR_WIN64};\
ORBELIA_SCR_WIN32=${ORBELIA_SCR_WIN32};ORBELIA_HELPERS=${installer_out};\
ORBELIA_PROBE=${installer_out}/win-probe.exe;ORBELIA_VERSION=${PROJECT_VERSION};\
ORBELIA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
