# What the programs are told about their build, on every target (the fuzz targets
# compile the viewer's sources again): the project's version, and where the
# installed help lies, as a full path and relative to the installed programs, from
# which lv finds it even when the installed tree was moved (a DESTDIR, a package).
include(GNUInstallDirs)
file(RELATIVE_PATH LV_HELP_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/lanternview)
add_compile_definitions(
  LV_VERSION="${PROJECT_VERSION}"
  LV_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/lanternview"
  LV_DATA_FROM_BIN="${LV_HELP_FROM_BIN}")
