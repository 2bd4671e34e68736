# dv_stock: stock keeping and the stock window's logic (QtCore only).
add_library(dv_stock STATIC
  ${CMAKE_CURRENT_LIST_DIR}/stockrules.cpp ${CMAKE_CURRENT_LIST_DIR}/stockrules.h
  ${CMAKE_CURRENT_LIST_DIR}/stockledger.cpp ${CMAKE_CURRENT_LIST_DIR}/stockledger.h
  ${CMAKE_CURRENT_LIST_DIR}/stockkeeping.cpp ${CMAKE_CURRENT_LIST_DIR}/stockkeeping.h
  ${CMAKE_CURRENT_LIST_DIR}/stockoverview.cpp ${CMAKE_CURRENT_LIST_DIR}/stockoverview.h
  ${CMAKE_CURRENT_LIST_DIR}/stockpassword.cpp ${CMAKE_CURRENT_LIST_DIR}/stockpassword.h)
target_include_directories(dv_stock PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_stock PUBLIC dv_data dv_settings Qt6::Core)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_stock)
