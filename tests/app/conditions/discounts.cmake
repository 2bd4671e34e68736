dv_add_gtest(discounts_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/discountoperationstest.cpp ${CMAKE_CURRENT_LIST_DIR}/discounttestbase.h
  LIBS dv_discounts SQLite::SQLite3)
