# The install and the Debian package, tried from the build; none of them
# installs anything into the system:
#   install_to_prefix     cmake --install into a temporary prefix, then the
#                         installed program under tmux from another directory
#   package_deb_contents  cpack -G DEB, then the package's files, documents,
#                         program and Depends
#   package_deb_run       the package unpacked into a temporary directory, and
#                         its program run from there under tmux
#   package_deb_lintian   lintian on the package: no error, no warning
#                         (skipped without lintian)
# The package tests run cpack as a user would, which first brings the build
# up to date; they run alone so that this never overlaps other tests.
tovak_add_python_test(install_to_prefix ${CMAKE_CURRENT_LIST_DIR}/install_run.py
  ARGS --build ${PROJECT_BINARY_DIR} --cmake ${CMAKE_COMMAND}
  PROPERTIES TIMEOUT 120 LABELS install)

foreach(part contents run lintian)
  tovak_add_python_test(package_deb_${part} ${CMAKE_CURRENT_LIST_DIR}/package_deb.py
    ARGS --build ${PROJECT_BINARY_DIR} --cpack ${CMAKE_CPACK_COMMAND} ${part}
    PROPERTIES TIMEOUT 600 LABELS package SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)
endforeach()
