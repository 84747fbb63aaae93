# The install and the Debian package, tried from the build:
#   install_to_prefix     cmake --install into a temporary prefix, then the
#                         installed program under tmux from another directory
#   package_deb_contents  cpack -G DEB, then the package's files and Depends
#   package_deb_install   apt-get install of that package, a run, and its
#                         removal (root only; skipped otherwise)
# The package tests run cpack as a user would, which first brings the build
# up to date; they run alone so that this never overlaps other tests.
find_package(Python3 COMPONENTS Interpreter)
find_program(TOVAK_TMUX tmux)
if(NOT Python3_Interpreter_FOUND OR NOT TOVAK_TMUX)
  message(STATUS "python3 or tmux not found: install tests are not registered")
  return()
endif()

add_test(NAME install_to_prefix
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/install_run.py
                 --build ${PROJECT_BINARY_DIR} --cmake ${CMAKE_COMMAND})
set_tests_properties(install_to_prefix PROPERTIES TIMEOUT 120 LABELS install
                     ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)

foreach(part contents install)
  add_test(NAME package_deb_${part}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/package_deb.py
                   --build ${PROJECT_BINARY_DIR} --cpack ${CMAKE_CPACK_COMMAND} ${part})
  set_tests_properties(package_deb_${part} PROPERTIES TIMEOUT 600 LABELS package
                       SKIP_RETURN_CODE 77 RUN_SERIAL TRUE
                       ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
endforeach()
