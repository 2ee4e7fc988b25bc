# The packages CPack makes from one build (see cmake/PackagesPerGenerator.cmake for what differs):
#   TGZ  the update package: one version folder, "<version>/mossle" (component `package`), which
#        scripts/release.sh signs for the self-update of per-user installs;
#   DEB  mossle_<version>_<arch>.deb for Debian and Ubuntu: the installed layout of cmake/Install.cmake
#        under /usr, with the Debian documents. Only a build configured with MOSSLE_SELF_UPDATE=OFF makes
#        one (`make package`): apt updates it, it never updates itself.

set(MOSSLE_PACKAGE_MAINTAINER "The Mossle developers <packages@mossle.app>" CACHE STRING
    "Maintainer named in the .deb and its changelog (name <address>)")

# The update package.
install(TARGETS mossle RUNTIME DESTINATION ${MOSSLE_VERSION} COMPONENT package EXCLUDE_FROM_ALL)

# Debian's documents of the package: copyright and changelog (component `debian`, only in the .deb).
string(TIMESTAMP MOSSLE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${GZIP_EXECUTABLE} -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMENT "Compressing the package changelog")
add_custom_target(mossle_package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_dependencies(mossle mossle_package_changelog)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION share/doc/mossle
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME mossle)
set(CPACK_PACKAGE_VERSION ${MOSSLE_VERSION})
set(CPACK_PACKAGE_VENDOR "The Mossle developers")
set(CPACK_PACKAGE_CONTACT "${MOSSLE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small 3D pet that lives on your desktop")
set(CPACK_GENERATOR TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackagesPerGenerator.cmake)
set(CPACK_MOSSLE_SELF_UPDATE ${MOSSLE_SELF_UPDATE})

# TGZ
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_PACKAGE_FILE_NAME "mossle-${MOSSLE_VERSION}-${MOSSLE_UPDATE_PLATFORM}")

# DEB
set(CPACK_DEBIAN_PACKAGE_NAME mossle)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MOSSLE_HOMEPAGE}")
# The long description under the summary (CPACK_PACKAGE_DESCRIPTION_SUMMARY); an empty line between paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Mossle is a small 3D character in a transparent window. It stands on the
bottom of the screen and on the top edges of other windows, walks now and
then, falls when its footing goes, and can be picked up with the mouse and
carried. It blinks when its head is clicked and winks when an eye is clicked.

It is reached through its icon in the system tray and a right click on the
character. The interface is in Chinese.")
# Libraries come from dpkg-shlibdeps; what it cannot see: the web engine's helper process, Qt's X11
# platform plugin, and the fonts of the Chinese interface.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6webenginecore6-bin, qt6-qpa-plugins, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
