# dv_stock: stock keeping and the stock window's logic (QtCore only).
add_library(dv_stock STATIC
  ${CMAKE_CURRENT_LIST_DIR}/stockrules.cpp ${CMAKE_CURRENT_LIST_DIR}/stockrules.h
  ${CMAKE_CURRENT_LIST_DIR}/stockledger.cpp ${CMAKE_CURRENT_LIST_DIR}/stockledger.h
  ${CMAKE_CURRENT_LIST_DIR}/stockkeeping.cpp ${CMAKE_CURRENT_LIST_DIR}/stockkeeping.h
  ${CMAKE_CURRENT_LIST_DIR}/stockoverview.cpp ${CMAKE_CURRENT_LIST_DIR}/stockoverview.h
  ${CMAKE_CURRENT_LIST_DIR}/stockpassword.cpp ${CMAKE_CURRENT_LIST_DIR}/stockpassword.h)
target_include_directories(dv_stock PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_stock PUBLIC dv_data dv_settings Qt6::Core)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_stock)

# dv_stock_reports: the two stock reports on the shared report renderer.
add_library(dv_stock_reports STATIC
  ${CMAKE_CURRENT_LIST_DIR}/stockreportlayout.cpp ${CMAKE_CURRENT_LIST_DIR}/stockreportlayout.h
  ${CMAKE_CURRENT_LIST_DIR}/stockinventoryreport.cpp ${CMAKE_CURRENT_LIST_DIR}/stockinventoryreport.h
  ${CMAKE_CURRENT_LIST_DIR}/stocklistreport.cpp ${CMAKE_CURRENT_LIST_DIR}/stocklistreport.h
  ${CMAKE_CURRENT_LIST_DIR}/viewrowsource.cpp ${CMAKE_CURRENT_LIST_DIR}/viewrowsource.h)
target_link_libraries(dv_stock_reports PUBLIC dv_stock dv_report)

# dv_stock_ui: the stock keeping window and the stock window.
add_library(dv_stock_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/digitkeyfilter.cpp ${CMAKE_CURRENT_LIST_DIR}/digitkeyfilter.h
  ${CMAKE_CURRENT_LIST_DIR}/emphasizedcolumnsmodel.cpp ${CMAKE_CURRENT_LIST_DIR}/emphasizedcolumnsmodel.h
  ${CMAKE_CURRENT_LIST_DIR}/stocklistview.cpp ${CMAKE_CURRENT_LIST_DIR}/stocklistview.h
  ${CMAKE_CURRENT_LIST_DIR}/stockkeepingwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/stockkeepingwindow.h
  ${CMAKE_CURRENT_LIST_DIR}/stockwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/stockwindow.h)
target_link_libraries(dv_stock_ui PUBLIC dv_stock_reports dv_report_ui dv_appcontext dv_navigator Qt6::Widgets)
