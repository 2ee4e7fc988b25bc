# The pet's helpers inside Wayland compositors: the KWin script (also compiled into the program, which loads
# it into a running KWin itself) and the GNOME Shell extension (a shell loads extensions only from disk).
qt_add_resources(mossle desktop_integration PREFIX / FILES desktop-integration/kwin/contents/code/main.js)

set(MOSSLE_KWIN_SCRIPT_DIR share/kwin/scripts/com.mossle.desktop-pet)
set(MOSSLE_GNOME_EXTENSION_DIR share/gnome-shell/extensions/desktop-pet@mossle.com)

# Installed where each desktop looks for them, but only for a desktop the user runs: a per-user install
# (no DESTDIR) checks the machine for KWin and GNOME Shell at install time; a staged install (a package)
# carries both, as a package cannot know which desktop its user will log in to.
install(CODE "
  set(_staged \"\$ENV{DESTDIR}\")
  find_program(_kwin NAMES kwin_wayland kwin_x11 kwin)
  find_program(_gnome_shell gnome-shell)
  set(MOSSLE_INSTALL_KWIN_SCRIPT OFF)
  set(MOSSLE_INSTALL_GNOME_EXTENSION OFF)
  if(_staged OR _kwin)
    set(MOSSLE_INSTALL_KWIN_SCRIPT ON)
  endif()
  if(_staged OR _gnome_shell)
    set(MOSSLE_INSTALL_GNOME_EXTENSION ON)
  endif()
" COMPONENT program)
install(CODE "
  if(MOSSLE_INSTALL_KWIN_SCRIPT)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${MOSSLE_KWIN_SCRIPT_DIR}\" TYPE FILE
         FILES \"${CMAKE_SOURCE_DIR}/desktop-integration/kwin/metadata.json\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${MOSSLE_KWIN_SCRIPT_DIR}/contents/code\" TYPE FILE
         FILES \"${CMAKE_SOURCE_DIR}/desktop-integration/kwin/contents/code/main.js\")
  endif()
  if(MOSSLE_INSTALL_GNOME_EXTENSION)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${MOSSLE_GNOME_EXTENSION_DIR}\" TYPE FILE
         FILES \"${CMAKE_SOURCE_DIR}/desktop-integration/gnome-shell/metadata.json\"
               \"${CMAKE_SOURCE_DIR}/desktop-integration/gnome-shell/extension.js\")
  endif()
" COMPONENT program)
