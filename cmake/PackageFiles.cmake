# Run by CPack in its own install of the package's files (never by make
# install), which lies in DESTDIR: what only the Debian package holds, under
# its prefix /usr.
file(INSTALL "${CMAKE_CURRENT_LIST_DIR}/../packaging/deb/lintian-overrides"
     DESTINATION /usr/share/lintian/overrides RENAME lanternview)
