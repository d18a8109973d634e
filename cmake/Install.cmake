# Installation and the Debian package.
#   cmake --install BUILD [--prefix PREFIX]   bin/tagmora, share/man/man1/tagmora.1,
#                                             share/doc/tagmora/README.md
#   cpack --config BUILD/CPackConfig.cmake    tagmora_VERSION_ARCH.deb
# The package's Depends are worked out when it is built: dpkg-shlibdeps names the package of every
# shared library the binary links, and the fonts the page drawing finds through fontconfig are
# added by name, since no library link shows them.
include(GNUInstallDirs)

install(TARGETS tagmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/tagmora.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tagmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print directory labels for floppy diskettes on an HP PCL printer")
set(CPACK_PACKAGE_DESCRIPTION
    "A full-screen terminal program that fills sheets of diskette labels with the directory of a
disk (a folder, a disk image or a floppy device) and prints them as HP PCL, PDF or PNG, or
through CUPS. A batch mode labels a whole box of disk images at once.")
set(CPACK_PACKAGE_CONTACT "Tagmora developers <tagmora@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-urw-base35)
set(CPACK_STRIP_FILES ON)
include(CPack)
