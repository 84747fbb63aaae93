# End-to-end tests: every tests/e2e/test_<name>.py drives the built program
# in a private tmux server (see tmux_driver.py) and is registered as
# e2e_<name>.
tovak_add_python_tests(${CMAKE_CURRENT_LIST_DIR} e2e e2e 120 SKIP_RETURN_CODE 77)
