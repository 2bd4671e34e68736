dv_add_qtest(navigator_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_viewnavigator.cpp LIBS dv_navigator)
