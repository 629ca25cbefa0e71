# Dependencies come from Debian's packages (scripts/install-deps installs them), or, with
# FUSE_DEPENDENCIES_FROM_SOURCE, SDL2 and Bullet are built here from their source trees, as a phone's
# build has to: no system copy of either is linked then. The trees are Debian's source packages of
# the versions the packaged build uses (scripts/fetch-sources unpacks them into build/sources/).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

option(FUSE_DEPENDENCIES_FROM_SOURCE "Build SDL2 and Bullet from FUSE_SDL2_SOURCE_DIR and FUSE_BULLET_SOURCE_DIR" OFF)
set(FUSE_SDL2_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build/sources/libsdl2-2.26.5+dfsg" CACHE PATH
    "SDL2's source tree, for FUSE_DEPENDENCIES_FROM_SOURCE")
set(FUSE_BULLET_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build/sources/bullet-3.24+dfsg" CACHE PATH
    "Bullet's source tree, for FUSE_DEPENDENCIES_FROM_SOURCE")

find_package(glm REQUIRED CONFIG)
find_package(nlohmann_json 3.10 REQUIRED CONFIG)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)

# fuse_sdl2 and fuse_bullet are what every target links, whichever copy is behind them.
add_library(fuse_sdl2 INTERFACE)
add_library(fuse_bullet INTERFACE)

if(FUSE_DEPENDENCIES_FROM_SOURCE)
  foreach(tree FUSE_SDL2_SOURCE_DIR FUSE_BULLET_SOURCE_DIR)
    if(NOT EXISTS "${${tree}}/CMakeLists.txt")
      message(FATAL_ERROR "${tree} (${${tree}}) holds no source tree: run scripts/fetch-sources")
    endif()
  endforeach()

  # SDL2 as a static library, with SDL2main for the entry point; nothing of it is installed.
  set(SDL_SHARED OFF CACHE BOOL "" FORCE)
  set(SDL_STATIC ON CACHE BOOL "" FORCE)
  set(SDL_TEST OFF CACHE BOOL "" FORCE)
  set(SDL2_DISABLE_INSTALL ON CACHE BOOL "" FORCE)
  set(SDL2_DISABLE_UNINSTALL ON CACHE BOOL "" FORCE)
  add_subdirectory(${FUSE_SDL2_SOURCE_DIR} ${CMAKE_BINARY_DIR}/sources/sdl2 EXCLUDE_FROM_ALL SYSTEM)
  target_link_libraries(fuse_sdl2 INTERFACE SDL2::SDL2main SDL2::SDL2-static)

  # Bullet's three libraries alone, from their own folders: Bullet's top-level CMakeLists.txt redefines
  # add_library and target_link_libraries for every project around it. Single precision, as Debian's.
  function(fuse_add_bullet_from_source)
    set(BULLET_PHYSICS_SOURCE_DIR ${FUSE_BULLET_SOURCE_DIR})
    file(STRINGS ${FUSE_BULLET_SOURCE_DIR}/VERSION BULLET_VERSION)
    set(INSTALL_LIBS OFF)
    set(BUILD_SHARED_LIBS OFF)
    foreach(library LinearMath BulletCollision BulletDynamics)
      add_subdirectory(${FUSE_BULLET_SOURCE_DIR}/src/${library} ${CMAKE_BINARY_DIR}/sources/bullet/${library}
                       EXCLUDE_FROM_ALL SYSTEM)
    endforeach()
  endfunction()
  fuse_add_bullet_from_source()
  target_include_directories(fuse_bullet SYSTEM INTERFACE ${FUSE_BULLET_SOURCE_DIR}/src)
  target_link_libraries(fuse_bullet INTERFACE BulletDynamics BulletCollision LinearMath)
else()
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  target_link_libraries(fuse_sdl2 INTERFACE PkgConfig::SDL2)

  # Debian's Bullet CONFIG file names a library that is not installed, so CMake's own module is used.
  find_package(Bullet REQUIRED MODULE)
  target_include_directories(fuse_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(fuse_bullet INTERFACE ${BULLET_LIBRARIES})
endif()

# Debian's libstb already holds the implementations: link it and never define the *_IMPLEMENTATION macros.
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
add_library(fuse_stb INTERFACE)
target_include_directories(fuse_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(fuse_stb INTERFACE ${STB_LIBRARY})

if(FUSE_BUILD_TESTS)
  if(FUSE_SANITIZE AND EXISTS /usr/src/googletest/CMakeLists.txt)
    # With _GLIBCXX_SANITIZE_VECTOR every piece that fills or reads a std::vector must be built with
    # it: GoogleTest registers tests in vectors that our code grows, so the sanitizer builds compile
    # it from the sources that the googletest package installs, with the same flags.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  else()
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
endif()
if(FUSE_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
