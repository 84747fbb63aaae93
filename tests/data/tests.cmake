# The shipped catalogue is exactly what its table of definitions gives, and
# the generator refuses tables that break the catalogue's rules.
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  message(STATUS "python3 not found: the catalogue generator checks are not registered")
  return()
endif()

add_test(NAME zaraduz_is_up_to_date
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make_zaraduz.py --check)
add_test(NAME zaraduz_generator_rules
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make_zaraduz_rules.py)
# Every unit that GNU units knows, paired by symbol and name, agrees with it
# to 1E-9 or differs by a convention that data/README.md lists. Needs GNU
# units (tools/deps.sh --test installs it); without it the test fails.
add_test(NAME catalogues_agree_with_gnu_units
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/compare_with_gnu_units.py)
add_test(NAME gnu_units_comparison_rules
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/compare_with_gnu_units_rules.py)
set_tests_properties(zaraduz_is_up_to_date zaraduz_generator_rules catalogues_agree_with_gnu_units
                     gnu_units_comparison_rules PROPERTIES LABELS data)
