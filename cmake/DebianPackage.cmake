# The Debian package, travonix_<version>_amd64.deb (cmake --build BUILD
# --target package): the window, the command line, the .desktop entry, the
# icon, help.pdf and the documentation in their FHS places. Its Qt and C
# library dependencies come from the programs themselves (dpkg-shlibdeps);
# the cross objdump that reads PIC32 files is recommended, not required,
# since a listing made elsewhere can be converted without it.
include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/user-guide.md
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/travonix)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME travonix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns PIC32 ELF functions into BASIC CFunction blocks")
set(CPACK_PACKAGE_DESCRIPTION
    "Travonix reads a PIC32 (MIPS32 little-endian) ELF file through objdump's listing and\n\
writes its functions as BASIC CFunction blocks. The package holds the desktop window\n\
(travonix) and the command-line tool (travonix-cli).")
set(CPACK_PACKAGE_CONTACT "Travonix maintainers <travonix@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "binutils-mipsel-linux-gnu")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
