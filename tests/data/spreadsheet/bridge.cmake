dv_add_gtest(dv_xlsbridge_tests
  SOURCES tablebridgetest.cpp xlrddump.h xlrddump.cpp
  LIBS dv_xlsbridge dv_data)
target_compile_definitions(dv_xlsbridge_tests PRIVATE
  DV_XLRD_DUMP="${CMAKE_CURRENT_SOURCE_DIR}/xlrd_dump.py")
add_test(NAME cli_xls COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:daverev-cli> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli-xls-work
         -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/cli_xls_test.cmake)
