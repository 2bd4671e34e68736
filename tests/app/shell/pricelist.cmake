dv_add_gtest(dv_pricelist_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pricelistloader_test.cpp ${CMAKE_CURRENT_LIST_DIR}/pricelisttestbase.h
  LIBS dv_pricelist dv_paradox SQLite::SQLite3)

# the same loads on a seat of the test server (skipped without it)
dv_add_gtest(dv_pricelist_server_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pricelistserver_test.cpp
  LIBS dv_pricelist dv_engine)
