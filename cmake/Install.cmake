# What `make install` puts where, under CMAKE_INSTALL_PREFIX (and DESTDIR):
#   bin/lv, bin/lvtool
#   share/man/man1/lv.1, lvtool.1
#   share/lanternview/*.lvc            the bundled help, found by name from anywhere
#   share/doc/lanternview/examples/    the sources of the bundled help
#   share/bash-completion/completions/ lv and lvtool
include(GNUInstallDirs)

set(LV_HELP_DIR ${CMAKE_INSTALL_DATADIR}/lanternview)

install(TARGETS lv lvtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/lv.1 docs/lvtool.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LV_EXAMPLE_FILES} DESTINATION ${LV_HELP_DIR})
install(FILES ${LV_EXAMPLE_SOURCES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES completion/lvtool.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME lvtool)
install(FILES completion/lv.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME lv)
