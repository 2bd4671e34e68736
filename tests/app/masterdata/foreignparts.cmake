dv_add_gtest(dv_foreignparts_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/foreignparts_test.cpp
  LIBS dv_foreignparts dv_spreadsheet SQLite::SQLite3)
target_include_directories(dv_foreignparts_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/shell)
dv_add_qtest(dv_foreignparts_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_foreignpartswindow.cpp LIBS dv_foreignparts_ui SQLite::SQLite3)
