# The navigator row under a grid, shared by the windows (widgets over the table engine).
add_library(dv_navigator STATIC
  ${CMAKE_CURRENT_LIST_DIR}/viewnavigator.h ${CMAKE_CURRENT_LIST_DIR}/viewnavigator.cpp)
target_link_libraries(dv_navigator PUBLIC dv_engine Qt6::Widgets)
