# Build speed, all of it optional and automatic:
# - ccache as the compiler launcher when it is installed and no launcher was given. The launcher sets the
#   sloppiness that ccache needs to cache compiles that use a precompiled header.
# - lld as the linker when the compiler can use it and the linker flags do not choose one already.
# Included right after project(), before any target exists.
option(DV_CCACHE "Use ccache when it is installed" ON)
option(DV_LLD "Link with lld when it is installed" ON)

if(DV_CCACHE)
  find_program(DV_CCACHE_PROGRAM ccache)
  find_program(DV_ENV_PROGRAM env)
  if(DV_CCACHE_PROGRAM AND DV_ENV_PROGRAM)
    foreach(lang C CXX)
      if(NOT DEFINED CMAKE_${lang}_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_${lang}_COMPILER_LAUNCHER})
        set(CMAKE_${lang}_COMPILER_LAUNCHER ${DV_ENV_PROGRAM} CCACHE_SLOPPINESS=pch_defines,time_macros
            ${DV_CCACHE_PROGRAM})
      endif()
    endforeach()
  endif()
endif()

if(DV_LLD AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-fuse-ld=" AND NOT CMAKE_SHARED_LINKER_FLAGS MATCHES "-fuse-ld=")
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld DV_HAVE_LLD)
  if(DV_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
