# Shared by both mingw-w64 toolchain files; QUORVANE_TRIPLET is set by the includer.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${QUORVANE_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVANE_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVANE_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVANE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# quorvane_wine_program(VAR NAME): the path scripts/wine.env gives Wine's program
# NAME (its "program:NAME=" line), the one place the scripts read it from too.
function(quorvane_wine_program var name)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/wine.env line REGEX "^program:${name}=")
  string(REPLACE "program:${name}=" "" path "${line}")
  set(${var} "${path}" PARENT_SCOPE)
endfunction()
