# The documents against the program and the tree: the exit statuses of the
# README and the manual page, the fuzz targets of fuzz/README.md.
tovak_add_python_test(documents ${CMAKE_CURRENT_LIST_DIR}/documents.py
  ARGS --tovak $<TARGET_FILE:tovak>
  PROPERTIES TIMEOUT 120 LABELS docs)
