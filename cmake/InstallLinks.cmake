# Run by `cmake --install` after the program files are in place: bin/mossle links to the launcher, which
# then makes the installed version current (keeping the replaced one as previous) and writes the menu
# entry. The entry names CMAKE_INSTALL_PREFIX, where the files will run from: under DESTDIR they are only
# staged.
set(_prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(MAKE_DIRECTORY "${_prefix}/bin")
file(CREATE_LINK "../lib/mossle/mossle-launcher" "${_prefix}/bin/mossle" SYMBOLIC)
message(STATUS "Installing: ${_prefix}/bin/mossle -> ../lib/mossle/mossle-launcher")
execute_process(COMMAND "${_prefix}/lib/mossle/mossle-launcher" --installed "${MOSSLE_INSTALLED_VERSION}" "${CMAKE_INSTALL_PREFIX}"
                RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "Could not make ${MOSSLE_INSTALLED_VERSION} the current version")
endif()
message(STATUS "Current version: ${MOSSLE_INSTALLED_VERSION}")
