# Fatal ends of the real program on a terminal (tmux), beside the end-to-end
# tests whose driver they use: every tests/hardening/test_<name>.py is
# registered as hardening_<name>. Exit status 77 marks a test that cannot run
# on this machine.
tovak_add_python_tests(${CMAKE_CURRENT_LIST_DIR} hardening e2e 120 SKIP_RETURN_CODE 77)
