dv_add_gtest(dv_orderexport_tests
  SOURCES orderexporttest.cpp
          ${PROJECT_SOURCE_DIR}/tests/data/spreadsheet/xlrddump.h ${PROJECT_SOURCE_DIR}/tests/data/spreadsheet/xlrddump.cpp
  LIBS dv_orderexport)
target_include_directories(dv_orderexport_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/data/spreadsheet)
target_compile_definitions(dv_orderexport_tests PRIVATE
  DV_XLRD_DUMP="${PROJECT_SOURCE_DIR}/tests/data/spreadsheet/xlrd_dump.py")
