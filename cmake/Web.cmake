# The browser build: `make web-build` configures it with emcmake, on the
# libraries that scripts/web-deps makes from Debian's source packages.
#   page/archery.html (.js .wasm .data)  the game, served as page/index.html
#   archery-node.js                      the same program under node, for
#                                        headless runs and replays
# Included from the top CMakeLists.txt before its packages are found; it
# does nothing outside emcmake.
if(NOT EMSCRIPTEN)
  return()
endif()

set(ARCHERY_WEB_PREFIX "" CACHE PATH "Prefix holding the libraries built by scripts/web-deps")
if(NOT IS_DIRECTORY "${ARCHERY_WEB_PREFIX}/lib")
  message(FATAL_ERROR "ARCHERY_WEB_PREFIX must name the prefix that scripts/web-deps prints")
endif()
# Emscripten's toolchain searches only under its roots; ours comes first, before
# its own sysroot's package files, which point to the ports.
list(PREPEND CMAKE_FIND_ROOT_PATH ${ARCHERY_WEB_PREFIX})

# Static SDL2_image, _ttf and _mixer name their targets NAME::NAME-static
# (SDL2 itself adds the plain alias); the game links the plain names.
find_package(SDL2 REQUIRED CONFIG)
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  find_package(${lib} REQUIRED CONFIG)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()

# Emscripten ignores exceptions by default: a throw that the JSON reader
# catches would abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# The targets are finished once the top CMakeLists.txt has made them.
cmake_language(DEFER CALL archery_web_targets)

function(archery_web_targets)
  set(web ${CMAKE_SOURCE_DIR}/web)
  find_program(rsvg rsvg-convert REQUIRED)
  set(page ${CMAKE_BINARY_DIR}/page)
  set_target_properties(archery PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${page} SUFFIX ".html")
  target_link_options(archery PRIVATE
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    # 3.1.6's HTML minifier crashes.
    -sMINIFY_HTML=0
    --shell-file ${web}/index.html
    --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets
    --js-library ${web}/storage.js -lidbfs.js
    # SDL's audio needs these JS helpers; `$` names are kept out of the shell in a file.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-funcs.json
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString)
  set_property(TARGET archery APPEND PROPERTY LINK_DEPENDS ${web}/index.html ${web}/storage.js
    ${web}/service-worker.js ${web}/manifest.webmanifest)
  add_custom_command(TARGET archery POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${page}/archery.html ${page}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${web}/manifest.webmanifest ${page}/
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/sprites/emblem.svg ${page}/icon.svg
    # Home screens want square pictures at these sizes: the game's emblem.
    COMMAND ${rsvg} -w 192 -h 192 -o ${page}/icon-192.png ${CMAKE_SOURCE_DIR}/assets/sprites/emblem.svg
    COMMAND ${rsvg} -w 512 -h 512 -o ${page}/icon-512.png ${CMAKE_SOURCE_DIR}/assets/sprites/emblem.svg
    COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DSOURCE=${web}/service-worker.js
            -P ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake)

  # The same program for node: real files (NODERAWFS), the exit status kept.
  get_target_property(sources archery SOURCES)
  get_target_property(libraries archery LINK_LIBRARIES)
  get_target_property(definitions archery COMPILE_DEFINITIONS)
  add_executable(archery-node ${sources})
  target_link_libraries(archery-node PRIVATE ${libraries})
  if(definitions)
    target_compile_definitions(archery-node PRIVATE ${definitions})
  endif()
  set_target_properties(archery-node PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_options(archery-node PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    --js-library ${web}/storage.js -lidbfs.js)
endfunction()
