# Spreadsheet updates and master-data imports and exports of the maintenance dialog. QtCore only.
add_library(dv_mdimport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/masterdataimport.h ${CMAKE_CURRENT_LIST_DIR}/masterdataimport.cpp)
target_include_directories(dv_mdimport PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_mdimport PUBLIC dv_data dv_spreadsheet dv_xlsbridge Qt6::Core PRIVATE dv_paradox SQLite::SQLite3)
set_target_properties(dv_mdimport PROPERTIES AUTOMOC OFF)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_mdimport)

# The maintenance dialog's buttons wired to the operations above and to the foreign-parts window.
add_library(dv_mdimport_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/masterdatahooks.h ${CMAKE_CURRENT_LIST_DIR}/masterdatahooks.cpp)
target_link_libraries(dv_mdimport_ui PUBLIC dv_mdimport dv_foreignparts_ui dv_masterdata_ui dv_progresswindow Qt6::Widgets)
