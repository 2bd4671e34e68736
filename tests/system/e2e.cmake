# The road of one window through the whole program: real windows, scripted answers, tables and files
# checked after each step.
dv_add_qtest(e2e_window_road SOURCES ${CMAKE_CURRENT_LIST_DIR}/windowroadtest.cpp
  LIBS dv_shell_ui dv_spreadsheet Qt6::PrintSupport SQLite::SQLite3)
target_include_directories(e2e_window_road PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/shell)
set_tests_properties(e2e_window_road PROPERTIES TIMEOUT 120)
