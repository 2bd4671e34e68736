# dv_summary: summary operations and position pricing (QtCore only).
add_library(dv_summary STATIC
  positionpricing.cpp positionpricing.h
  summarylist.cpp summarylist.h
  summaryoperations.cpp summaryoperations.h
  summarypricing.cpp summarypricing.h
  totalstext.cpp totalstext.h
  windowdescription.cpp windowdescription.h)
target_include_directories(dv_summary PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dv_summary PUBLIC dv_data dv_entry Qt6::Core PRIVATE SQLite::SQLite3)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_summary)
