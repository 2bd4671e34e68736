# The notes window "Dopunske informacije": the memo file (QtCore) and the window.
add_library(dv_notes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/memofile.h ${CMAKE_CURRENT_LIST_DIR}/memofile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printhead.h)
target_include_directories(dv_notes PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_notes PUBLIC Qt6::Core)

add_library(dv_notes_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/notesdialog.h ${CMAKE_CURRENT_LIST_DIR}/notesdialog.cpp)
target_link_libraries(dv_notes_ui PUBLIC dv_notes dv_appcontext Qt6::Widgets)
