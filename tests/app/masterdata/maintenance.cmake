dv_add_gtest(masterdata_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/masterdatatestbase.h ${CMAKE_CURRENT_LIST_DIR}/maintenance_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/mastercopy_test.cpp ${CMAKE_CURRENT_LIST_DIR}/partgroupquery_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/masterprint_test.cpp
  LIBS dv_masterdata dv_masterdata_reports)

dv_add_gtest(masterdata_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/masterdatatestbase.h ${CMAKE_CURRENT_LIST_DIR}/maintenancewindows_test.cpp
  LIBS dv_masterdata_ui)
