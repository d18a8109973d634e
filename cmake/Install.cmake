# Installation and the Debian package.
#   cmake --install BUILD [--prefix PREFIX]   bin/tagmora, lib/ARCH/tagmora/ (the modules, which
#                                             the program finds there from its bin/),
#                                             share/man/man1/tagmora.1.gz,
#                                             share/bash-completion/completions/tagmora,
#                                             share/doc/tagmora/
#                                             (README.md and the docs it links, copyright,
#                                             changelog.Debian.gz)
#   cpack --config BUILD/CPackConfig.cmake    tagmora_VERSION-RELEASE_ARCH.deb
# The package's Depends are worked out when it is built: dpkg-shlibdeps names the package of every
# shared library the binary and the modules link, and the fonts the page drawing finds through
# fontconfig, libarchive and zlib, loaded when an archive or a gzip file is read, and FreeType,
# loaded for the fonts' metrics alone, are added by name, since no library link shows them.
include(GNUInstallDirs)

set(TAGMORA_MAINTAINER "Tagmora developers <maintainers@tagmora.example>"
    CACHE STRING "The package's maintainer and copyright contact, as NAME <ADDRESS>")
set(TAGMORA_DEBIAN_RELEASE 1)

# What Debian keeps compressed (gzip -9n: the same bytes at every build) and the files it wants
# beside every package's documentation.
set(packaging ${CMAKE_BINARY_DIR}/packaging)
configure_file(cmake/debian/copyright.in ${packaging}/copyright @ONLY)
configure_file(cmake/debian/changelog.in ${packaging}/changelog.Debian @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compress sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${GZIP_PROGRAM})
add_custom_command(OUTPUT ${packaging}/tagmora.1.gz
                   COMMAND ${compress} ${PROJECT_SOURCE_DIR}/docs/tagmora.1 ${packaging}/tagmora.1.gz
                   DEPENDS docs/tagmora.1 VERBATIM)
add_custom_command(OUTPUT ${packaging}/changelog.Debian.gz
                   COMMAND ${compress} ${packaging}/changelog.Debian ${packaging}/changelog.Debian.gz
                   DEPENDS ${packaging}/changelog.Debian VERBATIM)
add_custom_target(packaging_files ALL DEPENDS ${packaging}/tagmora.1.gz ${packaging}/changelog.Debian.gz
                                                ${TAGMORA_COMPLETION})

install(TARGETS tagmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for them there from its own folder, whatever the prefix.
install(TARGETS ${TAGMORA_MODULES} LIBRARY DESTINATION ${TAGMORA_MODULE_INSTALL_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${packaging}/tagmora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TAGMORA_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES README.md ${packaging}/copyright ${packaging}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README links the guide and the proof picture in docs/.
install(FILES docs/ARCHITECTURE.md docs/proof-525.png docs/dymo-30258-proof.png docs/collection-page.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tagmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TAGMORA_DEBIAN_RELEASE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print directory labels for floppy diskettes on an HP PCL printer")
set(CPACK_PACKAGE_DESCRIPTION
    "A full-screen terminal program that fills sheets of diskette labels with
the directory of a disk (a folder, a disk image or a floppy device) and
prints them as HP PCL, PDF or PNG, or through CUPS. A batch mode labels a
whole box of disk images at once.")
set(CPACK_PACKAGE_CONTACT "${TAGMORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libarchive and zlib are loaded when an archive or a gzip file is read, libsqlite3 when a
# collection is opened and FreeType when --fit reads the page fonts' metrics, not linked: no link
# shows them either.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35, libarchive13, zlib1g, libsqlite3-0, libfreetype6")
set(CPACK_STRIP_FILES ON)
include(CPack)
