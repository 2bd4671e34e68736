# The main program: start-up logic (QtCore), the main window and splash, and the executable.
add_library(dv_shellcore STATIC
  ${CMAKE_CURRENT_LIST_DIR}/singlecopy.h ${CMAKE_CURRENT_LIST_DIR}/singlecopy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.h ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tableentry.h ${CMAKE_CURRENT_LIST_DIR}/tableentry.cpp)
target_include_directories(dv_shellcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_shellcore PUBLIC dv_appcontext dv_data dv_settings dv_entry dv_update Qt6::Core)

add_library(dv_shell_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/installfiles.h ${CMAKE_CURRENT_LIST_DIR}/installfiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picturelabel.h ${CMAKE_CURRENT_LIST_DIR}/picturelabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/splashwindow.h ${CMAKE_CURRENT_LIST_DIR}/splashwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainwindow.h ${CMAKE_CURRENT_LIST_DIR}/mainwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settingsprinterchoices.h ${CMAKE_CURRENT_LIST_DIR}/settingsprinterchoices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/application.h ${CMAKE_CURRENT_LIST_DIR}/application.cpp)
target_link_libraries(dv_shell_ui PUBLIC dv_shellcore dv_common dv_entry_ui dv_summary_ui dv_picker_ui dv_discounts_ui
  dv_basicsettings_ui dv_customers_ui dv_stock_ui dv_profiles_ui dv_masterdata_ui dv_backup dv_tableexport
  dv_orderexport dv_summaryreports_ui dv_spreadsheetapp_desktop dv_pricelist dv_refresh_ui dv_mdimport_ui SQLite::SQLite3 Qt6::Widgets Qt6::Gui)

add_executable(daverev ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(daverev PRIVATE dv_shell_ui)
install(TARGETS daverev RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_shell_ui)
