# The hooks of the windows as the application wires them: start-up, basic settings and the summary window.
dv_add_qtest(shell_wiring_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/applicationwiringtest.cpp LIBS dv_shell_ui dv_spreadsheetapp)
