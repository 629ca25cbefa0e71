# Faster builds where the tools are there: ccache in front of the compiler, lld as the linker.
# Both are optional; without them the build is the same, only slower.

find_program(FUSE_CCACHE ccache)
if(FUSE_CCACHE)
  # Paths relative to the source tree and no working directory in the hash, so that two checkouts
  # of the same sources (worktrees, a CI clone) share the cache.
  set(launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true ${FUSE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# lld links the test executables several times faster than GNU ld.
find_program(FUSE_LLD ld.lld)
if(FUSE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Debug information in .dwo files beside the objects instead of in every executable: each of the
# fifty test executables stops carrying its own copy of the engine's and the game's debug
# information (about 110 MB each before), so links write a tenth of the bytes. The sanitizer builds
# keep it inline, so that their reports' stacks are symbolised without the .dwo files.
if(NOT FUSE_SANITIZE AND NOT FUSE_SANITIZE_THREAD AND CMAKE_BUILD_TYPE MATCHES "RelWithDebInfo|Debug")
  add_compile_options(-gsplit-dwarf)
  if(FUSE_LLD)
    # An index of the split information for the debugger, made at link time.
    add_link_options(-Wl,--gdb-index)
  endif()
endif()
