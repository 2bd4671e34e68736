dv_add_gtest(dv_mdimport_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/masterdataimport_test.cpp
  LIBS dv_mdimport dv_paradox SQLite::SQLite3)
target_include_directories(dv_mdimport_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/shell)
dv_add_qtest(dv_mdimport_hooks_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_masterdatahooks.cpp LIBS dv_mdimport_ui)
# The master-data commands of daverev-cli, through the real program.
add_test(NAME cli_masterdata COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:daverev-cli>
         -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli-masterdata-work -P ${CMAKE_CURRENT_LIST_DIR}/scripts/cli_masterdata_test.cmake)
