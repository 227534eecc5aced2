# The programs a user gets. Each is linked into build/<preset>/unstripped/, where
# it keeps its symbols (for the inspection test, and for reading a user's crash
# address with nm), and copied stripped into dist/<preset>/: the same sections
# at the same addresses, without the symbol table.
find_program(QUORVANE_STRIP ${QUORVANE_TRIPLET}-strip REQUIRED)
set(QUORVANE_UNSTRIPPED_DIR ${CMAKE_BINARY_DIR}/unstripped)

function(quorvane_shipped_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORVANE_UNSTRIPPED_DIR})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # On 64-bit Windows a 32-bit program then has 4 GB of address space, not 2.
    target_link_options(${target} PRIVATE -Wl,--large-address-aware)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVANE_DIST_DIR}
    COMMAND ${QUORVANE_STRIP} --strip-all -o ${QUORVANE_DIST_DIR}/$<TARGET_FILE_NAME:${target}> $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

