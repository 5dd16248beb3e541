# The Debian package of the Linux program: `cpack -G DEB` in the native build tree writes
# orbelia_<version>_<arch>.deb, its run-time dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbelia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orbelia")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D solar-system screensaver for XScreenSaver")
# Where the configured paths (the desktop entry's) point.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orbelia developers <orbelia@invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
# The summary heads the package's description; CPack indents the rest as dpkg wants.
set(CPACK_PACKAGE_DESCRIPTION
    "An animated model of the solar system: the Sun, the nine planets, their
larger moons and the rings of Saturn, Uranus and Neptune. A camera tours
the bodies one after another; a small panel names the body and its distance.

It runs as an XScreenSaver hack with its options in XScreenSaver's settings
dialog, or in a window of its own.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program runs in a window without XScreenSaver; apt need not pull the daemon in.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

# The licence of the program and of what it carries, in Debian's machine-readable format,
# where Debian keeps every package's copyright file.
include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orbelia)
