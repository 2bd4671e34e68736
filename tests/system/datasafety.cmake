# Data safety of the real program under kills at its renames, a second process, bad deliveries, bad table
# names, a file-size limit, and the permissions of secret files.
dv_add_gtest(datasafety_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/datasafety_test.cpp
  LIBS dv_crash_support dv_paradox dv_spreadsheet dv_engine SQLite::SQLite3)
add_dependencies(datasafety_test daverev-cli)
