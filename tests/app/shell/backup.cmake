dv_add_gtest(dv_backup_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/backup_test.cpp ${CMAKE_CURRENT_LIST_DIR}/summaryrepair_test.cpp
  LIBS dv_backup SQLite::SQLite3)
