# Warnings for the project's own targets; third-party headers come in as SYSTEM includes.
add_library(fuse_warnings INTERFACE)
target_compile_options(fuse_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
if(FUSE_WERROR)
  target_compile_options(fuse_warnings INTERFACE -Werror)
endif()
# GCC 12 at -O3 warns of a memcpy overlap inside the standard library's own std::string operator+
# (-Wrestrict on a length it cannot rule out, about the library's code and not ours): under -Werror
# that stopped the release preset.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(fuse_warnings INTERFACE -Wno-restrict)
endif()
