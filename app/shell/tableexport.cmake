# "Table export (Excel)": the master data into text/tablak.xls (QtCore, the tables and the bridge).
add_library(dv_tableexport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tableexport.h ${CMAKE_CURRENT_LIST_DIR}/tableexport.cpp)
target_include_directories(dv_tableexport PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_tableexport PUBLIC dv_data dv_xlsbridge Qt6::Core)
set_target_properties(dv_tableexport PROPERTIES AUTOMOC OFF)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_tableexport)
