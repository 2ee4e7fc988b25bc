# What `cmake --install` puts under the prefix (docs/DEVELOPING.md, "What an install puts where"): the
# install root lib/mossle (one folder per version, the `current` and `previous` links, the launcher) and,
# outside it, the files of MOSSLE_SHARED_FILES: the command's link, the menu entry, the icons, the manual
# page and the AppStream metadata. The install record (cmake/InstallRecord.cmake) lists the latter for
# `mossle --uninstall`.
# Everything here is also what the .deb holds (cmake/Packages.cmake).

set(MOSSLE_APP_ID com.mossle.desktop-pet)
set(MOSSLE_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(MOSSLE_HOMEPAGE "https://mossle.app" CACHE STRING "The project's web site, named in the package and its metadata")

set(MOSSLE_SHARED_FILES bin/mossle share/applications/${MOSSLE_APP_ID}.desktop
    share/icons/hicolor/scalable/apps/${MOSSLE_APP_ID}.svg
    share/metainfo/${MOSSLE_APP_ID}.metainfo.xml share/man/man1/mossle.1.gz)
foreach(size IN LISTS MOSSLE_ICON_SIZES)
  list(APPEND MOSSLE_SHARED_FILES share/icons/hicolor/${size}x${size}/apps/${MOSSLE_APP_ID}.png)
endforeach()

# Dates in generated files follow SOURCE_DATE_EPOCH when it is set (reproducible packages).
string(TIMESTAMP MOSSLE_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP MOSSLE_MAN_DATE "%B %Y" UTC)
set(_packaging_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/mossle.1.in ${_packaging_out}/mossle.1 @ONLY)
configure_file(packaging/${MOSSLE_APP_ID}.metainfo.xml.in ${_packaging_out}/${MOSSLE_APP_ID}.metainfo.xml @ONLY)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
# -n: no name or time stamp inside, so the same page gives the same bytes.
add_custom_command(OUTPUT ${_packaging_out}/mossle.1.gz
  COMMAND ${GZIP_EXECUTABLE} -9nkf ${_packaging_out}/mossle.1
  DEPENDS ${_packaging_out}/mossle.1
  COMMENT "Compressing the manual page")
add_custom_target(mossle_manual ALL DEPENDS ${_packaging_out}/mossle.1.gz)
# Whoever builds only the program (`--target mossle`) can still install it.
add_dependencies(mossle mossle_manual)

# First of all, before anything is copied: the record of what this install puts here.
install(CODE "set(MOSSLE_SHARED_FILES \"${MOSSLE_SHARED_FILES}\")" COMPONENT program)
install(SCRIPT cmake/InstallRecord.cmake COMPONENT program)

install(TARGETS mossle RUNTIME DESTINATION lib/mossle/${MOSSLE_VERSION} COMPONENT program)
install(TARGETS mossle-launcher RUNTIME DESTINATION lib/mossle COMPONENT program)
install(FILES assets/icons/mossle.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${MOSSLE_APP_ID}.svg COMPONENT program)
foreach(size IN LISTS MOSSLE_ICON_SIZES)
  install(FILES assets/icons/mossle-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME ${MOSSLE_APP_ID}.png COMPONENT program)
endforeach()
install(FILES ${_packaging_out}/${MOSSLE_APP_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT program)
install(FILES ${_packaging_out}/mossle.1.gz DESTINATION share/man/man1 COMPONENT program)

# Last: bin/mossle, `current`, and the menu entry naming <prefix>/bin/mossle (the prefix the files will
# run from, without DESTDIR).
install(CODE "set(MOSSLE_INSTALLED_VERSION \"${MOSSLE_VERSION}\")" COMPONENT program)
install(SCRIPT cmake/InstallLinks.cmake COMPONENT program)
