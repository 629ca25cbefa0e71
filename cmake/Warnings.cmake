# Warnings for the project's own targets; third-party headers come in as SYSTEM includes.
add_library(fuse_warnings INTERFACE)
target_compile_options(fuse_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
if(FUSE_WERROR)
  target_compile_options(fuse_warnings INTERFACE -Werror)
endif()
