# The number forms of single-precision values, checked against an
# independent reference over a large sample of bit patterns (or all of them
# with "free_form_check --all").
find_package(Threads REQUIRED)
add_executable(free_form_check ${CMAKE_CURRENT_LIST_DIR}/free_form_check.cpp)
target_link_libraries(free_form_check PRIVATE tovak_lib Threads::Threads)
add_test(NAME free_form_check COMMAND free_form_check)
set_tests_properties(free_form_check PROPERTIES LABELS exhaustive TIMEOUT 600)

