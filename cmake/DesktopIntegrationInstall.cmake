# Run by `cmake --install` after the install record is written (cmake/InstallRecord.cmake): installs the
# KWin script and the GNOME Shell extension, and adds them to the record so that `mossle --uninstall` takes
# them away again. A per-user install (no DESTDIR) installs only for the desktops found on the machine; a
# staged install (a package) carries both, as a package cannot know which desktop its user will log in to.
set(_staged "$ENV{DESTDIR}")
set(_prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
find_program(_kwin NAMES kwin_wayland kwin_x11 kwin)
find_program(_gnome_shell gnome-shell)

# Each entry: a file of the source tree and where it goes under the prefix.
set(_sources)
set(_targets)
if(_staged OR _kwin)
  list(APPEND _sources desktop-integration/kwin/metadata.json desktop-integration/kwin/contents/code/main.js)
  list(APPEND _targets ${MOSSLE_KWIN_SCRIPT_DIR}/metadata.json ${MOSSLE_KWIN_SCRIPT_DIR}/contents/code/main.js)
endif()
if(_staged OR _gnome_shell)
  list(APPEND _sources desktop-integration/gnome-shell/metadata.json desktop-integration/gnome-shell/extension.js)
  list(APPEND _targets ${MOSSLE_GNOME_EXTENSION_DIR}/metadata.json ${MOSSLE_GNOME_EXTENSION_DIR}/extension.js)
endif()

# The folders this install creates, found before anything is copied (in a staging folder the package
# manager owns them).
set(_lines)
if(NOT _staged)
  set(_folders)
  foreach(_target IN LISTS _targets)
    get_filename_component(_folder "${_target}" DIRECTORY)
    while(_folder AND NOT EXISTS "${_prefix}/${_folder}")
      list(APPEND _folders "${_folder}")
      get_filename_component(_folder "${_folder}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES _folders)
  foreach(_folder IN LISTS _folders)
    string(APPEND _lines "dir ${_folder}\n")
  endforeach()
endif()

foreach(_source _target IN ZIP_LISTS _sources _targets)
  get_filename_component(_folder "${_target}" DIRECTORY)
  # file(INSTALL) puts DESTDIR in front by itself.
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${_folder}" TYPE FILE FILES "${MOSSLE_SOURCE_DIR}/${_source}")
  string(PREPEND _lines "file ${_target}\n")
endforeach()
file(APPEND "${_prefix}/lib/mossle/installed-files" "${_lines}")
