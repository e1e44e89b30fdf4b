# What `make install` puts where, under CMAKE_INSTALL_PREFIX (and DESTDIR):
#   bin/lv, bin/lvtool
#   share/man/man1/lv.1.gz, lvtool.1.gz  (plain lv.1, lvtool.1 where there is no gzip)
#   share/lanternview/*.lvc            the bundled help, found by name from anywhere
#   share/doc/lanternview/             README.md, docs/*.md (which the man pages name),
#                                      copyright, changelog.gz, examples/ (the help's sources)
#   share/bash-completion/completions/, share/zsh/vendor-completions/,
#   share/fish/vendor_completions.d/   lv and lvtool
include(GNUInstallDirs)

set(LV_HELP_DIR ${CMAKE_INSTALL_DATADIR}/lanternview)

# Installing builds nothing: `make install` and `make package` build the target
# `programs` first, on every processor, instead of the tests and benchmarks too.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Manual pages and the changelog go compressed, as Debian has them; -n keeps the
# name and time out, so that the same source gives the same bytes.
find_program(LV_GZIP gzip)
set(LV_MAN_PAGES ${PROJECT_SOURCE_DIR}/docs/lv.1 ${PROJECT_SOURCE_DIR}/docs/lvtool.1)
set(LV_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/deb/changelog)
if(LV_GZIP)
  set(lv_compressed)
  foreach(file ${LV_MAN_PAGES} ${LV_CHANGELOG})
    get_filename_component(name ${file} NAME)
    set(gz ${PROJECT_BINARY_DIR}/compressed/${name}.gz)
    add_custom_command(OUTPUT ${gz}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/compressed
      COMMAND ${LV_GZIP} -9n -c ${file} > ${gz}
      DEPENDS ${file} VERBATIM)
    list(APPEND lv_compressed ${gz})
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS ${lv_compressed})
  list(TRANSFORM LV_MAN_PAGES REPLACE ".*/(.*)" "${PROJECT_BINARY_DIR}/compressed/\\1.gz")
  set(LV_CHANGELOG ${PROJECT_BINARY_DIR}/compressed/changelog.gz)
else()
  add_custom_target(compressed_docs)
endif()

add_custom_target(programs)
add_dependencies(programs lv lvtool examples compressed_docs)

install(TARGETS lv lvtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${LV_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LV_EXAMPLE_FILES} DESTINATION ${LV_HELP_DIR})
install(FILES ${LV_EXAMPLE_SOURCES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
file(GLOB lv_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES README.md packaging/deb/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${LV_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${lv_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# zsh's one file serves both programs; the folders are those Debian's zsh and fish read.
foreach(program lv lvtool)
  install(FILES completion/${program}.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME ${program})
  install(FILES completion/${program}.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
endforeach()
install(FILES completion/lv.zsh DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions RENAME _lv)
