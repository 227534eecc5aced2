# The image libraries that scripts/deps.sh cross-builds into a cache outside the
# checkout, as imported targets: ImageLibs::jpeg, ImageLibs::png, ImageLibs::gif, ImageLibs::zlib.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/image-libs.env _key REGEX "^IMAGE_LIBS_KEY=")
string(REPLACE "IMAGE_LIBS_KEY=" "" _key "${_key}")
if(DEFINED ENV{QUORVANE_DEPS_CACHE})
  set(_cache "$ENV{QUORVANE_DEPS_CACHE}")
else()
  set(_cache "$ENV{HOME}/.cache/quorvane-deps")
endif()
set(QUORVANE_IMAGE_LIBS_DIR "${_cache}/${_key}/${QUORVANE_TRIPLET}" CACHE PATH "Prefix of the cross-built image libraries")

if(NOT EXISTS "${QUORVANE_IMAGE_LIBS_DIR}/.complete")
  message(FATAL_ERROR "No image libraries in ${QUORVANE_IMAGE_LIBS_DIR}: run scripts/deps.sh")
endif()

function(_quorvane_image_lib name file)
  add_library(ImageLibs::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(ImageLibs::${name} PROPERTIES
    IMPORTED_LOCATION "${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${QUORVANE_IMAGE_LIBS_DIR}/include;/usr/${QUORVANE_TRIPLET}/include")
endfunction()

# zlib by full path: the import library of its DLL sits beside it.
_quorvane_image_lib(zlib /usr/${QUORVANE_TRIPLET}/lib/libz.a)
_quorvane_image_lib(jpeg ${QUORVANE_IMAGE_LIBS_DIR}/lib/libjpeg.a)
_quorvane_image_lib(png ${QUORVANE_IMAGE_LIBS_DIR}/lib/libpng16.a)
_quorvane_image_lib(gif ${QUORVANE_IMAGE_LIBS_DIR}/lib/libgif.a)
set_target_properties(ImageLibs::png PROPERTIES INTERFACE_LINK_LIBRARIES ImageLibs::zlib)
