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
tanks_part(backend EXCLUDE "_glfw\\.cpp$" LINKS platform)

tanks_game_parts()

file(GLOB APP_SRC CONFIGURE_DEPENDS src/app/*.cpp)
add_executable(tanks ${APP_SRC})
target_link_libraries(tanks PRIVATE scenes backend)
set_target_properties(tanks PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${TANKS_WEB_OUT}")
set(WEB_PRE_JS "${CMAKE_SOURCE_DIR}/web/pre.js")
set_property(TARGET tanks APPEND PROPERTY LINK_DEPENDS "${WEB_PRE_JS}")
target_link_options(tanks PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -lopenal -lidbfs.js
  "--pre-js=${WEB_PRE_JS}"
  "--preload-file=${TANKS_WEB_FONT}@/data/DejaVuSans-Bold.ttf")

# The page shell: our own HTML, script and style beside what emcc writes.
set(WEB_SHELL index.html page.js page.css)
set(WEB_SHELL_OUT)
foreach(f ${WEB_SHELL})
  add_custom_command(OUTPUT "${TANKS_WEB_OUT}/${f}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/${f}" "${TANKS_WEB_OUT}/${f}"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/${f}" VERBATIM)
  list(APPEND WEB_SHELL_OUT "${TANKS_WEB_OUT}/${f}")
endforeach()
add_custom_target(web_shell ALL DEPENDS ${WEB_SHELL_OUT})
add_dependencies(tanks web_shell)
