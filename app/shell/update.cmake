# The online update, the data-sheet addresses and the start of Dirsel_S (QtCore + QtNetwork).
add_library(dv_update STATIC
  ${CMAKE_CURRENT_LIST_DIR}/updateservice.h ${CMAKE_CURRENT_LIST_DIR}/updateservice.cpp)
target_include_directories(dv_update PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_update PUBLIC dv_data dv_settings Qt6::Core PRIVATE Qt6::Network)
set_target_properties(dv_update PROPERTIES AUTOMOC OFF)
target_compile_definitions(dv_update PRIVATE DV_VERSION="${PROJECT_VERSION}")
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_update)
