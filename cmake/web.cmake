# The browser build (emscripten): the same engine, game and session loop as the desktop, with the
# web front end of src/app/web/ in place of the window plugin, drawn by the same renderers on
# WebGL2. Builds build/web/aisle.html with its .js, .wasm and the packed assets (.data).
#
# Debian's emscripten brings no ports (they are downloaded at first use), so the libraries come
# from elsewhere: glm, nlohmann-json, fmt (header only) and stb from Debian's headers, SQLite from
# its amalgamation (scripts/web-deps.sh), OpenGL ES 3, the HTML5 events and the fetch API from
# emscripten itself; sound is the browser's Web Audio.

enable_language(C)

set(AISLE_SQLITE_DIR "${PROJECT_SOURCE_DIR}/build/web-deps/sqlite" CACHE PATH "where sqlite3.c and sqlite3.h are")
if(NOT EXISTS "${AISLE_SQLITE_DIR}/sqlite3.c")
  message(FATAL_ERROR "no SQLite amalgamation in ${AISLE_SQLITE_DIR}: scripts/web-deps.sh fetches it")
endif()

# Debian's header-only libraries, seen through a folder of their own so that the rest of
# /usr/include stays out of the browser build.
set(AISLE_WEB_HEADERS "${PROJECT_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${AISLE_WEB_HEADERS}")
foreach(library glm nlohmann fmt stb)
  file(CREATE_LINK "/usr/include/${library}" "${AISLE_WEB_HEADERS}/${library}" SYMBOLIC)
endforeach()

add_library(aisle_options INTERFACE)
# Coroutines need WebAssembly's tail calls (for the symmetric transfer between them); clang 14 warns
# that the compat header's coroutine names are the experimental ones, which is what they are. The
# game catches exceptions (a damaged store, a malformed content file), which emscripten leaves out
# unless asked.
target_compile_options(aisle_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -pthread
  -mtail-call -Wno-deprecated-experimental-coroutine -fexceptions)
if(AISLE_WERROR)
  target_compile_options(aisle_options INTERFACE -Werror)
endif()
target_compile_definitions(aisle_options INTERFACE
  AISLE_VERSION="${PROJECT_VERSION}"
  AISLE_ASSETS_DIR="/assets"
  GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL FMT_HEADER_ONLY)
# The C++20 parts emscripten's libc++ lacks or names otherwise come first (src/app/web/compat).
target_include_directories(aisle_options SYSTEM INTERFACE
  "${PROJECT_SOURCE_DIR}/src/app/web/compat" "${AISLE_WEB_HEADERS}" "${AISLE_WEB_HEADERS}/stb" "${AISLE_SQLITE_DIR}")
target_link_options(aisle_options INTERFACE -pthread -mtail-call -fexceptions)

# SQLite as the desktop uses it, on emscripten's file system.
add_library(aisle_sqlite STATIC "${AISLE_SQLITE_DIR}/sqlite3.c")
target_compile_definitions(aisle_sqlite PRIVATE SQLITE_OMIT_LOAD_EXTENSION SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_DQS=0 SQLITE_THREADSAFE=1)
target_compile_options(aisle_sqlite PRIVATE -pthread -O2 -w)

file(GLOB_RECURSE AISLE_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
file(GLOB_RECURSE AISLE_GAME_SOURCES CONFIGURE_DEPENDS
  src/game_flow/*.cpp src/runner/*.cpp src/pickups/*.cpp src/collections/*.cpp
  src/endings/*.cpp src/rewards/*.cpp src/services/*.cpp src/effects/*.cpp)
file(GLOB AISLE_APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(REMOVE_ITEM AISLE_APP_SOURCES ${PROJECT_SOURCE_DIR}/src/app/main.cpp)
file(GLOB AISLE_WEB_SOURCES CONFIGURE_DEPENDS src/app/web/*.cpp)
# The renderers, the screens' painter and the clips' synthesis are the desktop's own; the window,
# its SDL sound output and the inspector are not.
set(AISLE_SHARED_FRONT_END
  src/app/front_end/clip_synthesis.cpp src/app/front_end/font_atlas.cpp src/app/front_end/quad_batch.cpp
  src/app/front_end/quad_renderer.cpp src/app/front_end/scene_renderer.cpp src/app/front_end/screen_painter.cpp)

add_executable(aisle ${AISLE_PLATFORM_SOURCES} ${AISLE_GAME_SOURCES} ${AISLE_APP_SOURCES}
  ${AISLE_SHARED_FRONT_END} ${AISLE_WEB_SOURCES})
set_target_properties(aisle PROPERTIES SUFFIX ".html")
target_include_directories(aisle PRIVATE src)
target_compile_definitions(aisle PRIVATE AISLE_WINDOW_PLUGIN="")
# The page's own JavaScript inside the C++ (EM_ASM) names its arguments $0, $1, ...
set_source_files_properties(src/app/web/web_main.cpp PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)
target_link_libraries(aisle PRIVATE aisle_options aisle_sqlite)
set(AISLE_SCREEN_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
target_link_options(aisle PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sPTHREAD_POOL_SIZE=4 -sMINIFY_HTML=0 -sFETCH -sFETCH_SUPPORT_INDEXEDDB=0 -lidbfs.js -lhtml5
  "-sEXPORTED_RUNTIME_METHODS=['ccall']" "-sEXPORTED_FUNCTIONS=['_main','_aisle_web_start','_aisle_web_synced','_aisle_web_frames_drawn','_aisle_web_held']"
  "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/src/app/web/shell.html"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${AISLE_SCREEN_FONT}@${AISLE_SCREEN_FONT}")
set_property(TARGET aisle APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/src/app/web/shell.html")
