# The manual page renders without a single warning.
add_test(NAME man_page_renders_cleanly
  COMMAND sh -c "out=$(LC_ALL=C.UTF-8 groff -ww -z -man -Tutf8 '${PROJECT_SOURCE_DIR}/man/tovak.1' 2>&1) && [ -z \"$out\" ] || { echo \"$out\"; exit 1; }")
