# Foreign parts: the staging table Import.DB, its workbook and the append into the parts master.
add_library(dv_foreignparts STATIC
  ${CMAKE_CURRENT_LIST_DIR}/foreignparts.h ${CMAKE_CURRENT_LIST_DIR}/foreignparts.cpp)
target_include_directories(dv_foreignparts PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_foreignparts PUBLIC dv_mdimport dv_data Qt6::Core PRIVATE SQLite::SQLite3)
set_target_properties(dv_foreignparts PROPERTIES AUTOMOC OFF)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_foreignparts)

add_library(dv_foreignparts_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/foreignpartswindow.h ${CMAKE_CURRENT_LIST_DIR}/foreignpartswindow.cpp)
target_link_libraries(dv_foreignparts_ui PUBLIC dv_foreignparts dv_appcontext Qt6::Widgets)
