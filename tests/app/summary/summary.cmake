dv_add_gtest(summary_test
  SOURCES pricingtest.cpp operationstest.cpp gridlayouttest.cpp installedsummary.h
  LIBS dv_summary SQLite::SQLite3)
add_test(NAME summary_cli COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:daverev-cli>
         -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli-work -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/clisummary_test.cmake)
dv_add_qtest(SummaryWindowTest
  SOURCES summarywindowtest.cpp
  LIBS dv_summary_ui dv_entry_ui dv_summaryreports SQLite::SQLite3)
find_program(DV_SQLITE3_PROGRAM sqlite3)
if(DV_SQLITE3_PROGRAM)
  add_test(NAME summary_cli_windowops COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:daverev-cli> -DSQLITE3=${DV_SQLITE3_PROGRAM}
           -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli-windowops -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/cliwindowops_test.cmake)
  set_tests_properties(summary_cli_windowops PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
