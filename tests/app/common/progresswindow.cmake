dv_add_qtest(progresswindow_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_progresswindow.cpp LIBS dv_progresswindow)
