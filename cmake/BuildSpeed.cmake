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
