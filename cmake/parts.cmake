# The game's parts, one library each, linked only downwards:
#   platform <- assets <- shell <- battle, menu, classic, coop <- scenes <- app
# with the back ends (GL, OpenAL, GLFW, the page's input) in `backend` beside platform: only the app and
# the tests link them. classic and coop may fight battle's units too. docs/architecture.md draws it;
# cmake/check_includes.cmake holds every #include in src/ to the same order, and each part waits for it.
# The caller (CMakeLists.txt or cmake/web.cmake) sets up the toolchain and the platform's own libraries.

set(TANKS_SRC "${PROJECT_SOURCE_DIR}/src")

file(GLOB_RECURSE TANKS_ALL_SRC CONFIGURE_DEPENDS "${TANKS_SRC}/*.h" "${TANKS_SRC}/*.cpp")
set(TANKS_INCLUDE_STAMP "${CMAKE_BINARY_DIR}/include_check.stamp")
add_custom_command(OUTPUT "${TANKS_INCLUDE_STAMP}"
  COMMAND ${CMAKE_COMMAND} -DSRC=${TANKS_SRC} -DSTAMP=${TANKS_INCLUDE_STAMP}
    -P "${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake"
  DEPENDS ${TANKS_ALL_SRC} "${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake"
  COMMENT "Checking that every part includes only the parts below it" VERBATIM)
add_custom_target(include_check DEPENDS "${TANKS_INCLUDE_STAMP}")

# tanks_part(NAME [EXCLUDE regex] LINKS lib...): the library of src/NAME. A folder with no sources yet (a
# mode being started) gives an interface library, so the parts above it link it either way.
function(tanks_part name)
  cmake_parse_arguments(P "" "EXCLUDE" "LINKS" ${ARGN})
  file(GLOB src CONFIGURE_DEPENDS "${TANKS_SRC}/${name}/*.cpp")
  if(P_EXCLUDE)
    list(FILTER src EXCLUDE REGEX "${P_EXCLUDE}")
  endif()
  if(src)
    add_library(${name} STATIC ${src})
    target_link_libraries(${name} PUBLIC ${P_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${P_LINKS})
  endif()
  add_dependencies(${name} include_check)
endfunction()

# `platform` and `backend` are made by the caller first: their system libraries differ between builds.
macro(tanks_game_parts)
  tanks_part(assets LINKS platform)
  tanks_part(shell LINKS assets)
  tanks_part(battle LINKS shell)
  tanks_part(menu LINKS shell)
  tanks_part(classic LINKS battle)
  tanks_part(coop LINKS battle)
  tanks_part(scenes LINKS battle menu classic coop)
  # Everything an executable of the game links: tests, benchmarks and the app.
  add_library(game INTERFACE)
  target_link_libraries(game INTERFACE scenes backend)
endmacro()
