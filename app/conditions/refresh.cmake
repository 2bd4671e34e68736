# The refresh-fields dialog of the price-list loading (widgets).
add_library(dv_refresh_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/refreshchoices.h
  ${CMAKE_CURRENT_LIST_DIR}/refreshfieldsdialog.h ${CMAKE_CURRENT_LIST_DIR}/refreshfieldsdialog.cpp)
target_include_directories(dv_refresh_ui PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_refresh_ui PUBLIC Qt6::Widgets)
