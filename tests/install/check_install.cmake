# Installs the build into a fresh prefix, as `make install PREFIX=...` does, and checks that
# both programs and both manual pages land there and that the installed programs run; with
# PYTHON given, also that the Python package lands in lib/python3/dist-packages and that
# Python imports it from there and runs a model.
# Usage: cmake -DBUILD_DIR=... -DPREFIX=... [-DPYTHON=... -DEXAMPLE=...] -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
include(GNUInstallDirs)
foreach(file bin/kaldor bin/kaldor-export ${CMAKE_INSTALL_MANDIR}/man1/kaldor.1
             ${CMAKE_INSTALL_MANDIR}/man1/kaldor-export.1)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "${PREFIX}/${file} was not installed")
  endif()
endforeach()
foreach(program kaldor kaldor-export)
  execute_process(COMMAND ${PREFIX}/bin/${program} --version OUTPUT_VARIABLE shown
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT shown MATCHES "^${program} [0-9]")
    message(FATAL_ERROR "installed ${program} --version: status ${status}, \"${shown}\"")
  endif()
endforeach()
if(PYTHON)
  set(package ${PREFIX}/lib/python3/dist-packages/kaldor)
  file(GLOB modules ${package}/_core*.so)
  foreach(file __init__.py _model.py _run.py figures.py)
    if(NOT EXISTS ${package}/${file})
      message(FATAL_ERROR "${package}/${file} was not installed")
    endif()
  endforeach()
  if(NOT modules)
    message(FATAL_ERROR "the extension module kaldor._core was not installed in ${package}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${PREFIX}/lib/python3/dist-packages
            ${PYTHON} -c "import kaldor; r = kaldor.run(kaldor.Model.from_file('${EXAMPLE}'), 2000, 2, 20); print(kaldor.__file__, len(r))"
    OUTPUT_VARIABLE shown RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT shown MATCHES "^${package}/__init__.py 2")
    message(FATAL_ERROR "the installed package: status ${status}, \"${shown}\"")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
