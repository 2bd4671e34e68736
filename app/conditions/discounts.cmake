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
  ${CMAKE_CURRENT_LIST_DIR}/tfrmrabat.cpp ${CMAKE_CURRENT_LIST_DIR}/tfrmrabat.h
  ${CMAKE_CURRENT_LIST_DIR}/shadedcolumndelegate.cpp ${CMAKE_CURRENT_LIST_DIR}/shadedcolumndelegate.h
  ${CMAKE_CURRENT_LIST_DIR}/tfrmrvevok.cpp ${CMAKE_CURRENT_LIST_DIR}/tfrmrvevok.h
  ${CMAKE_CURRENT_LIST_DIR}/tfrmfix.cpp ${CMAKE_CURRENT_LIST_DIR}/tfrmfix.h
  ${CMAKE_CURRENT_LIST_DIR}/tfrmqrabat.cpp ${CMAKE_CURRENT_LIST_DIR}/tfrmqrabat.h)
target_link_libraries(dv_discounts_ui PUBLIC dv_discounts dv_basicsettings dv_appcontext dv_report_ui Qt6::Widgets)
