# Every third-party library the project uses, found once. Each one is used by one
# engine folder only (glm aside), so the game never sees a library header.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Bullet REQUIRED)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# Bullet has no usable imported target in module mode: wrap it.
if(NOT TARGET phonerun_bullet)
  add_library(phonerun_bullet INTERFACE)
  target_include_directories(phonerun_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(phonerun_bullet INTERFACE ${BULLET_LIBRARIES})
endif()
