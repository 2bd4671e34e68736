# The basic settings: the state other windows read, and its store-backed entry settings. QtCore only.
add_library(dv_basicsettings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/basicsettings.cpp ${CMAKE_CURRENT_LIST_DIR}/basicsettings.h
  ${CMAKE_CURRENT_LIST_DIR}/basicsettingscontroller.cpp ${CMAKE_CURRENT_LIST_DIR}/basicsettingscontroller.h
  ${CMAKE_CURRENT_LIST_DIR}/storeentrysettings.cpp ${CMAKE_CURRENT_LIST_DIR}/storeentrysettings.h)
target_include_directories(dv_basicsettings PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/app/entry)
target_link_libraries(dv_basicsettings PUBLIC dv_data dv_settings Qt6::Core)
set_target_properties(dv_basicsettings PROPERTIES AUTOMOC OFF)

# The basic settings window.
add_library(dv_basicsettings_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/basicsettingsdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/basicsettingsdialog.h)
target_link_libraries(dv_basicsettings_ui PUBLIC dv_basicsettings dv_appcontext Qt6::Widgets)
