# The bash completion, run through bash's programmable completion on the built
# program.
tovak_add_python_test(completion_bash ${CMAKE_CURRENT_LIST_DIR}/test_completion.py
  ARGS --tovak $<TARGET_FILE:tovak> --completion ${PROJECT_SOURCE_DIR}/completions/tovak
  PROPERTIES TIMEOUT 120 LABELS completion)
# The zsh completion, in an interactive zsh under tmux (skipped without zsh).
tovak_add_python_test(completion_zsh ${CMAKE_CURRENT_LIST_DIR}/test_zsh_completion.py
  ARGS --tovak $<TARGET_FILE:tovak> --completion-dir ${PROJECT_SOURCE_DIR}/completions
  PROPERTIES TIMEOUT 120 LABELS completion SKIP_RETURN_CODE 77)
