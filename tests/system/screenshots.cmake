# The screenshot driver of scripts/screenshots.sh: not a test, built only when asked for.
add_executable(dv_screenshots EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/screenshots.cpp)
target_link_libraries(dv_screenshots PRIVATE dv_shell_ui)
