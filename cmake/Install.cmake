# What `make install` puts where, under CMAKE_INSTALL_PREFIX (and DESTDIR):
#   bin/lv, bin/lvtool
#   share/man/man1/lv.1, lvtool.1
#   share/lanternview/*.lvc            the bundled help, found by name from anywhere
#   share/doc/lanternview/examples/    the sources of the bundled help
#   share/bash-completion/completions/ lv and lvtool
include(GNUInstallDirs)

set(LV_HELP_DIR ${CMAKE_INSTALL_DATADIR}/lanternview)
# lv finds its help folder from where the program lies, so an installed tree can be
# moved (a DESTDIR, a package unpacked elsewhere); the full path is the fall-back.
file(RELATIVE_PATH LV_HELP_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/lanternview)
set_property(SOURCE shell/HelpFolders.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  LV_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/lanternview"
  LV_DATA_FROM_BIN="${LV_HELP_FROM_BIN}")
set_property(SOURCE shell/Usage.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  LV_VERSION="${PROJECT_VERSION}")

install(TARGETS lv lvtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/lv.1 docs/lvtool.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LV_EXAMPLE_FILES} DESTINATION ${LV_HELP_DIR})
install(FILES ${LV_EXAMPLE_SOURCES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES completion/lvtool.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME lvtool)
install(FILES completion/lv.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME lv)
