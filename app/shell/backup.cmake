# Backup, restore and the repairs of the "Sistem" menu (QtCore only); the main window calls them.
add_library(dv_backup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/backup.cpp ${CMAKE_CURRENT_LIST_DIR}/backup.h
  ${CMAKE_CURRENT_LIST_DIR}/backupcopier.cpp ${CMAKE_CURRENT_LIST_DIR}/backupcopier.h
  ${CMAKE_CURRENT_LIST_DIR}/backupviewguard.cpp ${CMAKE_CURRENT_LIST_DIR}/backupviewguard.h
  ${CMAKE_CURRENT_LIST_DIR}/summaryrepair.cpp ${CMAKE_CURRENT_LIST_DIR}/summaryrepair.h
  ${CMAKE_CURRENT_LIST_DIR}/layoutrepair.cpp ${CMAKE_CURRENT_LIST_DIR}/layoutrepair.h)
target_include_directories(dv_backup PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dv_backup PUBLIC dv_data Qt6::Core)
set_property(GLOBAL APPEND PROPERTY DV_CLI_LIBS dv_backup)
