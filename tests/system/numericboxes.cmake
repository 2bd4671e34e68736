# Malformed numbers in the numeric boxes of every window, typed into the running program.
dv_add_qtest(numericboxes_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/numericboxes_test.cpp LIBS dv_shell_ui)
