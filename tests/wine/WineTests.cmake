# Windows tests, run under Wine in a prefix private to this build tree. The test
# command (scripts/test.sh) creates the prefix and starts a persistent wineserver
# before ctest; these settings make a bare `ctest` use the same prefix.
set(QUORVANE_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix of the tests")
set(QUORVANE_WINE_ENV
  "WINEPREFIX=${QUORVANE_WINEPREFIX}"
  "WINEDEBUG=-all"
  "WINEDLLOVERRIDES=mscoree,mshtml="
  "LC_ALL=C.UTF-8"
)
set(QUORVANE_TEST_BIN ${CMAKE_BINARY_DIR}/tests/bin)

# The double sits beside the test programs: the search for a bare
# "powershell.exe" looks in the parent program's folder first.
add_executable(fake_powershell doubles/FakePowerShell.cpp)
target_link_libraries(fake_powershell PRIVATE quorvane_shared)
set_target_properties(fake_powershell PROPERTIES OUTPUT_NAME powershell RUNTIME_OUTPUT_DIRECTORY ${QUORVANE_TEST_BIN})

add_library(wine_test_support STATIC wine/TestSupport.cpp)
target_include_directories(wine_test_support PUBLIC wine native)
target_link_libraries(wine_test_support PUBLIC quorvane_shared GTest::gtest)

function(quorvane_wine_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE wine_test_support GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORVANE_TEST_BIN})
  add_dependencies(${name} fake_powershell quorshift)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${QUORVANE_WINE_ENV};QUORVANE_QUORSHIFT=$<TARGET_FILE:quorshift>"
    # They share the settings key and the user's Windows folder.
    RESOURCE_LOCK wine_user_state)
endfunction()

set_target_properties(portable_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORVANE_TEST_BIN})
set_tests_properties(portable_tests PROPERTIES ENVIRONMENT "${QUORVANE_WINE_ENV}")

quorvane_wine_test(run_and_capture_tests wine/RunAndCaptureTest.cpp)
quorvane_wine_test(lock_screen_bridge_tests wine/LockScreenBridgeTest.cpp)
quorvane_wine_test(activity_log_tests wine/ActivityLogTest.cpp)
quorvane_wine_test(settings_tests wine/SettingsTest.cpp)
quorvane_wine_test(quorshift_tests wine/QuorshiftTest.cpp)

quorvane_wine_test(image_libraries_tests wine/ImageLibrariesTest.cpp)
target_link_libraries(image_libraries_tests PRIVATE ImageLibs::jpeg ImageLibs::png ImageLibs::gif)
