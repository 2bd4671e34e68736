dv_add_gtest(discounts_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/discountoperationstest.cpp ${CMAKE_CURRENT_LIST_DIR}/discounttestbase.h
  LIBS dv_discounts SQLite::SQLite3)

dv_add_qtest(conditionswindows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/conditionswindowstest.cpp
  LIBS dv_discounts_ui dv_basicsettings_ui Qt6::Widgets)
