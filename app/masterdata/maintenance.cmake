# Master-data maintenance: the rules of the maintenance dialog, copying, the part-group query and the
# sort numbers (dv_masterdata, QtCore only), the module and set prints (dv_masterdata_reports) and the
# windows (dv_masterdata_ui).
add_library(dv_masterdata STATIC
  ${CMAKE_CURRENT_LIST_DIR}/accesspassword.cpp ${CMAKE_CURRENT_LIST_DIR}/accesspassword.h
  ${CMAKE_CURRENT_LIST_DIR}/maintenance.cpp ${CMAKE_CURRENT_LIST_DIR}/maintenance.h
  ${CMAKE_CURRENT_LIST_DIR}/mastercopy.cpp ${CMAKE_CURRENT_LIST_DIR}/mastercopy.h
  ${CMAKE_CURRENT_LIST_DIR}/partgroupquery.cpp ${CMAKE_CURRENT_LIST_DIR}/partgroupquery.h
  ${CMAKE_CURRENT_LIST_DIR}/sortnumbers.cpp ${CMAKE_CURRENT_LIST_DIR}/sortnumbers.h)
target_include_directories(dv_masterdata PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_masterdata PUBLIC dv_data dv_settings Qt6::Core PRIVATE SQLite::SQLite3)

add_library(dv_masterdata_reports STATIC
  ${CMAKE_CURRENT_LIST_DIR}/masterprint.cpp ${CMAKE_CURRENT_LIST_DIR}/masterprint.h
  ${CMAKE_CURRENT_LIST_DIR}/fittingsetreport.cpp ${CMAKE_CURRENT_LIST_DIR}/fittingsetreport.h
  ${CMAKE_CURRENT_LIST_DIR}/modulereport.cpp ${CMAKE_CURRENT_LIST_DIR}/modulereport.h)
target_link_libraries(dv_masterdata_reports PUBLIC dv_masterdata dv_report)

set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_masterdata)


add_library(dv_masterdata_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/lookupcombo.cpp ${CMAKE_CURRENT_LIST_DIR}/lookupcombo.h
  ${CMAKE_CURRENT_LIST_DIR}/maintenancekeyrule.cpp ${CMAKE_CURRENT_LIST_DIR}/maintenancekeyrule.h
  ${CMAKE_CURRENT_LIST_DIR}/partgridmodel.cpp ${CMAKE_CURRENT_LIST_DIR}/partgridmodel.h
  ${CMAKE_CURRENT_LIST_DIR}/passwordchangedialog.cpp ${CMAKE_CURRENT_LIST_DIR}/passwordchangedialog.h
  ${CMAKE_CURRENT_LIST_DIR}/fittingsetprintdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/fittingsetprintdialog.h
  ${CMAKE_CURRENT_LIST_DIR}/fittingsetcopydialog.cpp ${CMAKE_CURRENT_LIST_DIR}/fittingsetcopydialog.h
  ${CMAKE_CURRENT_LIST_DIR}/modulecopydialog.cpp ${CMAKE_CURRENT_LIST_DIR}/modulecopydialog.h
  ${CMAKE_CURRENT_LIST_DIR}/moduleprintdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/moduleprintdialog.h
  ${CMAKE_CURRENT_LIST_DIR}/sortnumbersdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/sortnumbersdialog.h
  ${CMAKE_CURRENT_LIST_DIR}/partgroupquerydialog.cpp ${CMAKE_CURRENT_LIST_DIR}/partgroupquerydialog.h
  ${CMAKE_CURRENT_LIST_DIR}/passworddialog.cpp ${CMAKE_CURRENT_LIST_DIR}/passworddialog.h
  ${CMAKE_CURRENT_LIST_DIR}/maintenancedialog.cpp ${CMAKE_CURRENT_LIST_DIR}/maintenancedialog.h
  ${CMAKE_CURRENT_LIST_DIR}/maintenancewidgets.h
  ${CMAKE_CURRENT_LIST_DIR}/maintenancetypetab.cpp ${CMAKE_CURRENT_LIST_DIR}/maintenancesettab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maintenancemoduletab.cpp ${CMAKE_CURRENT_LIST_DIR}/maintenancepartstab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maintenancemodulenametab.cpp)
target_link_libraries(dv_masterdata_ui PUBLIC dv_masterdata_reports dv_report_ui dv_appcontext dv_navigator Qt6::Widgets)
