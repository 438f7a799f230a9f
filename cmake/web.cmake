# The browser build: the libraries tools/build-web.sh built from Debian's source packages into
# RIMGUARD_WEB_PREFIX, and the two programs made of the game: the page (rimguard-page, with the
# SDL front end) and the headless runner for node (rimguard-node).
set(RIMGUARD_TESTS OFF)
set(RIMGUARD_BENCH OFF)
set(RIMGUARD_WEB_PREFIX "" CACHE PATH "Where tools/build-web.sh installed the libraries built for the browser")
if(NOT EXISTS "${RIMGUARD_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "RIMGUARD_WEB_PREFIX must hold the libraries tools/build-web.sh builds")
endif()
set(web_lib "${RIMGUARD_WEB_PREFIX}/lib")
# The libraries' headers are plain -I folders, searched before the sysroot's own (old) SDL ones.
set(CMAKE_NO_SYSTEM_FROM_IMPORTED ON)
set(web_include "${RIMGUARD_WEB_PREFIX}/include")

function(rimguard_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${web_lib}/${file}")
  # First on the include path: the emscripten sysroot carries old SDL headers of its own.
  target_include_directories(${target} BEFORE INTERFACE ${ARGN})
endfunction()

rimguard_web_library(box2d::box2d libbox2d.a "${web_include}")
rimguard_web_library(SQLite::SQLite3 libsqlite3.a "${web_include}")
rimguard_web_library(SDL2::SDL2 libSDL2.a "${web_include}/SDL2" "${web_include}")
rimguard_web_library(freetype libfreetype.a "${web_include}/freetype2")
rimguard_web_library(SDL2_image::SDL2_image libSDL2_image.a "${web_include}/SDL2")
rimguard_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a "${web_include}/SDL2")
rimguard_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a "${web_include}/SDL2")
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE freetype SDL2::SDL2)
target_link_libraries(SDL2_image::SDL2_image INTERFACE SDL2::SDL2)
target_link_libraries(SDL2_mixer::SDL2_mixer INTERFACE SDL2::SDL2)

# nlohmann-json is headers: Debian's, seen through a folder that holds them alone (the host's
# /usr/include is not for the browser's compiler).
set(json_dir "${CMAKE_BINARY_DIR}/web-json")
file(MAKE_DIRECTORY "${json_dir}")
file(CREATE_LINK /usr/include/nlohmann "${json_dir}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${json_dir}")

# The routines' symmetric transfer needs tail calls; the stack is larger than emscripten's
# default, since a transfer still grows it here.
# The coroutines come from <experimental/coroutine> here (engine/coroutine.h), which this
# compiler warns about.
# Exceptions are caught as on the desktop (a broken data file is a message, not an abort).
# Tail calls only where the routines demand them: this compiler turns an ordinary call in tail
# position into a tail call even when it passes a struct by value, and the copy it hands on lives
# in the frame the tail call has just given up, so the callee reads what its own frame wrote there
# (a piercing shot's target came out as the base, and the shot never left it).
# -fno-optimize-sibling-calls keeps every ordinary call a call; the routines' transfers are
# musttail and stay tail calls.
add_compile_options(-mtail-call -fno-optimize-sibling-calls -fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call -fexceptions -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=16MB -sINITIAL_MEMORY=64MB)

function(rimguard_web_programs)
  # The headless runner for node: the real file system (scripts, profiles, recordings, the data
  # of the source tree) and the environment of the shell, as the native program has them.
  add_executable(rimguard-node src/app/main.cpp)
  target_link_libraries(rimguard-node PRIVATE rimguard_play)
  target_link_options(rimguard-node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1
    "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/src/window/web/node_env.js")
  add_dependencies(rimguard-node rimguard_translations)
  set_target_properties(rimguard-node PROPERTIES LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/window/web/node_env.js")
  set_target_properties(rimguard-node PROPERTIES OUTPUT_NAME rimguard
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/web-node")

  # The page: the SDL front end drawn on the canvas, the profile on IndexedDB, the cloud over
  # fetch. The data, sprites, sounds and the Nanum fonts are packed into one file it loads.
  file(GLOB page_sources CONFIGURE_DEPENDS src/window/sdl_*.cpp src/window/web_*.cpp)
  list(FILTER page_sources EXCLUDE REGEX "(sdl_window|sdl_render_bench)\\.cpp$")
  add_executable(rimguard-page ${page_sources})
  rimguard_layer_includes(rimguard-page window)
  target_link_libraries(rimguard-page PRIVATE rimguard_play SDL2::SDL2 SDL2_image::SDL2_image
    SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer freetype)
  set(font_files)
  foreach(font NanumGothic NanumGothicBold NanumSquareR NanumSquareB NanumSquareRoundB)
    list(APPEND font_files "--preload-file=/usr/share/fonts/truetype/nanum/${font}.ttf@/rimguard/fonts/${font}.ttf")
  endforeach()
  target_link_options(rimguard-page PRIVATE -sENVIRONMENT=web -lidbfs.js
    "--js-library=${CMAKE_CURRENT_SOURCE_DIR}/src/window/web/page_library.js"
    -sEXPORTED_RUNTIME_METHODS=[FS] -sEXIT_RUNTIME=0
    "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/src/window/web/page_pre.js"
    "--exclude-file=*.md" "--preload-file=${CMAKE_CURRENT_SOURCE_DIR}/data@/rimguard/data"
    "--preload-file=${CMAKE_CURRENT_SOURCE_DIR}/assets@/rimguard/assets"
    # The catalogues at the place compiled into the program, where it looks for them.
    "--preload-file=${RIMGUARD_LOCALE_BUILD_DIR}@${RIMGUARD_LOCALE_BUILD_DIR}"
    ${font_files})
  add_dependencies(rimguard-page rimguard_translations)
  # Linked in or packed by the link, so a change to any of them links the page again.
  file(GLOB_RECURSE packed_files CONFIGURE_DEPENDS data/*.json assets/*)
  set_target_properties(rimguard-page PROPERTIES LINK_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/src/window/web/page_pre.js;${CMAKE_CURRENT_SOURCE_DIR}/src/window/web/page_library.js;${packed_files}")
  set_target_properties(rimguard-page PROPERTIES OUTPUT_NAME rimguard
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/web")
endfunction()
