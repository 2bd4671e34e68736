# dv_summary: summary operations and position pricing (QtCore only).
add_library(dv_summary STATIC
  gridlayout.cpp gridlayout.h
  positionpricing.cpp positionpricing.h
  summarylist.cpp summarylist.h
  summaryoperations.cpp summaryoperations.h
  summarypricing.cpp summarypricing.h
  summarysettings.cpp summarysettings.h
  totalstext.cpp totalstext.h
  windowdescription.cpp windowdescription.h)
target_include_directories(dv_summary PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dv_summary PUBLIC dv_data dv_entry dv_settings Qt6::Core PRIVATE SQLite::SQLite3)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_summary)

# dv_summary_ui: the summary window.
add_library(dv_summary_ui STATIC
  summarywindow.cpp summarywindow.h summarywindowparts.h summarygrids.cpp summarymenu.cpp summarycommands.cpp
  summarygridmodel.cpp summarygridmodel.h)
target_link_libraries(dv_summary_ui PUBLIC dv_summary dv_explosion dv_picker_ui dv_appcontext Qt6::Widgets)
