# The browser build's libraries: built once per machine from Debian's source
# packages into the user's cache (scripts/web-libs), rebuilt when a version or
# the script changes, and offered under the names the native build's targets use.
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(user_cache $ENV{XDG_CACHE_HOME})
else()
  set(user_cache $ENV{HOME}/.cache)
endif()
set(PONDARIA_WEB_LIBS ${user_cache}/pondaria/web-libs CACHE PATH "Where the browser's libraries are built and kept")
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-libs ${PONDARIA_WEB_LIBS}
  OUTPUT_VARIABLE WEB_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE web_libs_failed)
if(web_libs_failed)
  message(FATAL_ERROR "The browser's libraries could not be built (scripts/web-libs ${PONDARIA_WEB_LIBS})")
endif()
# emcc's optimizer runs on node at every link and needs Debian's node modules.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WEB_PREFIX}/versions)

# Optimised across the game and its libraries at the link, so the page keeps
# only the code the game reaches. Built without exceptions: the code throws
# none, and their machinery would wrap every call that might.
add_compile_options(-flto)
add_link_options(-flto)

# web_library(TARGET ARCHIVES...): an imported target over static archives of the prefix.
function(web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM ARGN PREPEND ${WEB_PREFIX}/lib/)
  target_link_libraries(${target} INTERFACE ${ARGN})
  target_include_directories(${target} INTERFACE ${WEB_PREFIX}/include ${WEB_PREFIX}/include/SDL2)
endfunction()

web_library(ZLIB::ZLIB libz.a)
web_library(PNG::PNG libpng16.a libz.a)
web_library(pugixml::pugixml libpugixml.a)
web_library(PkgConfig::LIBZIP libzip.a libz.a)
web_library(PkgConfig::SDL2 libSDL2_mixer.a libSDL2_ttf.a libSDL2_image.a libSDL2.a libfreetype.a libpng16.a libz.a)
# Linked by hand, SDL needs the runtime functions of this file named, or the
# page stops at its first sound (a file, since their names start with "$").
target_link_options(PkgConfig::SDL2 INTERFACE "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/sdlruntime.txt")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)  # no worker threads in the page

# The sealed resources come from a native build of the same source (its tools
# run on this machine): an existing one named here, or one made beside this build.
set(PONDARIA_NATIVE_BUILD ${CMAKE_BINARY_DIR}/native CACHE PATH "A native build whose Resources/ the page ships")
if(EXISTS ${PONDARIA_NATIVE_BUILD}/CMakeCache.txt)
  load_cache(${PONDARIA_NATIVE_BUILD} READ_WITH_PREFIX NATIVE_ PONDARIA_CONTENT_KEY)
  if(NOT NATIVE_PONDARIA_CONTENT_KEY STREQUAL PONDARIA_CONTENT_KEY)
    message(FATAL_ERROR "${PONDARIA_NATIVE_BUILD} seals its resources with another PONDARIA_CONTENT_KEY")
  endif()
endif()
# The native build is configured once, with this build's content key.
add_custom_target(native_resources
  COMMAND sh -c "[ -f \"$1/CMakeCache.txt\" ] || cmake -S \"$2\" -B \"$1\" -DPONDARIA_CONTENT_KEY=$3" native
          ${PONDARIA_NATIVE_BUILD} ${CMAKE_SOURCE_DIR} ${PONDARIA_CONTENT_KEY}
  COMMAND ${CMAKE_COMMAND} --build ${PONDARIA_NATIVE_BUILD} --target resources
  USES_TERMINAL VERBATIM)
