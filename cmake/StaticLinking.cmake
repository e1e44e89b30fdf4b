# How the programs are linked (figures in docs/performance.md).
#
# lv is linked as a static position-independent program where the toolchain can (a
# static C library is there: libc6-dev on Debian): with no loader, no shared
# libraries to map and only the parts of the C and C++ libraries it calls, it
# starts sooner and needs about 0.8 MB less memory, and it still loads at a random
# address. Where that cannot be linked, lv links only the C++ runtime (libstdc++,
# libgcc) statically, and failing that, everything shared.
#
# lvtool also links its libraries (zlib, utf8proc, md4c) that are installed as
# shared libraries only, so it takes just the C++ runtime inside it.
#
# Sanitizer builds always link the shared way: their runtimes expect it.
include(CheckLinkerFlag)

function(lv_link_static_runtime target)
  if(LV_SANITIZE)
    return()
  endif()
  check_linker_flag(CXX "-static-libstdc++" LV_HAVE_STATIC_LIBSTDCXX)
  check_linker_flag(CXX "-static-libgcc" LV_HAVE_STATIC_LIBGCC)
  if(LV_HAVE_STATIC_LIBSTDCXX AND LV_HAVE_STATIC_LIBGCC)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

function(lv_link_static target)
  if(LV_SANITIZE)
    return()
  endif()
  check_linker_flag(CXX "-static-pie" LV_HAVE_STATIC_PIE)
  if(LV_HAVE_STATIC_PIE)
    target_link_options(${target} PRIVATE -static-pie)
  else()
    lv_link_static_runtime(${target})
  endif()
endfunction()
