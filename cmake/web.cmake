# The web build, configured by emcmake (Emscripten 3.1.6): the game as a WebAssembly page in build/web/,
# with our own page shell from web/. Box2D and SQLite come prebuilt from build/web-deps/ (scripts/web-deps).
# `make web` drives all of it.

set(TANKS_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "Box2D, SQLite and header links for the web")
set(TANKS_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is assembled")
set(TANKS_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf CACHE FILEPATH "The game's one font")

foreach(lib libbox2d.a libsqlite3.a)
  if(NOT EXISTS "${TANKS_WEB_DEPS}/${lib}")
    message(FATAL_ERROR "${TANKS_WEB_DEPS}/${lib} is missing: run scripts/web-deps (make web does)")
  endif()
endforeach()
if(NOT EXISTS "${TANKS_WEB_FONT}")
  message(FATAL_ERROR "${TANKS_WEB_FONT} is missing (fonts-dejavu-core)")
endif()

# The page ships optimised for size and speed alike, without debug info.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# clang 14 warns that <experimental/coroutine> goes away in clang 15: it is the only coroutine header its
# libc++ 13 has (src/platform/coro.h). EM_ASM's inline JavaScript names its arguments $0, $1...
add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers
  -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)

add_library(web_deps INTERFACE)
target_include_directories(web_deps SYSTEM INTERFACE "${TANKS_WEB_DEPS}/include")
target_link_libraries(web_deps INTERFACE "${TANKS_WEB_DEPS}/libbox2d.a" "${TANKS_WEB_DEPS}/libsqlite3.a")

include(${CMAKE_SOURCE_DIR}/cmake/parts.cmake)

tanks_part(platform)
target_include_directories(platform PUBLIC src)
target_link_libraries(platform PUBLIC web_deps)
# The font is preloaded into the page's file system at this path.
target_compile_definitions(platform PUBLIC TANKS_VERSION="${PROJECT_VERSION}" TANKS_FONT="/data/DejaVuSans-Bold.ttf")

# The back ends without the desktop window; the web's canvas, input and main loop take its place.
tanks_part(backend EXCLUDE "(_glfw|atlas_layout_table)\\.cpp$" LINKS platform)

tanks_game_parts()

