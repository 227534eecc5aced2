# Windows tests, run under Wine in a prefix private to this build tree. The test
# command (scripts/test.sh) creates the prefix and starts a persistent wineserver
# before ctest; these settings make a bare `ctest` use the same prefix.
set(QUORVANE_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix of the tests")
# The environment is the one scripts/wine-env.sh exports, from scripts/wine.env.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/wine.env)
file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/wine.env QUORVANE_WINE_SETTINGS REGEX "^[A-Z_][A-Z0-9_]*=")
# Where a test needs one setting otherwise (WINEDLLOVERRIDES), it appends to it.
function(quorvane_wine_env out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DLL_OVERRIDES" "")
  set(env "WINEPREFIX=${QUORVANE_WINEPREFIX}" "QUORVANE_TEST_TIMEOUT_SCALE=${QUORVANE_TEST_TIMEOUT_SCALE}")
  foreach(setting IN LISTS QUORVANE_WINE_SETTINGS)
    if(arg_DLL_OVERRIDES AND setting MATCHES "^WINEDLLOVERRIDES=(.*)=$")
      set(setting "WINEDLLOVERRIDES=${CMAKE_MATCH_1},${arg_DLL_OVERRIDES}=")
    endif()
    list(APPEND env "${setting}")
  endforeach()
  set(${out} "${env}" PARENT_SCOPE)
endfunction()
quorvane_wine_env(QUORVANE_WINE_ENV)
set(QUORVANE_TEST_BIN ${CMAKE_BINARY_DIR}/tests/bin)
# The tests run the programs as shipped: the stripped copies in dist/.
set(QUORVANE_SHIPPED_QUORSHIFT ${QUORVANE_DIST_DIR}/quorshift.exe)
set(QUORVANE_SHIPPED_CONFIG ${QUORVANE_DIST_DIR}/Quorvane.exe)
# The PowerShell double that stands at the system's PowerShell path. A 32-bit
# program reaches it in the 64-bit system folder (with the WOW64 redirection
# off), where a 64-bit PowerShell lives: the 32-bit build takes the 64-bit
# build's double (QUORVANE_SYSTEM_POWERSHELL, set by its preset).
set(QUORVANE_SYSTEM_POWERSHELL ${QUORVANE_TEST_BIN}/powershell.exe CACHE FILEPATH
    "PowerShell double put at the system's PowerShell path in the 64-bit system folder")

# The double is built beside the test programs; the fixture below puts it at the
# system's PowerShell path in the test prefix.
add_executable(fake_powershell doubles/FakePowerShell.cpp)
target_link_libraries(fake_powershell PRIVATE quorvane_shared)
set_target_properties(fake_powershell PROPERTIES OUTPUT_NAME powershell RUNTIME_OUTPUT_DIRECTORY ${QUORVANE_TEST_BIN})

add_executable(fake_schtasks doubles/FakeSchtasks.cpp)
target_link_libraries(fake_schtasks PRIVATE quorvane_shared)
set_target_properties(fake_schtasks PROPERTIES OUTPUT_NAME schtasks RUNTIME_OUTPUT_DIRECTORY ${QUORVANE_TEST_BIN})

# A runtime component that stands in for the Windows Runtime's StorageFile and
# LockScreen; the tests register it under both class names while they need it.
add_library(fake_lockscreen_runtime SHARED doubles/FakeLockScreenRuntime.cpp doubles/FakeLockScreenRuntime.def)
target_link_libraries(fake_lockscreen_runtime PRIVATE quorvane_shared)
set_target_properties(fake_lockscreen_runtime PROPERTIES
  PREFIX "" OUTPUT_NAME FakeLockScreenRuntime RUNTIME_OUTPUT_DIRECTORY ${QUORVANE_TEST_BIN})
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # The .def names the exports as Windows looks them up; on 32-bit they are the
  # __stdcall symbols _Name@N.
  target_link_options(fake_lockscreen_runtime PRIVATE -Wl,--enable-stdcall-fixup)
endif()

add_library(wine_test_support STATIC wine/TestSupport.cpp wine/WindowDriver.cpp)
target_include_directories(wine_test_support PUBLIC wine native)
target_link_libraries(wine_test_support PUBLIC quorvane_shared GTest::gtest)
# The golden command lines, read where the tests expect a set line.
target_compile_definitions(wine_test_support PRIVATE QUORVANE_TEST_DATA="${QUORVANE_TEST_DATA}")
# Screenshots read back as pixels, for the tests that check what a window shows.
add_library(wine_screen_check STATIC wine/ScreenCheck.cpp)
target_link_libraries(wine_screen_check PUBLIC wine_test_support config_portable)

# Readies the prefix before any Windows test: the double in place, and the
# Japanese and Finnish locales for the cases that run in them.
set(QUORVANE_LOCALES ${CMAKE_BINARY_DIR}/locales)
# The other build's programs (below) find their schtasks.exe double in their
# own system folder.
set(QUORVANE_OTHER_TEST_BIN "" CACHE PATH "Test programs of the other Windows build, whose doubles its programs use")
set(QUORVANE_OTHER_DOUBLES "true")
if(QUORVANE_OTHER_TEST_BIN)
  set(QUORVANE_OTHER_DOUBLES "wine_install_doubles '${QUORVANE_OTHER_TEST_BIN}'")
endif()
add_test(NAME wine_prefix_setup
         COMMAND bash -c "source '${PROJECT_SOURCE_DIR}/scripts/wine-env.sh' && ${QUORVANE_OTHER_DOUBLES} && wine_install_doubles '${QUORVANE_TEST_BIN}' '${QUORVANE_SYSTEM_POWERSHELL}' && wine_make_locale ja_JP '${QUORVANE_LOCALES}' && wine_make_locale fi_FI '${QUORVANE_LOCALES}' && wine_make_locale de_DE '${QUORVANE_LOCALES}' && wine_make_locale pl_PL '${QUORVANE_LOCALES}'")
set_tests_properties(wine_prefix_setup PROPERTIES
  ENVIRONMENT "WINEPREFIX_OVERRIDE=${QUORVANE_WINEPREFIX}"
  FIXTURES_SETUP wine_prefix
  RESOURCE_LOCK wine_user_state)
# Building the four locales is most of it, once per build tree.
quorvane_test_timeout(wine_prefix_setup 600)

# quorvane_wine_test(name SOURCES... TIMEOUT seconds): a GoogleTest program
# run under Wine as one test, given that time limit.
function(quorvane_wine_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE wine_test_support GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORVANE_TEST_BIN})
  add_dependencies(${name} fake_powershell fake_schtasks fake_lockscreen_runtime quorshift)
  add_test(NAME ${name} COMMAND ${name})
  # Cases named CodePage932 or …Locale need their locale: quorvane_locale_run runs them.
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${QUORVANE_WINE_ENV};QUORVANE_QUORSHIFT=${QUORVANE_SHIPPED_QUORSHIFT};GTEST_FILTER=-*CodePage932*:*FinnishLocale*:*GermanLocale*:*PolishLocale*:*SchedulerUnreachable*"
    # They share the settings key and the user's Windows folder.
    RESOURCE_LOCK wine_user_state
    FIXTURES_REQUIRED wine_prefix)
  quorvane_test_timeout(${name} ${arg_TIMEOUT})
