# Discounts, customer conditions, fixed prices and the refresh choices. QtCore only.
add_library(dv_discounts STATIC
  ${CMAKE_CURRENT_LIST_DIR}/refreshchoices.h
  ${CMAKE_CURRENT_LIST_DIR}/customercode.cpp ${CMAKE_CURRENT_LIST_DIR}/customercode.h
  ${CMAKE_CURRENT_LIST_DIR}/discountoperations.cpp ${CMAKE_CURRENT_LIST_DIR}/discountoperations.h
  ${CMAKE_CURRENT_LIST_DIR}/seriesdiscounts.cpp ${CMAKE_CURRENT_LIST_DIR}/seriesdiscounts.h)
target_include_directories(dv_discounts PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_discounts PUBLIC dv_data dv_spreadsheet dv_xlsbridge dv_settings Qt6::Core PRIVATE SQLite::SQLite3)
set_target_properties(dv_discounts PROPERTIES AUTOMOC OFF)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_discounts)

# The discount, customer-picker and fixed-price windows and the discount list.
add_library(dv_discounts_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/discountswindow.cpp ${CMAKE_CURRENT_LIST_DIR}/discountswindow.h
  ${CMAKE_CURRENT_LIST_DIR}/shadedcolumndelegate.cpp ${CMAKE_CURRENT_LIST_DIR}/shadedcolumndelegate.h
  ${CMAKE_CURRENT_LIST_DIR}/customerpicker.cpp ${CMAKE_CURRENT_LIST_DIR}/customerpicker.h
  ${CMAKE_CURRENT_LIST_DIR}/fixedpriceswindow.cpp ${CMAKE_CURRENT_LIST_DIR}/fixedpriceswindow.h
  ${CMAKE_CURRENT_LIST_DIR}/discountreport.cpp ${CMAKE_CURRENT_LIST_DIR}/discountreport.h)
target_link_libraries(dv_discounts_ui PUBLIC dv_discounts dv_basicsettings dv_appcontext dv_report_ui Qt6::Widgets)
