# Cross-compiles for 64-bit Windows with Debian's mingw-w64, against the libraries that
# scripts/build-windows-deps.sh builds into TARN_WINDOWS_PREFIX: `cmake --toolchain <this file>`.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: the default win32 one has no std::thread, std::mutex or
# std::condition_variable.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

get_filename_component(_tarn_repo "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(TARN_WINDOWS_PREFIX "${_tarn_repo}/build-windows-deps" CACHE PATH
  "Where scripts/build-windows-deps.sh installed the Windows libraries")
# try_compile projects read this file again without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARN_WINDOWS_PREFIX)
get_property(_tarn_warned GLOBAL PROPERTY _TARN_WINDOWS_PREFIX_WARNED)
if(NOT EXISTS "${TARN_WINDOWS_PREFIX}/versions.txt" AND NOT _tarn_warned
   AND NOT PROJECT_NAME STREQUAL "CMAKE_TRY_COMPILE"
   AND NOT CMAKE_INSTALL_PREFIX STREQUAL TARN_WINDOWS_PREFIX) # the prefix's own build
  set_property(GLOBAL PROPERTY _TARN_WINDOWS_PREFIX_WARNED TRUE)
  message(WARNING "No Windows libraries in ${TARN_WINDOWS_PREFIX}: run "
    "scripts/build-windows-deps.sh (or pass -DTARN_WINDOWS_PREFIX=<its prefix>)")
endif()

# Libraries, headers and packages only from mingw's own tree (zlib, winpthreads) and the prefix;
# programs (pkg-config, python, the code generators) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${TARN_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg_check_modules would otherwise hand out the build machine's Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR}
  "${TARN_WINDOWS_PREFIX}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

# Boost.DateTime is header-only as Tarn uses it, so Debian's /usr/include/boost serves Windows
# too. The prefix's include/boost is a link to it: the prefix's include folder is searched like
# a system one (as /usr/include is on Linux, and warnings stay quiet), and glibc's headers beside
# Boost's stay out of reach. FindBoost finds the same folder through CMAKE_FIND_ROOT_PATH.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES "${TARN_WINDOWS_PREFIX}/include")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${TARN_WINDOWS_PREFIX}/include")

# Static runtime: libgcc, libstdc++ and libwinpthread go into every .exe and .dll, so there is no
# libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll to ship (nor to mismatch with another
# copy on a user's PATH). `-static` picks the .a of each library named by -l, and CMake names
# mingw's zlib by -l (its folder is an implicit link directory): zlib too is inside libpng16.dll
# and libfreetype.dll. The prefix's import libraries, passed by full path, still link its DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Runs the built .exe files for add_test(NAME ... COMMAND target), gtest_discover_tests and custom
# commands. Debian keeps wine64 off PATH; pass -DCMAKE_CROSSCOMPILING_EMULATOR=... for another.
# The DLLs must be beside the .exe (or on WINEPATH): copy the prefix's bin/*.dll there.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64 CACHE FILEPATH
  "Runs the Windows programs built here")
