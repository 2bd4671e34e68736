dv_add_gtest(notes_test
  SOURCES notestest.cpp
  LIBS dv_notes_ui dv_data Qt6::Widgets)
