dv_add_gtest(dv_xlsbridge_tests
  SOURCES tablebridgetest.cpp xlrddump.h xlrddump.cpp
  LIBS dv_xlsbridge dv_data)
target_compile_definitions(dv_xlsbridge_tests PRIVATE
  DV_XLRD_DUMP="${CMAKE_CURRENT_SOURCE_DIR}/xlrd_dump.py")
