# The manual page renders without a single warning.
add_test(NAME man_page_renders_cleanly
  COMMAND sh -c "out=$(LC_ALL=C.UTF-8 groff -ww -z -man -Tutf8 '${PROJECT_SOURCE_DIR}/man/tovak.1' 2>&1) && [ -z \"$out\" ] || { echo \"$out\"; exit 1; }")

# The page's .TH names the version of project(VERSION), the one that
# `tovak --version` gives.
add_test(NAME man_page_version
  COMMAND sh -c "first=$(head -n 1 '${PROJECT_SOURCE_DIR}/man/tovak.1') && case \"$first\" in *' \"tovak ${PROJECT_VERSION}\" '*) ;; *) echo \"$first: not tovak ${PROJECT_VERSION}\"; exit 1 ;; esac")
