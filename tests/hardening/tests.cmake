# Fatal ends of the real program on a terminal (tmux), beside the end-to-end
# tests whose driver they use: every tests/hardening/test_<name>.py is
# registered as hardening_<name>. Exit status 77 marks a test that cannot run
# on this machine.
find_package(Python3 COMPONENTS Interpreter)
find_program(TOVAK_TMUX tmux)
if(NOT Python3_Interpreter_FOUND OR NOT TOVAK_TMUX)
  message(STATUS "python3 or tmux not found: the terminal fault tests are not registered")
  return()
endif()

file(GLOB TOVAK_HARDENING_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.py)
foreach(script ${TOVAK_HARDENING_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  string(REGEX REPLACE "^test_" "hardening_" name ${name})
  add_test(NAME ${name}
           COMMAND ${Python3_EXECUTABLE} ${script} --tovak $<TARGET_FILE:tovak>
           WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 LABELS e2e SKIP_RETURN_CODE 77
                       ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
endforeach()
