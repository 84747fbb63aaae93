# End-to-end tests: every tests/e2e/test_<name>.py drives the built program
# in a private tmux server (see tmux_driver.py) and is registered as
# e2e_<name>.
find_package(Python3 COMPONENTS Interpreter)
find_program(TOVAK_TMUX tmux)
if(NOT Python3_Interpreter_FOUND OR NOT TOVAK_TMUX)
  message(STATUS "python3 or tmux not found: end-to-end tests are not registered")
  return()
endif()

file(GLOB TOVAK_E2E_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.py)
foreach(script ${TOVAK_E2E_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  string(REGEX REPLACE "^test_" "e2e_" name ${name})
  add_test(NAME ${name}
           COMMAND ${Python3_EXECUTABLE} ${script} --tovak $<TARGET_FILE:tovak>
           WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 LABELS e2e
                       ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
endforeach()
