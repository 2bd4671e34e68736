dv_add_gtest(customers_test
  SOURCES customerlist_test.cpp savedorders_test.cpp manualparts_test.cpp customerstestsupport.h
  LIBS dv_customers SQLite::SQLite3)
target_include_directories(customers_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(customers_child customers_child.cpp)
target_link_libraries(customers_child PRIVATE dv_customers Qt6::Core)
target_compile_definitions(customers_test PRIVATE CUSTOMERS_CHILD="$<TARGET_FILE:customers_child>")
add_dependencies(customers_test customers_child)

dv_add_qtest(CustomerWindowsTest SOURCES customerwindows_test.cpp LIBS dv_customers_ui)
