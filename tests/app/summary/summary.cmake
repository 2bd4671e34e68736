dv_add_gtest(summary_test
  SOURCES pricingtest.cpp operationstest.cpp installedsummary.h
  LIBS dv_summary SQLite::SQLite3)
