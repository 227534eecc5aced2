set(QUORVANE_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Windows programs of this build are run by the tests in the 32-bit bed
# (scripts/bed.sh), where Wine's 32-bit loader lives.
quorvane_wine_program(CMAKE_CROSSCOMPILING_EMULATOR wine32)
