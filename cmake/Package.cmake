# `make package`: a Debian package of what cmake/Install.cmake installs, under
# /usr, with the Debian files of packaging/deb: a trigger on the folders of info
# manuals and manual pages, and a postinst that imports them into the system help
# library, /var/cache/lanternview (removed on purge).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lanternview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Lanternview maintainers <lanternview@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen hypertext help viewer for the terminal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Lanternview shows compiled help card files one card at a time in a framed
window drawn over the terminal, with links between cards and files, a history,
and help on the word under the cursor inside tmux. lvtool builds, checks, dumps
and decompiles card files, and imports info manuals, manual pages and Markdown.
.
The package keeps a system help library of every installed info manual and
manual page, brought up to date whenever a package adds or removes one.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# import man formats pages with groff, else mandoc; lv reads the pane it was
# started from inside tmux.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "groff-base | mandoc")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS tmux)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/packaging/deb/postinst
  ${PROJECT_SOURCE_DIR}/packaging/deb/postrm
  ${PROJECT_SOURCE_DIR}/packaging/deb/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageFiles.cmake)
set(CPACK_STRIP_FILES ON)
include(CPack)
