dv_add_gtest(dv_mdimport_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/masterdataimport_test.cpp
  LIBS dv_mdimport dv_paradox SQLite::SQLite3)
target_include_directories(dv_mdimport_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/shell)
dv_add_qtest(dv_mdimport_hooks_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_masterdatahooks.cpp LIBS dv_mdimport_ui)
