# Installs the command line and, where it is built, the window like a desktop program (its menu
# entry, icon and the ABAP file type); CPack makes two Debian packages of them: `zindle`, the
# command line with its man page and nothing of Qt, and `zindlepr`, the window.
include(GNUInstallDirs)

# Debian keeps manual pages and changelogs compressed (without a time stamp, so that a build gives
# the same bytes again), and each package's documents under its own name with its copyright.
set(zindle_packaged ${CMAKE_BINARY_DIR}/packaged)
function(zindle_gzip source name)
  add_custom_command(OUTPUT ${zindle_packaged}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${zindle_packaged}
                     COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" ${source}
                             ${zindle_packaged}/${name}.gz
                     DEPENDS ${source} VERBATIM)
endfunction()
zindle_gzip(${PROJECT_SOURCE_DIR}/docs/zindle.1 zindle.1)
zindle_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
set(zindle_compressed ${zindle_packaged}/zindle.1.gz ${zindle_packaged}/changelog.gz)
if(TARGET ZindlePr)
  zindle_gzip(${PROJECT_SOURCE_DIR}/docs/ZindlePr.1 ZindlePr.1)
  list(APPEND zindle_compressed ${zindle_packaged}/ZindlePr.1.gz)
endif()
add_custom_target(zindle_compressed_documents ALL DEPENDS ${zindle_compressed})

install(TARGETS zindle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT zindle)
install(FILES ${zindle_packaged}/zindle.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT zindle)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${zindle_packaged}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zindle COMPONENT zindle)
if(TARGET ZindlePr)
  install(TARGETS ZindlePr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT zindlepr)
  install(FILES ${zindle_packaged}/ZindlePr.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT zindlepr)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zindle.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT zindlepr)
  install(FILES ${PROJECT_SOURCE_DIR}/ui/Zindle.xpm
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME zindle.xpm
          COMPONENT zindlepr)
  install(FILES ${PROJECT_SOURCE_DIR}/ui/Zindle.xpm DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps
          RENAME zindle.xpm COMPONENT zindlepr)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zindle-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zindle.xml COMPONENT zindlepr)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
                ${zindle_packaged}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zindlepr COMPONENT zindlepr)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_VENDOR "Zindle developers")
set(CPACK_PACKAGE_CONTACT "Zindle developers <zindle@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://www.example.org/zindle/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# One string each, lines apart: a CMake list would join them with ';'. The first line is the
# package's synopsis: CPack puts the project's summary before it unless that is CPack's default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")
set(CPACK_DEBIAN_ZINDLE_PACKAGE_NAME zindle)
set(CPACK_COMPONENT_ZINDLE_DESCRIPTION "formats ABAP source code from the command line
zindle puts the keywords of ABAP source files into upper or lower case and
indents statements by their blocks, for whole source trees, single files or
standard input, keeping comments, literals and line ends as they are.
It follows a repository's .zindle files and git's ignore rules, formats only
the lines changed since a git revision, checks a tree for CI and serves
editors as a language server.
.
This package holds the command line alone; the window is in zindlepr.")
set(CPACK_DEBIAN_ZINDLE_PACKAGE_SUGGESTS zindlepr)
set(CPACK_DEBIAN_ZINDLEPR_PACKAGE_NAME zindlepr)
set(CPACK_COMPONENT_ZINDLEPR_DESCRIPTION "re-cases ABAP source code in a window, leaving comments as written
ZindlePr puts the code of ABAP source files into upper or lower case while
keeping every comment byte for byte, and writes the files back with CR LF
line ends, replacing them only once the new content is safely on disk.
.
The command line program is in the zindle package.")
set(CPACK_DEBIAN_ZINDLEPR_PACKAGE_RECOMMENDS "fonts-wine, xdg-utils")
set(CPACK_DEBIAN_ZINDLEPR_PACKAGE_SUGGESTS zindle)
# The window came in the package `zindle` before 3.1.0.
set(CPACK_DEBIAN_ZINDLEPR_PACKAGE_REPLACES "zindle (<< 3.1.0)")
set(CPACK_DEBIAN_ZINDLEPR_PACKAGE_BREAKS "zindle (<< 3.1.0)")
include(CPack)
