dv_add_gtest(profiles_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/profilefixture.h
          ${CMAKE_CURRENT_LIST_DIR}/profilesheets_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/profileconversion_test.cpp
  LIBS dv_profiles dv_profiles_report)
if(TARGET dv_profiles_ui)
  dv_add_qtest(ProfileWindowsTest
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/profilewindows_test.cpp
    LIBS dv_profiles_ui)
endif()