endfunction()

# Runs the cases of a test program whose names hold `cases` in a glibc locale
# of the fixture, where Wine takes its code page and regional settings.
function(quorvane_locale_run name cases locale seconds)
  add_test(NAME ${name}_${locale} COMMAND ${name})
  set_tests_properties(${name}_${locale} PROPERTIES
    ENVIRONMENT "${QUORVANE_WINE_ENV};LOCPATH=${QUORVANE_LOCALES};LANG=${locale}.UTF-8;LC_ALL=${locale}.UTF-8;QUORVANE_QUORSHIFT=${QUORVANE_SHIPPED_QUORSHIFT};GTEST_FILTER=*${cases}*"
    RESOURCE_LOCK wine_user_state
    FIXTURES_REQUIRED wine_prefix)
  quorvane_test_timeout(${name}_${locale} ${seconds})
endfunction()

set_target_properties(portable_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORVANE_TEST_BIN})
set_tests_properties(portable_tests PROPERTIES ENVIRONMENT "${QUORVANE_WINE_ENV}" FIXTURES_REQUIRED wine_prefix)

quorvane_wine_test(run_and_capture_tests wine/RunAndCaptureTest.cpp TIMEOUT 60)
quorvane_wine_test(lock_screen_bridge_tests wine/LockScreenBridgeTest.cpp TIMEOUT 120)
quorvane_wine_test(direct_lock_screen_tests wine/DirectLockScreenTest.cpp TIMEOUT 120)
target_link_libraries(direct_lock_screen_tests PRIVATE ole32)
quorvane_wine_test(activity_log_tests wine/ActivityLogTest.cpp TIMEOUT 120)
# The log's time in the user's long-time form, as each locale writes it.
quorvane_locale_run(activity_log_tests FinnishLocale fi_FI 60)
quorvane_locale_run(activity_log_tests GermanLocale de_DE 60)
quorvane_locale_run(activity_log_tests PolishLocale pl_PL 60)
add_executable(trim_log wine/TrimLogTool.cpp)
target_link_libraries(trim_log PRIVATE quorvane_shared)
set_target_properties(trim_log PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORVANE_TEST_BIN})
add_dependencies(activity_log_tests trim_log)
quorvane_wine_test(settings_tests wine/SettingsTest.cpp TIMEOUT 60)
quorvane_wine_test(excluded_pictures_tests wine/ExcludedPicturesTest.cpp TIMEOUT 60)
quorvane_wine_test(quorshift_tests wine/QuorshiftFixture.cpp wine/QuorshiftDrawTest.cpp wine/QuorshiftSetTest.cpp
  wine/QuorshiftLogTest.cpp wine/QuorshiftSingleInstanceTest.cpp wine/QuorshiftPolicyTest.cpp
  wine/QuorshiftWholePictureTest.cpp wine/QuorshiftShapeTest.cpp wine/QuorshiftLockScreenModeTest.cpp
  wine/QuorshiftOrderTest.cpp TIMEOUT 600)
