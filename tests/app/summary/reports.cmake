dv_add_gtest(summaryreports_test
  SOURCES reportstest.cpp installedsummary.h
  LIBS dv_summaryreports SQLite::SQLite3 Qt6::Gui)
find_program(DV_PDFTOTEXT pdftotext)
find_program(DV_SQLITE3 sqlite3)
if(DV_PDFTOTEXT)
  add_test(NAME summaryreports_cli COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:daverev-cli> -DPDFTOTEXT=${DV_PDFTOTEXT}
           -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cliprint-work -DSQLITE3=${DV_SQLITE3} -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/cliprint_test.cmake)
  set_tests_properties(summaryreports_cli PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
dv_add_gtest(summaryreportwindows_test
  SOURCES reportwindowstest.cpp installedsummary.h
  LIBS dv_summaryreports_ui SQLite::SQLite3 Qt6::Widgets)
