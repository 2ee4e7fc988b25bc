# The pet's helpers inside Wayland compositors: the KWin script (also compiled into the program, which loads
# it into a running KWin itself) and the GNOME Shell extension (a shell loads extensions only from disk).
qt_add_resources(mossle desktop_integration PREFIX / FILES desktop-integration/kwin/contents/code/main.js)

set(MOSSLE_KWIN_SCRIPT_DIR share/kwin/scripts/com.mossle.desktop-pet)
set(MOSSLE_GNOME_EXTENSION_DIR share/gnome-shell/extensions/desktop-pet@mossle.com)

# Installed where each desktop looks for them, but only for a desktop the user runs (see
# cmake/DesktopIntegrationInstall.cmake); the install record names what was installed, for the uninstall.
install(CODE "set(MOSSLE_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
set(MOSSLE_KWIN_SCRIPT_DIR \"${MOSSLE_KWIN_SCRIPT_DIR}\")
set(MOSSLE_GNOME_EXTENSION_DIR \"${MOSSLE_GNOME_EXTENSION_DIR}\")" COMPONENT program)
install(SCRIPT cmake/DesktopIntegrationInstall.cmake COMPONENT program)