target_link_libraries(quorshift_tests PRIVATE psapi)
# The folder walk itself, for the attributes it hands to the draw's rule.
target_sources(quorshift_tests PRIVATE ${PROJECT_SOURCE_DIR}/applier/FindFiles_win.cpp)
target_link_libraries(quorshift_tests PRIVATE quorshift_portable)
quorvane_locale_run(quorshift_tests CodePage932 ja_JP 120)
quorvane_locale_run(lock_screen_bridge_tests CodePage932 ja_JP 60)
quorvane_wine_test(logon_task_tests wine/LogonTaskTest.cpp TIMEOUT 300)
target_link_libraries(logon_task_tests PRIVATE config_task ole32 oleaut32 taskschd)
quorvane_locale_run(logon_task_tests FinnishLocale fi_FI 60)
# Cases named …SchedulerUnreachable run apart, where Wine cannot load the Task
# Scheduler's interface (its own schtasks.exe, started from there, neither).
quorvane_wine_env(QUORVANE_WINE_ENV_WITHOUT_SCHEDULER DLL_OVERRIDES taskschd)
add_test(NAME logon_task_tests_scheduler_unreachable COMMAND logon_task_tests)
set_tests_properties(logon_task_tests_scheduler_unreachable PROPERTIES
  ENVIRONMENT "${QUORVANE_WINE_ENV_WITHOUT_SCHEDULER};GTEST_FILTER=*SchedulerUnreachable*"
  RESOURCE_LOCK wine_user_state
  FIXTURES_REQUIRED wine_prefix)
quorvane_test_timeout(logon_task_tests_scheduler_unreachable 60)
quorvane_wine_test(folder_dialog_tests wine/FolderDialogTest.cpp TIMEOUT 300)
target_link_libraries(folder_dialog_tests PRIVATE config_ui wine_screen_check)
quorvane_locale_run(folder_dialog_tests GermanLocale de_DE 60)
quorvane_locale_run(folder_dialog_tests PolishLocale pl_PL 60)

quorvane_wine_test(picture_tests wine/PictureTest.cpp TIMEOUT 60)
target_link_libraries(picture_tests PRIVATE config_ui)

