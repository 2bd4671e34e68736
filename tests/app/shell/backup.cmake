dv_add_gtest(dv_backup_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/backup_test.cpp ${CMAKE_CURRENT_LIST_DIR}/summaryrepair_test.cpp
  LIBS dv_backup SQLite::SQLite3)
add_test(NAME cli_backup COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:daverev-cli>
         -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli-backup-work -P ${CMAKE_CURRENT_LIST_DIR}/backup/cli_backup_test.cmake)
set_tests_properties(cli_backup PROPERTIES ENVIRONMENT
  "XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/cli-backup-home/config;XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/cli-backup-home/data")
