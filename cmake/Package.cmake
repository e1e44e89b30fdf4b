# `make package`: a Debian package of what cmake/Install.cmake installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lanternview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Lanternview maintainers <lanternview@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen hypertext help viewer for the terminal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Lanternview shows compiled help card files one card at a time in a framed window drawn
over the terminal, with links between cards and files, a history and context help on the
word under the cursor inside tmux. lvtool builds, dumps, decompiles and checks card files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS tmux)
set(CPACK_STRIP_FILES ON)
include(CPack)
