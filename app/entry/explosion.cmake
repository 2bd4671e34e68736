# dv_explosion: the fitting set explosion (logic over plain master data, and its run on the tables).
add_library(dv_explosion STATIC
  explosion.cpp explosion.h
  explosioninput.h
  explosionstore.cpp explosionstore.h)
target_include_directories(dv_explosion PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dv_explosion PUBLIC dv_entry dv_data Qt6::Core PRIVATE SQLite::SQLite3)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_explosion)
