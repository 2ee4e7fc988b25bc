# The sanitizer build: the host's pure logic, the install tree and the launcher, with their GoogleTest suite and
# the fuzz targets, compiled by clang with AddressSanitizer and UndefinedBehaviorSanitizer. It has a build folder
# of its own (build/sanitize, see `make sanitize`) and leaves the Qt shell and the web engine out.
#
#   MOSSLE_SANITIZERS      what -fsanitize= gets ("address,undefined"); empty: an ordinary build
#   MOSSLE_HOST_LOGIC_ONLY only the parts without Qt: mossle_core, mossle_install, the launcher and the tests
#   MOSSLE_FUZZERS         the libFuzzer targets of host/fuzz (needs clang and MOSSLE_SANITIZERS)
#
# The whole host can be built the same way for a run by hand (MOSSLE_SANITIZERS=address without the other two;
# with the default compiler, so that the update tests' builds, which link its libraries, can use the same runtime).

set(MOSSLE_SANITIZERS "" CACHE STRING "Sanitizers for -fsanitize= (e.g. address,undefined); empty for none")
option(MOSSLE_HOST_LOGIC_ONLY "Build only the host parts without Qt (core, install tree, launcher, tests)" OFF)
option(MOSSLE_FUZZERS "Build the libFuzzer targets in host/fuzz (clang only)" OFF)

# A build that links another build's host libraries (MOSSLE_REUSE_LIBRARIES_FROM) needs their sanitizers too.
if(MOSSLE_REUSE_LIBRARIES_FROM AND NOT MOSSLE_SANITIZERS)
  load_cache(${MOSSLE_REUSE_LIBRARIES_FROM} READ_WITH_PREFIX REUSED_ MOSSLE_SANITIZERS)
  if(REUSED_MOSSLE_SANITIZERS)
    set(MOSSLE_SANITIZERS "${REUSED_MOSSLE_SANITIZERS}" CACHE STRING "" FORCE)
  endif()
endif()

if(MOSSLE_SANITIZERS)
  # Every fault stops the program where it happened: a test or a fuzz run that sees one fails.
  add_compile_options(-fsanitize=${MOSSLE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${MOSSLE_SANITIZERS})
endif()

if(MOSSLE_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MOSSLE_FUZZERS needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  if(NOT MOSSLE_SANITIZERS)
    message(FATAL_ERROR "MOSSLE_FUZZERS needs MOSSLE_SANITIZERS (address,undefined)")
  endif()
  # Coverage feedback for the fuzzer in everything the targets reach; the targets themselves add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
