# Dependencies come from Debian's packages (scripts/install-deps installs them), or, with
# FUSE_DEPENDENCIES_FROM_SOURCE, every library is taken from its source tree, as a phone's build has to:
# SDL2 and Bullet are built here, GLM, nlohmann-json and stb (headers only) are included from their
# trees, and no system copy of any is included or linked then. The trees are Debian's source packages
# of the versions the packaged build uses (scripts/fetch-sources unpacks them into build/sources/).
# OpenGL ES and EGL are the platform's own: glvnd's libraries on the desktop, the NDK's on Android.
option(FUSE_DEPENDENCIES_FROM_SOURCE "Take SDL2, Bullet, GLM, nlohmann-json and stb from their FUSE_*_SOURCE_DIR trees" OFF)
if(ANDROID AND NOT FUSE_DEPENDENCIES_FROM_SOURCE)
  message(FATAL_ERROR "An Android build takes its libraries from source: -DFUSE_DEPENDENCIES_FROM_SOURCE=ON")
elseif(NOT ANDROID)
  find_package(PkgConfig REQUIRED)
endif()
find_package(Threads REQUIRED)

set(FUSE_SDL2_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build/sources/libsdl2-2.26.5+dfsg" CACHE PATH
    "SDL2's source tree, for FUSE_DEPENDENCIES_FROM_SOURCE")
set(FUSE_BULLET_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build/sources/bullet-3.24+dfsg" CACHE PATH
    "Bullet's source tree, for FUSE_DEPENDENCIES_FROM_SOURCE")
set(FUSE_GLM_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build/sources/glm-0.9.9.8+ds" CACHE PATH
    "GLM's source tree, for FUSE_DEPENDENCIES_FROM_SOURCE")
set(FUSE_JSON_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build/sources/nlohmann-json3-3.11.2" CACHE PATH
    "nlohmann-json's source tree, for FUSE_DEPENDENCIES_FROM_SOURCE")
set(FUSE_STB_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build/sources/libstb-0.0~git20220908.8b5f1f3+ds" CACHE PATH
    "stb's source tree, for FUSE_DEPENDENCIES_FROM_SOURCE")

# OpenGL ES 3.1 (every GL call, through engine/render/Gles.h) and EGL (the headless context).
add_library(fuse_gles INTERFACE)
add_library(fuse_egl INTERFACE)
if(ANDROID)
  target_link_libraries(fuse_gles INTERFACE GLESv3)
  target_link_libraries(fuse_egl INTERFACE EGL)
else()
  pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  target_link_libraries(fuse_gles INTERFACE PkgConfig::GLES)
  target_link_libraries(fuse_egl INTERFACE PkgConfig::EGL)
endif()

# fuse_sdl2 and fuse_bullet are what every target links, whichever copy is behind them.
add_library(fuse_sdl2 INTERFACE)
add_library(fuse_bullet INTERFACE)

# fuse_stb is stb's headers alone: the engine compiles the implementations it uses itself (the image
# decoder with a bounded allocator, engine/render/StbImage.cpp), so no libstb is linked.
add_library(fuse_stb INTERFACE)

if(FUSE_DEPENDENCIES_FROM_SOURCE)
  foreach(tree_and_file FUSE_SDL2_SOURCE_DIR:CMakeLists.txt FUSE_BULLET_SOURCE_DIR:CMakeLists.txt
                        FUSE_GLM_SOURCE_DIR:glm/glm.hpp FUSE_JSON_SOURCE_DIR:single_include/nlohmann/json.hpp
                        FUSE_STB_SOURCE_DIR:stb_image.h)
    string(REPLACE ":" ";" tree_and_file ${tree_and_file})
    list(GET tree_and_file 0 tree)
    list(GET tree_and_file 1 file)
    if(NOT EXISTS "${${tree}}/${file}")
      message(FATAL_ERROR "${tree} (${${tree}}) holds no source tree: run scripts/fetch-sources")
    endif()
  endforeach()

  # The header-only three under the names their packages' CONFIG files give them.
  add_library(glm::glm INTERFACE IMPORTED)
  target_include_directories(glm::glm INTERFACE ${FUSE_GLM_SOURCE_DIR})
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${FUSE_JSON_SOURCE_DIR}/single_include)
  target_include_directories(fuse_stb SYSTEM INTERFACE ${FUSE_STB_SOURCE_DIR})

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
  find_package(glm REQUIRED CONFIG)
  find_package(nlohmann_json 3.10 REQUIRED CONFIG)
  find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
  target_include_directories(fuse_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  target_link_libraries(fuse_sdl2 INTERFACE PkgConfig::SDL2)

  # Debian's Bullet CONFIG file names a library that is not installed, so CMake's own module is used.
  find_package(Bullet REQUIRED MODULE)
  target_include_directories(fuse_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(fuse_bullet INTERFACE ${BULLET_LIBRARIES})
endif()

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
