# The user's spreadsheet and mail programs: the interface (QtCore) that the exports call, and the
# desktop implementation (QtGui) that the main program gives them.
add_library(dv_spreadsheetapp STATIC
  ${CMAKE_CURRENT_LIST_DIR}/spreadsheetapp.h ${CMAKE_CURRENT_LIST_DIR}/spreadsheetapp.cpp)
target_link_libraries(dv_spreadsheetapp PUBLIC Qt6::Core)
set_target_properties(dv_spreadsheetapp PROPERTIES AUTOMOC OFF)

add_library(dv_spreadsheetapp_desktop STATIC
  ${CMAKE_CURRENT_LIST_DIR}/desktopspreadsheetapp.h ${CMAKE_CURRENT_LIST_DIR}/desktopspreadsheetapp.cpp)
target_link_libraries(dv_spreadsheetapp_desktop PUBLIC dv_spreadsheetapp Qt6::Gui)
set_target_properties(dv_spreadsheetapp_desktop PROPERTIES AUTOMOC OFF)
