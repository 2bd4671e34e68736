# Faults of the process and of the disk.
#
# dv_crash: kills the program's operations with SIGKILL at random moments and checks that every table is
# whole. The long run (many minutes) is a command: build/tests/system/dv_crash [--kills N]; ctest runs a
# short round (dv_crash_short) over the operations that replace several files.
add_library(dv_crash_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/crash/installationstate.cpp ${CMAKE_CURRENT_LIST_DIR}/crash/installationstate.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/generatedinstallation.cpp ${CMAKE_CURRENT_LIST_DIR}/crash/generatedinstallation.h)
target_include_directories(dv_crash_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}/crash)
target_link_libraries(dv_crash_support PUBLIC dv_data dv_paradox SQLite::SQLite3 Qt6::Core)
set_target_properties(dv_crash_support PROPERTIES AUTOMOC OFF)

add_executable(dv_crash ${CMAKE_CURRENT_LIST_DIR}/crash/crashharness.cpp)
target_link_libraries(dv_crash PRIVATE dv_crash_support dv_stock dv_mdimport Qt6::Core)
target_compile_definitions(dv_crash PRIVATE DV_BINARY_DIR="${PROJECT_BINARY_DIR}")
set_target_properties(dv_crash PROPERTIES AUTOMOC OFF)
add_dependencies(dv_crash daverev-cli)
add_test(NAME dv_crash_short
  COMMAND dv_crash --kills 5 --parts 1500 --seed 20 --ops restore,repair,import-paradox,first-use,discounts-save,import-excel)
set_tests_properties(dv_crash_short PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# A full disk and a read-only data folder (mounts where allowed, else a file-size limit or another user).
dv_add_gtest(faults_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/faults_test.cpp LIBS dv_crash_support)
add_dependencies(faults_test daverev-cli)
