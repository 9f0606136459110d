# Installs the build into a fresh prefix, as `make install PREFIX=...` does, and checks what
# lands there: the three programs, the window library and their manual pages, README with docs/
# beside it under share/doc/kaldor/, the examples under share/kaldor/examples/, and a kaldor
# --help that names those installed places; that the installed programs run, and that the
# installed kaldor loads the installed window library when a display is named (one that does
# not answer: the run then goes on without a window and says nothing of it, while a library
# that cannot be loaded is named on standard error). The manual pages must format without
# warnings where groff is found. With PYTHON given, also that the Python package lands in
# lib/python3/dist-packages and that Python imports it from there and runs a model.
# Usage: cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DINSTALL_LIBDIR=lib -DPREFIX=...
#        [-DPYTHON=... -DEXAMPLE=...] -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
include(GNUInstallDirs)
set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/kaldor)
set(examples ${CMAKE_INSTALL_DATAROOTDIR}/kaldor/examples)
foreach(file bin/kaldor bin/kaldor-export bin/kaldor-sweep ${INSTALL_LIBDIR}/kaldor/libkaldor-window.so
             ${CMAKE_INSTALL_MANDIR}/man1/kaldor.1
             ${CMAKE_INSTALL_MANDIR}/man1/kaldor-export.1
             ${CMAKE_INSTALL_MANDIR}/man1/kaldor-sweep.1
             ${docdir}/README.md ${docdir}/docs/model.md ${docdir}/docs/validation.md
             ${docdir}/docs/isotherms.png ${docdir}/docs/validation/onset.png
             ${examples}/body.dat ${examples}/body.answers ${examples}/raised_zone.answers
             ${examples}/validation/convection.dat)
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
set(run_folder ${PREFIX}/run)
file(MAKE_DIRECTORY ${run_folder})
file(COPY ${SOURCE_DIR}/examples/cell.dat DESTINATION ${run_folder})
file(WRITE ${run_folder}/answers.txt "99\n0\n\ncell.dat\n200.\n1\n20\n0\n0\n0\ncell.res\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=KALDOR_WINDOW DISPLAY=:4093
                        ${PREFIX}/bin/kaldor
                INPUT_FILE ${run_folder}/answers.txt WORKING_DIRECTORY ${run_folder}
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE status)
# The notes on the model (the body's contact with its host) are no window's error.
string(REGEX REPLACE "kaldor: note: [^\n]*\n" "" errors "${errors}")
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "installed kaldor on a screen with DISPLAY set: status ${status}, "
                      "standard error \"${errors}\"")
endif()
if(NOT EXISTS ${run_folder}/cell_001_temperatures.png)
  message(FATAL_ERROR "installed kaldor on a screen wrote no page")
endif()
# The installed program's help names the installed README, docs/ and examples.
execute_process(COMMAND ${PREFIX}/bin/kaldor --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
foreach(place ${docdir}/README.md ${docdir}/docs/ ${examples}/)
  string(FIND "${help}" "  ${PREFIX}/${place}" at)
  if(NOT status EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "installed kaldor --help does not name ${PREFIX}/${place}:\n${help}")
  endif()
endforeach()
# The manual pages format cleanly.
find_program(GROFF groff)
if(GROFF)
  foreach(page kaldor.1 kaldor-export.1)
    execute_process(COMMAND ${GROFF} -man -ww -z ${PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/${page}
                    ERROR_VARIABLE warnings RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "${page} does not format cleanly: ${warnings}")
    endif()
  endforeach()
endif()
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
