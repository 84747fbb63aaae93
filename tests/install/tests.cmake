# The install and the Debian package, tried from the build; none of them
# installs anything into the system:
#   build_flags           configures alone: a packager's flags kept, the rest
#                         filled in by dpkg-buildflags; the tests built when asked
#                         for or when GoogleTest is found
#   install_to_prefix     cmake --install into a temporary prefix, then the
#                         installed program under tmux from another directory
#   package_deb_make      a build of its own for the package (configured for
#                         /usr, as the package command of docs/packaging.md), and cpack -G DEB
#   package_deb_contents  the package's files, documents, program and Depends
#   package_deb_run       the package unpacked into a temporary directory, and
#                         its program run from there under tmux
#   package_deb_compiled_path  the unpacked program with /proc hidden finds
#                         the catalogue in the data directory compiled into it
#   package_deb_reproducible  a second build elsewhere gives the same bytes
#   package_deb_lintian   lintian on the package: no error, no warning
#                         (skipped without lintian)
#   unused_code           a build of its own, linked with --gc-sections: no
#                         function of the program that only the tests reach
# The package builds run alone, so that their compiling never slows the
# timed tests beside them.
tovak_add_python_test(build_flags ${CMAKE_CURRENT_LIST_DIR}/build_flags.py
  ARGS --cmake ${CMAKE_COMMAND}
  PROPERTIES TIMEOUT 300 LABELS install SKIP_RETURN_CODE 77)
tovak_add_python_test(unused_code ${CMAKE_CURRENT_LIST_DIR}/unused_code.py
  ARGS --cmake ${CMAKE_COMMAND}
  PROPERTIES TIMEOUT 900 LABELS install SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)
tovak_add_python_test(install_to_prefix ${CMAKE_CURRENT_LIST_DIR}/install_run.py
  ARGS --build ${PROJECT_BINARY_DIR} --cmake ${CMAKE_COMMAND}
  PROPERTIES TIMEOUT 120 LABELS install)

set(tovak_package_args --build ${PROJECT_BINARY_DIR} --cmake ${CMAKE_COMMAND} --cpack ${CMAKE_CPACK_COMMAND})
tovak_add_python_test(package_deb_make ${CMAKE_CURRENT_LIST_DIR}/package_deb.py
  ARGS ${tovak_package_args} make
  PROPERTIES TIMEOUT 900 LABELS package SKIP_RETURN_CODE 77 RUN_SERIAL TRUE
             FIXTURES_SETUP tovak_package)
foreach(part contents run compiled-path reproducible lintian)
  string(REPLACE "-" "_" name ${part})
  set(serial FALSE)
  if(part STREQUAL "reproducible")
    set(serial TRUE)
  endif()
  tovak_add_python_test(package_deb_${name} ${CMAKE_CURRENT_LIST_DIR}/package_deb.py
    ARGS ${tovak_package_args} ${part}
    PROPERTIES TIMEOUT 900 LABELS package SKIP_RETURN_CODE 77 RUN_SERIAL ${serial}
               FIXTURES_REQUIRED tovak_package)
endforeach()
