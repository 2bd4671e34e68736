dv_add_gtest(dv_foreignparts_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/foreignparts_test.cpp
  LIBS dv_foreignparts dv_spreadsheet SQLite::SQLite3)
target_include_directories(dv_foreignparts_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/shell)
