# One test program of GoogleTest cases, each case a test of its own for ctest:
#   tct_add_test_program(<name> MAIN plain|core|widgets|own SOURCES <files...> LIBRARIES <targets...> [SERIAL])
# MAIN says what the cases need around them: nothing (GoogleTest's own main), a QCoreApplication, a QApplication
# on the offscreen platform, or a main of the program's own. SERIAL runs each case alone, for cases that load the
# whole machine.
function(tct_add_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 TEST "SERIAL" "MAIN" "SOURCES;LIBRARIES")
  if(TEST_MAIN STREQUAL "plain")
    set(main_library GTest::gtest_main)
  elseif(TEST_MAIN STREQUAL "core")
    set(main_source ${PROJECT_SOURCE_DIR}/tests/support/CoreApplicationMain.cpp)
    set(main_library Qt6::Core)
  elseif(TEST_MAIN STREQUAL "widgets")
    set(main_source ${PROJECT_SOURCE_DIR}/tests/support/WidgetApplicationMain.cpp)
    set(main_library Qt6::Widgets)
  elseif(NOT TEST_MAIN STREQUAL "own")
    message(FATAL_ERROR "tct_add_test_program(${name}): MAIN must be plain, core, widgets or own")
  endif()
  add_executable(${name} ${main_source} ${TEST_SOURCES})
  target_link_libraries(${name} PRIVATE ${TEST_LIBRARIES} ${main_library} test_support project_options GTest::gtest)
  # Under Wine every program pays Wine's start-up, which a loaded machine stretches to many seconds.
  if(WIN32)
    set(case_timeout 180)
  else()
    set(case_timeout 60)
  endif()
  set(serial FALSE)
  if(TEST_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${case_timeout}
    PROPERTIES TIMEOUT ${case_timeout} RUN_SERIAL ${serial} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
