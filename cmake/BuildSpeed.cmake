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

# The development presets (default, debug, clang) build the engine and the game as shared libraries:
# every test executable and benchmark links the two libraries instead of a copy of them, so a change
# to one source relinks one library, and executables are not relinked when only a library they use
# changed (its symbols are resolved when the program starts). The release and from-source presets,
# like the phone, link them statically into the game.
option(FUSE_SHARED_LIBRARIES "Build the engine and the game as shared libraries" OFF)
if(FUSE_SHARED_LIBRARIES)
  set(FUSE_LIBRARY_KIND SHARED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
  # The installed game finds its libraries beside it, in ../lib.
  set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")
else()
  set(FUSE_LIBRARY_KIND STATIC)
endif()
if(CMAKE_POSITION_INDEPENDENT_CODE)
  # Calls inside a library stay direct and inlinable, as in the static build: nothing replaces the
  # engine's or the game's functions from outside (operator new and malloc, which the allocation
  # counter replaces, are not theirs).
  add_compile_options(-fno-semantic-interposition)
endif()
