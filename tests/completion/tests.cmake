# The bash completion, run through bash's programmable completion on the built
# program.
tovak_add_python_test(completion_bash ${CMAKE_CURRENT_LIST_DIR}/test_completion.py
  ARGS --tovak $<TARGET_FILE:tovak> --completion ${PROJECT_SOURCE_DIR}/completions/tovak
  PROPERTIES TIMEOUT 120 LABELS completion)
