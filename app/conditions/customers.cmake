# Customers, saved orders and manually entered parts: the logic (QtCore) and the windows.
add_library(dv_customers STATIC
  customerlist.h customerlist.cpp
  manualparts.h manualparts.cpp
  savedorders.h savedorders.cpp)
target_include_directories(dv_customers PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dv_customers PUBLIC dv_data dv_spreadsheet dv_xlsbridge Qt6::Core PRIVATE SQLite::SQLite3)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_customers)

add_library(dv_customers_ui STATIC
  fieldeditbinder.h fieldeditbinder.cpp
  textcolordelegate.h textcolordelegate.cpp
  customerswindow.h customerswindow.cpp
  saveorderdialog.h saveorderdialog.cpp
  openorderdialog.h openorderdialog.cpp
  orderdialogparts.h orderdialogparts.cpp
  manualpartsdialog.h manualpartsdialog.cpp)
target_link_libraries(dv_customers_ui PUBLIC dv_customers dv_appcontext dv_navigator Qt6::Widgets)
