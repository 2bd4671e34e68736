# dv_picker_ui: the part picker and price-list window.
add_library(dv_picker_ui STATIC
  partlistmodel.cpp partlistmodel.h
  partpicker.cpp partpicker.h)
target_include_directories(dv_picker_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dv_picker_ui PUBLIC dv_appcontext dv_data Qt6::Widgets)
