# Whole tables between the table engine and workbooks (QtCore, the engine and dv_spreadsheet).
add_library(dv_xlsbridge STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tablebridge.h ${CMAKE_CURRENT_LIST_DIR}/tablebridge.cpp)
target_include_directories(dv_xlsbridge PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_xlsbridge PUBLIC dv_spreadsheet dv_engine Qt6::Core)
set_target_properties(dv_xlsbridge PROPERTIES AUTOMOC OFF)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_xlsbridge)
