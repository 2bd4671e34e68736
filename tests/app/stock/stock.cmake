dv_add_gtest(dv_stock_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stockrules_test.cpp ${CMAKE_CURRENT_LIST_DIR}/stockkeeping_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/stockoverview_test.cpp
  LIBS dv_stock)
dv_add_qtest(dv_stock_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stockwindows_test.cpp
  LIBS dv_stock_ui)
