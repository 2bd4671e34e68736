dv_add_gtest(basicsettings_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/basicsettingstest.cpp ${CMAKE_CURRENT_LIST_DIR}/discounttestbase.h
  LIBS dv_basicsettings dv_discounts SQLite::SQLite3)
