# Installs like a desktop program: the executable, its menu entry, its icon and the ABAP file type;
# CPack makes a Debian package of the same.
include(GNUInstallDirs)

install(TARGETS ZindlePr zindle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/zindle.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zindle.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/ui/Zindle.xpm
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME zindle.xpm)
install(FILES ${PROJECT_SOURCE_DIR}/ui/Zindle.xpm
        DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps RENAME zindle.xpm)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zindle-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zindle.xml)
# Debian keeps a package's documents under its own name, with its copyright beside them.
set(ZINDLE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zindle)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${ZINDLE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zindle)
set(CPACK_PACKAGE_VENDOR "Zindle developers")
set(CPACK_PACKAGE_CONTACT "Zindle developers <zindle@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "re-cases ABAP source code, leaving comments as written")
set(CPACK_PACKAGE_DESCRIPTION
    "Zindle puts the code of ABAP source files into upper or lower case while\n"
    "keeping every comment byte for byte, and writes the files back with CR LF\n"
    "line ends, replacing them only once the new content is safely on disk.")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://www.example.org/zindle/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
