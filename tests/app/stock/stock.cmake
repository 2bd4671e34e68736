dv_add_gtest(dv_stock_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stockrules_test.cpp ${CMAKE_CURRENT_LIST_DIR}/stockkeeping_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/stockoverview_test.cpp
  LIBS dv_stock)