quorvane_wine_test(image_libraries_tests wine/ImageLibrariesTest.cpp TIMEOUT 60)
target_link_libraries(image_libraries_tests PRIVATE ImageLibs::jpeg ImageLibs::png ImageLibs::gif)

# The window end to end: one file for each behaviour, on one fixture.
quorvane_wine_test(quorvane_tests
  wine/QuorvaneFixture.cpp
  wine/QuorvaneStartupTest.cpp
  wine/QuorvaneCloseTest.cpp
  wine/QuorvaneSaveTest.cpp
  wine/QuorvaneFileAndFolderBoxesTest.cpp
  wine/QuorvanePreviewTest.cpp
  wine/QuorvaneWithoutTheLibraryTest.cpp
  wine/QuorvaneLogFallbackTest.cpp
  wine/QuorvaneDrawTest.cpp
  wine/QuorvaneOrderTest.cpp
  wine/QuorvaneLockScreenModeTest.cpp
  wine/QuorvaneDrawUnderWayTest.cpp
  TIMEOUT 600)
target_link_libraries(quorvane_tests PRIVATE psapi)
target_link_libraries(quorvane_tests PRIVATE config_task wine_screen_check)
add_dependencies(quorvane_tests Quorvane)
set_property(TEST quorvane_tests APPEND PROPERTY ENVIRONMENT "QUORVANE_CONFIG=${QUORVANE_SHIPPED_CONFIG}")
# The other Windows build's shipped programs, where they run too (the 64-bit
# ones in the 32-bit bed): a test puts them in place of this build's.
set(QUORVANE_OTHER_DIST "" CACHE PATH "dist folder of the other Windows build, whose programs run beside this one's")
if(QUORVANE_OTHER_DIST)
  set_property(TEST quorvane_tests APPEND PROPERTY ENVIRONMENT "QUORVANE_OTHER_DIST=${QUORVANE_OTHER_DIST}")
endif()

# For scripts/wine-env.sh: holds Wine's desktop for the whole of a run.
add_executable(desktop_keeper WIN32 wine/DesktopKeeperTool.cpp)
set_target_properties(desktop_keeper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORVANE_TEST_BIN})

# For scripts/run.sh: waits for the window and closes it as another program would.
add_executable(quorvane_driver wine/QuorvaneDriverTool.cpp)
target_link_libraries(quorvane_driver PRIVATE wine_test_support config_portable)
set_target_properties(quorvane_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORVANE_TEST_BIN})

# The installer of this build, silent, with its removal. The 64-bit one runs
# here, the 32-bit one in the 32-bit bed.
if(TARGET package_installer)
  quorvane_wine_test(installer_tests wine/InstallerTest.cpp wine/QuorvaneFixture.cpp TIMEOUT 600)
  target_link_libraries(installer_tests PRIVATE config_task installer_portable wine_screen_check psapi)
  add_dependencies(installer_tests Quorvane package_installer)
  set_property(TEST installer_tests APPEND PROPERTY ENVIRONMENT
    "QUORVANE_CONFIG=${QUORVANE_SHIPPED_CONFIG}"
    "QUORVANE_INSTALLER=${QUORVANE_INSTALLER}"
    "QUORVANE_README=${QUORVANE_README}"
    "QUORVANE_VERSION=${PROJECT_VERSION}")
  add_test(NAME installer_tests_scheduler_unreachable COMMAND installer_tests)
  set_tests_properties(installer_tests_scheduler_unreachable PROPERTIES
    ENVIRONMENT "${QUORVANE_WINE_ENV_WITHOUT_SCHEDULER};QUORVANE_QUORSHIFT=${QUORVANE_SHIPPED_QUORSHIFT};GTEST_FILTER=*SchedulerUnreachable*;QUORVANE_CONFIG=${QUORVANE_SHIPPED_CONFIG};QUORVANE_INSTALLER=${QUORVANE_INSTALLER};QUORVANE_README=${QUORVANE_README};QUORVANE_VERSION=${PROJECT_VERSION}"
    RESOURCE_LOCK wine_user_state
    FIXTURES_REQUIRED wine_prefix)
  quorvane_test_timeout(installer_tests_scheduler_unreachable 300)
endif()
