# Every dependency comes from Debian's packages; scripts/install-deps installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(glm REQUIRED CONFIG)
find_package(nlohmann_json 3.10 REQUIRED CONFIG)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)

# Debian's Bullet CONFIG file names a library that is not installed, so CMake's own module is used.
find_package(Bullet REQUIRED MODULE)
add_library(fuse_bullet INTERFACE)
target_include_directories(fuse_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(fuse_bullet INTERFACE ${BULLET_LIBRARIES})

# Debian's libstb already holds the implementations: link it and never define the *_IMPLEMENTATION macros.
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
add_library(fuse_stb INTERFACE)
target_include_directories(fuse_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(fuse_stb INTERFACE ${STB_LIBRARY})

find_file(FUSE_FONT_FILE DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED)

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
