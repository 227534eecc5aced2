set(QUORVANE_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Windows programs of this build are run by the tests under Wine.
quorvane_wine_program(CMAKE_CROSSCOMPILING_EMULATOR wine64)
