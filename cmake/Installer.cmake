# The installer of a Windows build, beside its zip: makensis packs the staged
# programs, ReadMe.txt and LICENSE with the set-up helper into
# dist/<package>-<build>-setup.exe.
find_program(QUORVANE_MAKENSIS makensis REQUIRED)

function(quorvane_installer package stage dist_name depends)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(bits 64)
  else()
    set(bits 32)
  endif()
  set(script ${PROJECT_SOURCE_DIR}/installer/Quorvane.nsi)
  set(output ${PROJECT_SOURCE_DIR}/dist/${package}-${dist_name}-setup.exe)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${QUORVANE_MAKENSIS} -V2 -NOCD -DVERSION=${PROJECT_VERSION} -DBITS=${bits} -DSTAGE=${stage}
            -DHELPER=$<TARGET_FILE:SetupHelper> -DICON=${CMAKE_BINARY_DIR}/config/icons/Quorvane.ico -DOUTFILE=${output} ${script}
    DEPENDS ${script} SetupHelper ${CMAKE_BINARY_DIR}/config/icons/Quorvane.ico ${depends}
    COMMENT "Making ${package}-${dist_name}-setup.exe"
    VERBATIM)
  add_custom_target(package_installer ALL DEPENDS ${output})
  set(QUORVANE_INSTALLER ${output} PARENT_SCOPE)
endfunction()
