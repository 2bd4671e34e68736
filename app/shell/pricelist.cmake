# Price-list loading: the maker's delivery merged into the working price list. QtCore only.
add_library(dv_pricelist STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pricelistloader.h ${CMAKE_CURRENT_LIST_DIR}/pricelistloader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../conditions/refreshchoices.h)
target_include_directories(dv_pricelist PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/../conditions)
target_link_libraries(dv_pricelist PUBLIC dv_data dv_settings Qt6::Core PRIVATE SQLite::SQLite3)
set_target_properties(dv_pricelist PROPERTIES AUTOMOC OFF)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_pricelist)
