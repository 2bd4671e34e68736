dv_add_gtest(explosion_test
  SOURCES explosiontest.cpp
  LIBS dv_explosion SQLite::SQLite3)
