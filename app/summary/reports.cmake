# dv_summaryreports: the summary report, the log report and their printing (core; dialogs via hooks).
add_library(dv_summaryreports STATIC
  ${CMAKE_CURRENT_LIST_DIR}/summaryreport.cpp ${CMAKE_CURRENT_LIST_DIR}/summaryreport.h
  ${CMAKE_CURRENT_LIST_DIR}/logreport.cpp ${CMAKE_CURRENT_LIST_DIR}/logreport.h
  ${CMAKE_CURRENT_LIST_DIR}/summaryprinting.cpp ${CMAKE_CURRENT_LIST_DIR}/summaryprinting.h)
target_include_directories(dv_summaryreports PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dv_summaryreports PUBLIC dv_summary dv_report dv_notes dv_basicsettings dv_data Qt6::Gui)
set_target_properties(dv_summaryreports PROPERTIES AUTOMOC OFF)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_summaryreports)

# dv_summaryreports_ui: the dialogs, the notes window and the discount list behind the summary printing.
add_library(dv_summaryreports_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/summaryreportwindows.cpp ${CMAKE_CURRENT_LIST_DIR}/summaryreportwindows.h)
target_link_libraries(dv_summaryreports_ui PUBLIC dv_summaryreports dv_summary_ui dv_notes_ui dv_discounts_ui
                      dv_report_ui dv_appcontext Qt6::Widgets)
set_target_properties(dv_summaryreports_ui PROPERTIES AUTOMOC OFF)
