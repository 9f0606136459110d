# Installs the build into a fresh prefix, as `make install PREFIX=...` does, and checks that
# the three programs and their manual pages land there and that the installed programs run.
# Usage: cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
include(GNUInstallDirs)
foreach(file bin/kaldor bin/kaldor-export bin/kaldor-sweep ${CMAKE_INSTALL_MANDIR}/man1/kaldor.1
             ${CMAKE_INSTALL_MANDIR}/man1/kaldor-export.1 ${CMAKE_INSTALL_MANDIR}/man1/kaldor-sweep.1)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "${PREFIX}/${file} was not installed")
  endif()
endforeach()
foreach(program kaldor kaldor-export kaldor-sweep)
  execute_process(COMMAND ${PREFIX}/bin/${program} --version OUTPUT_VARIABLE shown
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT shown MATCHES "^${program} [0-9]")
    message(FATAL_ERROR "installed ${program} --version: status ${status}, \"${shown}\"")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
