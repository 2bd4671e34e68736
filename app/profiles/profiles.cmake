# dv_profiles: profile data sheets, the ACTUAL fill, the profile search and the summary conversion (QtCore).
add_library(dv_profiles STATIC
  ${CMAKE_CURRENT_LIST_DIR}/actualfill.cpp ${CMAKE_CURRENT_LIST_DIR}/actualfill.h
  ${CMAKE_CURRENT_LIST_DIR}/conversionsession.cpp ${CMAKE_CURRENT_LIST_DIR}/conversionsession.h
  ${CMAKE_CURRENT_LIST_DIR}/profileconversion.cpp ${CMAKE_CURRENT_LIST_DIR}/profileconversion.h
  ${CMAKE_CURRENT_LIST_DIR}/profilesearch.cpp ${CMAKE_CURRENT_LIST_DIR}/profilesearch.h
  ${CMAKE_CURRENT_LIST_DIR}/profilesheets.cpp ${CMAKE_CURRENT_LIST_DIR}/profilesheets.h
  ${CMAKE_CURRENT_LIST_DIR}/profiletables.cpp ${CMAKE_CURRENT_LIST_DIR}/profiletables.h)
target_include_directories(dv_profiles PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_profiles PUBLIC dv_data dv_appcontext dv_settings Qt6::Core)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_profiles dv_profiles_report)

# dv_profiles_report: the printed data sheet on the report renderer.
add_library(dv_profiles_report STATIC
  ${CMAKE_CURRENT_LIST_DIR}/profilereport.cpp ${CMAKE_CURRENT_LIST_DIR}/profilereport.h)
target_link_libraries(dv_profiles_report PUBLIC dv_profiles dv_report)

# dv_profiles_ui: the Profil tab of the maintenance dialog and the profile windows.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/profilesheetswindow.cpp)
  add_library(dv_profiles_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/profiletab.cpp ${CMAKE_CURRENT_LIST_DIR}/profiletab.h
    ${CMAKE_CURRENT_LIST_DIR}/profileconversiondialog.cpp ${CMAKE_CURRENT_LIST_DIR}/profileconversiondialog.h
    ${CMAKE_CURRENT_LIST_DIR}/profilesheetswindow.cpp ${CMAKE_CURRENT_LIST_DIR}/profilesheetswindow.h
    ${CMAKE_CURRENT_LIST_DIR}/profilenamepicker.cpp ${CMAKE_CURRENT_LIST_DIR}/profilenamepicker.h
    ${CMAKE_CURRENT_LIST_DIR}/viewgrid.cpp ${CMAKE_CURRENT_LIST_DIR}/viewgrid.h)
  target_link_libraries(dv_profiles_ui PUBLIC dv_profiles dv_profiles_report dv_report_ui dv_navigator Qt6::Widgets)
endif()
