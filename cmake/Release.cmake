# The release: `cmake --build <tree> --target orbelia_release` writes into ORBELIA_RELEASE_DIR
# the two Windows installers, the portable zip and the Debian package, each named with the
# project version and its architecture, and SHA256SUMS over them; then it checks them and
# prints their names and sizes. scripts/release makes the trees and calls it. Needs the two
# cross-built savers (ORBELIA_SCR_WIN32, ORBELIA_SCR_WIN64).
set(ORBELIA_RELEASE_DIR ${CMAKE_BINARY_DIR}/release CACHE PATH "Where orbelia_release writes")

if(ORBELIA_SCR_WIN32 AND ORBELIA_SCR_WIN64)
  set(version ${PROJECT_VERSION})
  set(packaging ${PROJECT_SOURCE_DIR}/packaging)
  set(work ${CMAKE_BINARY_DIR}/release-work)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE deb_arch
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  add_custom_target(orbelia_release
    # A release directory holds one release: the artefacts of an earlier one go first (and
    # only they: the directory may be anything the user named).
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${work}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORBELIA_RELEASE_DIR} ${work}
    COMMAND bash -c "rm -f \"$1\"/Orbelia-*.msi \"$1\"/Orbelia-*-windows.zip \"$1\"/orbelia_*.deb \"$1\"/SHA256SUMS"
            clean ${ORBELIA_RELEASE_DIR}
    COMMAND ${packaging}/windows/build-msi win64 ${version} ${ORBELIA_SCR_WIN64}
            ${ORBELIA_RELEASE_DIR}/Orbelia-${version}-win64.msi
    COMMAND ${packaging}/windows/build-msi win32 ${version} ${ORBELIA_SCR_WIN32}
            ${ORBELIA_RELEASE_DIR}/Orbelia-${version}-win32.msi
    COMMAND ${packaging}/windows/build-zip ${version} ${ORBELIA_SCR_WIN32} ${ORBELIA_SCR_WIN64}
            ${ORBELIA_RELEASE_DIR}/Orbelia-${version}-windows.zip
    COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
            -B ${work}/deb
    COMMAND ${CMAKE_COMMAND} -E copy ${work}/deb/orbelia_${version}_${deb_arch}.deb
            ${ORBELIA_RELEASE_DIR}/
    COMMAND ${packaging}/finish-release ${ORBELIA_RELEASE_DIR} ${version}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${work}
    USES_TERMINAL VERBATIM)
  # The package holds the program and its manual page from this tree.
  add_dependencies(orbelia_release orbelia orbelia_manual_page)
endif()
