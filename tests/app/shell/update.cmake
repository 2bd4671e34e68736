dv_add_gtest(dv_update_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/updateservice_test.cpp LIBS dv_update Qt6::Network)
