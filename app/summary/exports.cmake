# dv_orderexport: the order exports of the summary window (QtCore, the tables and the spreadsheet files).
add_library(dv_orderexport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/orderexportrow.h
  ${CMAKE_CURRENT_LIST_DIR}/orderexportprogress.h
  ${CMAKE_CURRENT_LIST_DIR}/orderexportrows.h ${CMAKE_CURRENT_LIST_DIR}/orderexportrows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/orderexportsheet.h ${CMAKE_CURRENT_LIST_DIR}/orderexportsheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/orderexport.h ${CMAKE_CURRENT_LIST_DIR}/orderexport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/orderexportnumbers.h ${CMAKE_CURRENT_LIST_DIR}/orderexportnumbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/orderexporttransfer.h ${CMAKE_CURRENT_LIST_DIR}/orderexporttransfer.cpp)
target_include_directories(dv_orderexport PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_orderexport PUBLIC dv_data dv_summary dv_spreadsheet dv_xlsbridge dv_settings dv_spreadsheetapp Qt6::Core)
set_target_properties(dv_orderexport PROPERTIES AUTOMOC OFF)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_orderexport)
