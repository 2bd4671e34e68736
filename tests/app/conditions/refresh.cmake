dv_add_qtest(dv_refresh_dialog_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_refreshfieldsdialog.cpp LIBS dv_refresh_ui)
