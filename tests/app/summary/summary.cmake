dv_add_gtest(summary_test
  SOURCES pricingtest.cpp operationstest.cpp gridlayouttest.cpp installedsummary.h
  LIBS dv_summary SQLite::SQLite3)
add_test(NAME summary_cli COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:daverev-cli>
         -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli-work -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/clisummary_test.cmake)
dv_add_qtest(SummaryWindowTest
  SOURCES summarywindowtest.cpp
  LIBS dv_summary_ui dv_entry_ui SQLite::SQLite3)
