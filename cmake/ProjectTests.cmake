# One test program of GoogleTest cases, each case a test of its own for ctest:
#   tct_add_test_program(<name> MAIN plain|core|widgets SOURCES <files...> LIBRARIES <targets...>)
# MAIN says what the cases need around them: nothing (GoogleTest's own main), a QCoreApplication, or a
# QApplication on the offscreen platform.
function(tct_add_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 TEST "" "MAIN" "SOURCES;LIBRARIES")
  if(TEST_MAIN STREQUAL "plain")
    set(main_library GTest::gtest_main)
  elseif(TEST_MAIN STREQUAL "core")
    set(main_source ${PROJECT_SOURCE_DIR}/tests/support/CoreApplicationMain.cpp)
    set(main_library Qt6::Core)
  elseif(TEST_MAIN STREQUAL "widgets")
    set(main_source ${PROJECT_SOURCE_DIR}/tests/support/WidgetApplicationMain.cpp)
    set(main_library Qt6::Widgets)
  else()
    message(FATAL_ERROR "tct_add_test_program(${name}): MAIN must be plain, core or widgets")
  endif()
  add_executable(${name} ${main_source} ${TEST_SOURCES})
  target_link_libraries(${name} PRIVATE ${TEST_LIBRARIES} ${main_library} test_support project_options GTest::gtest)
  # Under Wine every program pays Wine's start-up, which a loaded machine stretches to many seconds.
  if(WIN32)
    set(case_timeout 180)
  else()
    set(case_timeout 60)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${case_timeout}
    PROPERTIES TIMEOUT ${case_timeout} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
