# The layers of DESIGN.md, held by the compiler.
#
# Headers are included by their path from the repository root ("play/Bow.h"),
# but no target gets the root itself on its include path. Each target publishes
# its own folders through a folder of links, build/layers/<target>/<folder>,
# and sees only those of itself and of what it links: an include against the
# arrows finds no file and the build stops there.

set(ARCHERY_LAYERS_DIR ${CMAKE_BINARY_DIR}/layers)

# archery_layer(<target> [FOLDERS dir...] [EXCLUDE file...] [PUBLISH path...])
# Adds the .cpp files under FOLDERS (but not EXCLUDE) to <target> and publishes
# the PUBLISH paths (folders or single headers, from the repository root) to
# <target> and to whatever links it.
function(archery_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;EXCLUDE;PUBLISH")
  set(files)
  set(headers)
  foreach(dir ${arg_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
    file(GLOB_RECURSE found RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND headers ${found})
  endforeach()
  foreach(file ${arg_EXCLUDE})
    list(REMOVE_ITEM files ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  foreach(path ${arg_PUBLISH})
    if(path MATCHES "\\.h$")
      list(APPEND headers ${path})
    endif()
  endforeach()
  # Every header is also compiled here, in its own layer: one that only an
  # upper layer includes would otherwise never meet this layer's path.
  if(headers)
    list(REMOVE_DUPLICATES headers)
    list(TRANSFORM headers REPLACE "(.+)" "#include \"\\1\"")
    list(JOIN headers "\n" lines)
    set(all ${ARCHERY_LAYERS_DIR}/${target}.headers.cpp)
    file(CONFIGURE OUTPUT ${all} CONTENT "// Generated: the headers of ${target}.\n${lines}\n" @ONLY)
    list(APPEND files ${all})
  endif()
  if(files)
    target_sources(${target} PRIVATE ${files})
  endif()

  set(root ${ARCHERY_LAYERS_DIR}/${target})
  set(wanted)
  foreach(path ${arg_PUBLISH})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
    list(APPEND wanted ${root}/${path})
  endforeach()
  # A link left from an earlier configuration would still publish its folder.
  # The glob does not follow links, and file(REMOVE) takes the link, not its target.
  file(GLOB_RECURSE present LIST_DIRECTORIES true ${root}/*)
  foreach(entry ${present})
    if(IS_SYMLINK ${entry} AND NOT entry IN_LIST wanted)
      file(REMOVE ${entry})
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(arg_PUBLISH AND type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(arg_PUBLISH)
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# The headers of SDL and Box2D sit under /usr/include, which every compiler
# searches. A target that may not use them gets this folder first on its path:
# a header of the same name in it stops the build and says where they belong.
set(ARCHERY_REFUSED_SDL ${ARCHERY_LAYERS_DIR}/refused/sdl)
set(ARCHERY_REFUSED_BOX2D ${ARCHERY_LAYERS_DIR}/refused/box2d)
function(archery_refuse_header dir name message)
  file(CONFIGURE OUTPUT ${dir}/${name} CONTENT "#error \"${message}\"\n" @ONLY)
endfunction()
set(sdl_headers)
if(TARGET SDL2::SDL2)
  get_target_property(sdl_dirs SDL2::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
  list(TRANSFORM sdl_dirs APPEND /*.h)
  file(GLOB sdl_headers ${sdl_dirs})
endif()
foreach(header ${sdl_headers})
  get_filename_component(name ${header} NAME)
  set(why "SDL is for the backends alone (core/sdl, core/headless); use the engine layer")
  archery_refuse_header(${ARCHERY_REFUSED_SDL} ${name} "${why}")
  archery_refuse_header(${ARCHERY_REFUSED_SDL} SDL2/${name} "${why}")
endforeach()
find_path(ARCHERY_BOX2D_INCLUDE box2d/box2d.h)
set(box2d_headers)
if(ARCHERY_BOX2D_INCLUDE)
  file(GLOB box2d_headers ${ARCHERY_BOX2D_INCLUDE}/box2d/*.h)
endif()
foreach(header ${box2d_headers})
  get_filename_component(name ${header} NAME)
  archery_refuse_header(${ARCHERY_REFUSED_BOX2D} box2d/${name}
    "Box2D is for core/physics alone; use RigidBody and BoxCollider")
endforeach()

# archery_refuse(<target> SDL BOX2D): <target> may not include them.
function(archery_refuse target)
  foreach(library ${ARGN})
    target_include_directories(${target} BEFORE PRIVATE ${ARCHERY_REFUSED_${library}})
  endforeach()
endfunction()
