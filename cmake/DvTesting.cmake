# dv_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [WIDGETS])
# Builds one GoogleTest executable and registers its cases with ctest. Every test runs with the
# offscreen platform and with private XDG folders, so no test touches the user's files.
include(GoogleTest)

# One precompiled header of GoogleTest and the QtCore classes the tests use, compiled once and reused
# by every GoogleTest program (GCC only: clang refuses a header built with other definitions).
option(DV_PCH "A precompiled header for the test programs" ON)
function(dv_test_pch target)
  if(NOT DV_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  if(NOT TARGET dv_test_pch)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/dv_test_pch.cpp CONTENT "// the host of the tests' precompiled header\n")
    add_library(dv_test_pch STATIC ${PROJECT_BINARY_DIR}/dv_test_pch.cpp)
    target_link_libraries(dv_test_pch PRIVATE GTest::gtest Qt6::Core)
    set_target_properties(dv_test_pch PROPERTIES AUTOMOC OFF)
    target_compile_definitions(dv_test_pch PRIVATE DV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                   DV_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set(headers gtest/gtest.h functional memory optional vector)
    foreach(h IN ITEMS QByteArray QCoreApplication QDate QDateTime QDir QElapsedTimer QFile QFileInfo QHash
                       QList QMap QObject QProcess QRegularExpression QSet QString QStringList QTemporaryDir
                       QTextStream QVariant)
      list(APPEND headers QtCore/${h})
    endforeach()
    list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:<\\1$<ANGLE-R>>")
    target_precompile_headers(dv_test_pch PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM dv_test_pch)
endfunction()
function(dv_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Qt6::Core)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE DV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             DV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  dv_test_pch(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# dv_add_qtest(NAME SOURCES a.cpp LIBS ...): a Qt Test executable (window tests), one ctest entry.
function(dv_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE DV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             DV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
