dv_add_gtest(summaryreports_test
  SOURCES reportstest.cpp installedsummary.h
  LIBS dv_summaryreports SQLite::SQLite3 Qt6::Gui)
