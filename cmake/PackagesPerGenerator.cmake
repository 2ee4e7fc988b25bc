# Read by CPack for each generator (CPACK_PROJECT_CONFIG_FILE): which components go into which package.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_COMPONENTS_ALL package)
  # Not stripped: the program's symbol table names its frames in crash reports (a release build has no debug
  # information to strip; the symbol table adds about 200 KiB). The .deb is stripped, as Debian wants.
  set(CPACK_STRIP_FILES OFF)
elseif(CPACK_GENERATOR STREQUAL "DEB")
  if(CPACK_MOSSLE_SELF_UPDATE)
    message(FATAL_ERROR "A .deb is built with -DMOSSLE_SELF_UPDATE=OFF (make package): apt updates it, not the program")
  endif()
  set(CPACK_COMPONENTS_ALL program debian)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # Install scripts see the real prefix (/usr) and the staging folder apart, so no file names the latter.
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_INSTALL_PREFIX /usr)
endif()