file(GLOB APP_SRC CONFIGURE_DEPENDS src/app/*.cpp)
add_executable(tanks ${APP_SRC})
target_link_libraries(tanks PRIVATE scenes backend)
# Debian's header-only JSON library for the replays, alone: the rest of /usr/include is not for the web.
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/json-include")
file(CREATE_LINK /usr/include/nlohmann "${CMAKE_BINARY_DIR}/json-include/nlohmann" SYMBOLIC)
target_include_directories(tanks SYSTEM PRIVATE "${CMAKE_BINARY_DIR}/json-include")
set_target_properties(tanks PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${TANKS_WEB_OUT}")
set(WEB_PRE_JS "${CMAKE_SOURCE_DIR}/web/pre.js")
# ---- The page: emcc links into build/web; web/assemble.mjs adds the shell from web/ and the rest there.
find_program(TANKS_NODE node REQUIRED)
find_program(TANKS_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)  # Debian's, with its fonttools

# Only the glyphs the renderer bakes: a few kilobytes instead of the whole font. Its list of them is read
# from the renderer's source, wherever its part keeps it.
file(GLOB WEB_RENDERER_SRC "${CMAKE_SOURCE_DIR}/src/*/render_gl.cpp")
set(WEB_FONT "${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.ttf")
add_custom_command(OUTPUT "${WEB_FONT}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/font"
  COMMAND "${TANKS_PYTHON}" "${CMAKE_SOURCE_DIR}/web/subset-font.py" "${TANKS_WEB_FONT}" "${WEB_RENDERER_SRC}"
    "${WEB_FONT}"
  DEPENDS "${TANKS_WEB_FONT}" "${CMAKE_SOURCE_DIR}/web/subset-font.py" "${WEB_RENDERER_SRC}"
  VERBATIM)
add_custom_target(web_font DEPENDS "${WEB_FONT}")
add_dependencies(tanks web_font)

set_property(TARGET tanks APPEND PROPERTY LINK_DEPENDS "${WEB_PRE_JS}" "${WEB_FONT}")
# -Os at link: binaryen shrinks the whole module for size; the code was compiled -O2 for speed.
target_link_options(tanks PRIVATE
  -Os
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -lopenal -lidbfs.js
  "--pre-js=${WEB_PRE_JS}"
  "--preload-file=${WEB_FONT}@/data/DejaVuSans-Bold.ttf")

# The atlas layout of the page's own painters (its floating point is not quite the desktop's), made under
# node by the tool that makes the desktop's src/backend/atlas_layout.inc.
add_executable(atlas_layout_tool tools/atlas_layout.cpp src/backend/atlas_layout_table.cpp)
target_link_libraries(atlas_layout_tool PRIVATE assets backend)
set_target_properties(atlas_layout_tool PROPERTIES SUFFIX ".js")
target_link_options(atlas_layout_tool PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
set(WEB_ATLAS_LAYOUT "${CMAKE_BINARY_DIR}/atlas_layout_web.inc")
add_custom_command(OUTPUT "${WEB_ATLAS_LAYOUT}"
  COMMAND "${TANKS_NODE}" "$<TARGET_FILE:atlas_layout_tool>" --font "${WEB_FONT}" "${WEB_ATLAS_LAYOUT}"
  DEPENDS atlas_layout_tool "${WEB_FONT}" VERBATIM)
add_custom_target(web_atlas_layout DEPENDS "${WEB_ATLAS_LAYOUT}")
target_sources(tanks PRIVATE src/backend/atlas_layout_table.cpp)
target_compile_definitions(tanks PRIVATE TANKS_ATLAS_LAYOUT_INC="${WEB_ATLAS_LAYOUT}")
add_dependencies(tanks web_atlas_layout)

# The app icons, painted by the game's own art code run under node.
add_executable(tanks_icons web/icons.cpp)
target_link_libraries(tanks_icons PRIVATE game)
set_target_properties(tanks_icons PROPERTIES SUFFIX ".js")
target_link_options(tanks_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
set(WEB_ICONS "${TANKS_WEB_OUT}/icon-192.png" "${TANKS_WEB_OUT}/icon-512.png")
add_custom_command(OUTPUT ${WEB_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TANKS_WEB_OUT}"
  COMMAND "${TANKS_NODE}" "$<TARGET_FILE:tanks_icons>" "${TANKS_WEB_OUT}"
  DEPENDS tanks_icons VERBATIM)

# Versioned addresses, the service worker's list, the manifest, gzip and brotli copies, and the sizes.
set(WEB_SHELL index.html page.js page.css sw.js manifest.webmanifest)
set(WEB_SHELL_SRC)
foreach(f ${WEB_SHELL})
  list(APPEND WEB_SHELL_SRC "${CMAKE_SOURCE_DIR}/web/${f}")
endforeach()
set(WEB_STAMP "${CMAKE_BINARY_DIR}/page.stamp")
add_custom_command(OUTPUT "${WEB_STAMP}"
  COMMAND "${TANKS_NODE}" "${CMAKE_SOURCE_DIR}/web/assemble.mjs" "${CMAKE_SOURCE_DIR}/web" "${TANKS_WEB_OUT}"
  COMMAND ${CMAKE_COMMAND} -E touch "${WEB_STAMP}"
  DEPENDS tanks ${WEB_ICONS} ${WEB_SHELL_SRC} "${CMAKE_SOURCE_DIR}/web/assemble.mjs" "${CMAKE_SOURCE_DIR}/web/png-pack.mjs"
    "${CMAKE_SOURCE_DIR}/web/serve.mjs"
    "${TANKS_WEB_OUT}/tanks.js" "${TANKS_WEB_OUT}/tanks.wasm" "${TANKS_WEB_OUT}/tanks.data"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS "${WEB_STAMP}")

# Code that runs once (painting the art at start, building a scene), never per frame: built for size. The
# first frame comes no later for it, and the module is about 30 KB smaller compressed.
file(GLOB WEB_COLD_SRC CONFIGURE_DEPENDS src/*/art*.cpp src/assets/sound*.cpp src/backend/atlas*.cpp src/scenes/*.cpp src/menu/*.cpp src/app/*.cpp src/shell/*.cpp
  src/classic/*.cpp src/coop/*.cpp)
list(FILTER WEB_COLD_SRC EXCLUDE REGEX "(parallax|run_web)\\.cpp$")  # these run every frame
# The backgrounds' painters and the rasteriser paint most of the first frame's pixels: -Os makes them about
# three times slower for some 13 KB of the module.
list(FILTER WEB_COLD_SRC EXCLUDE REGEX "assets/art_(world|raster|layer)\\.cpp$")
# Every sprite's pixels pass through the atlas's trimming and bleeding, and every glyph's field is baked
# there: at -Os these take longer than the painters of the first frame's sprites themselves.
list(FILTER WEB_COLD_SRC EXCLUDE REGEX "backend/atlas_build\\.cpp$")
set_source_files_properties(${WEB_COLD_SRC} PROPERTIES COMPILE_OPTIONS -Os)
# The painters turn floats to ints in their inner loops (floors, table lookups, 8-bit channels): without
# this, every one is a range check and a branch. The same results wherever the value fits an int.
file(GLOB WEB_ART_SRC CONFIGURE_DEPENDS src/assets/art*.cpp)
set_property(SOURCE ${WEB_ART_SRC} APPEND PROPERTY COMPILE_OPTIONS -mnontrapping-fptoint)

# The painting check (tools/art_paint.cpp) under node: the page's floating point paints its own hashes.
add_executable(art_paint_tool EXCLUDE_FROM_ALL tools/art_paint.cpp src/backend/atlas_layout_table.cpp)
target_link_libraries(art_paint_tool PRIVATE game)
set_target_properties(art_paint_tool PROPERTIES SUFFIX ".js")
target_link_options(art_paint_tool PRIVATE --profiling-funcs -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
