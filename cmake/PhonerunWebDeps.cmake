# The same libraries for the web build (emscripten): SDL2, Bullet and SQLite come
# from the sysroot that scripts/setup-web.sh compiles from Debian's source packages;
# GL ES 3 (as WebGL 2), EGL and OpenAL are emscripten's own; glm, nlohmann-json and
# stb are Debian's headers, linked into the sysroot so that no host header is seen.
set(PHONERUN_WEB_SYSROOT "" CACHE PATH "The web sysroot made by scripts/setup-web.sh")
if(NOT PHONERUN_WEB_SYSROOT OR NOT EXISTS "${PHONERUN_WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "no web sysroot at '${PHONERUN_WEB_SYSROOT}': run `make web`, which runs scripts/setup-web.sh")
endif()
set(_sys "${PHONERUN_WEB_SYSROOT}")

function(_pr_web_headers name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()
function(_pr_web_static name lib)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${_sys}/lib/${lib}")
  target_include_directories(${name} SYSTEM INTERFACE "${_sys}/include")
endfunction()

_pr_web_headers(glm::glm "${_sys}/include")
_pr_web_headers(nlohmann_json::nlohmann_json "${_sys}/include")
_pr_web_static(SQLite::SQLite3 libsqlite3.a)
_pr_web_static(SDL2::SDL2 libSDL2.a)
# Some sources include <SDL.h> as the host's SDL2 target allows; emscripten's own
# (older) SDL headers sit on its system path, so ours go ahead of them with -I.
target_include_directories(SDL2::SDL2 BEFORE INTERFACE "${_sys}/include/SDL2")
_pr_web_headers(OpenAL::OpenAL "${_sys}/include")
# emscripten's al.h and alc.h leave out the calling-convention macros that OpenAL
# Soft's extension header uses; in a browser there is no convention to name.
target_compile_definitions(OpenAL::OpenAL INTERFACE AL_APIENTRY= ALC_APIENTRY=)
target_link_libraries(OpenAL::OpenAL INTERFACE "-lopenal")
_pr_web_headers(PkgConfig::GLESV2 "${_sys}/include")
_pr_web_headers(PkgConfig::EGL "${_sys}/include")
target_link_libraries(PkgConfig::EGL INTERFACE "-lEGL")

# Debian's libstb is a host library: the web build compiles the same implementations.
add_library(phonerun_web_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/web/StbLibrary.c)
target_include_directories(phonerun_web_stb SYSTEM PUBLIC "${_sys}/include" "${_sys}/include/stb")
target_compile_options(phonerun_web_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS phonerun_web_stb)

add_library(phonerun_bullet INTERFACE)
target_include_directories(phonerun_bullet SYSTEM INTERFACE "${_sys}/include/bullet")
target_link_libraries(phonerun_bullet INTERFACE "${_sys}/lib/libBulletDynamics.a" "${_sys}/lib/libBulletCollision.a"
  "${_sys}/lib/libLinearMath.a")

# Modules are linked whole (components register themselves from static
# initialisers); CMake knows how for the host linkers but not for wasm-ld, which
# takes the same flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The loaders catch the JSON parser's exceptions: emscripten's default ignores them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
