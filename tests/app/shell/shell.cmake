dv_add_qtest(shell_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow.cpp LIBS dv_shell_ui)
target_compile_definitions(shell_window_test PRIVATE DAVEREV_BIN="$<TARGET_FILE:daverev>")
add_dependencies(shell_window_test daverev)
