#!/usr/bin/env bash
# Builds the libraries the Windows build links from Debian's source packages with mingw-w64, into
# the prefix cmake/mingw-w64-x86_64.cmake reads; run again, it rebuilds only for other versions.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
HOST=x86_64-w64-mingw32
MINGW_ROOT=/usr/$HOST
# Source packages, in build order (libbacktrace comes from gcc's).
SOURCES=(libsdl2 libpng1.6 freetype libsdl2-image libogg libvorbis libsdl2-mixer kissfft gcc-12)
# What a complete prefix holds; a prefix missing one of these is built again.
PRODUCTS=(
  bin/SDL2.dll lib/cmake/SDL2/SDL2Config.cmake
  bin/libpng16.dll include/png.h
  bin/libfreetype.dll include/freetype2/ft2build.h
  bin/SDL2_image.dll lib/cmake/SDL2_image/SDL2_imageConfig.cmake
  bin/libogg.dll include/ogg/ogg.h lib/cmake/Ogg/OggConfig.cmake
  bin/libvorbis.dll bin/libvorbisfile.dll include/vorbis/vorbisfile.h
  bin/SDL2_mixer.dll lib/cmake/SDL2_mixer/SDL2_mixerConfig.cmake
  bin/libkissfft-float.dll lib/cmake/kissfft/kissfft-config.cmake
  lib/libbacktrace.a include/backtrace.h include/backtrace-supported.h include/gstdint.h
  lib/cmake/libbacktrace/libbacktrace-config.cmake
  lib/libgtest.a lib/libgmock.a lib/cmake/GTest/GTestConfig.cmake
  include/boost/version.hpp
)
# GoogleTest for the Windows test programs: Debian ships its source in /usr/src/googletest.
GTEST_SOURCE=/usr/src/googletest

usage() {
  cat <<EOF
Usage: scripts/build-windows-deps.sh [-j N] [--force] [PREFIX]

Builds SDL2, SDL2_image, SDL2_mixer, libogg, libvorbis, FreeType, libpng and KISS FFT as DLLs, and
libbacktrace and GoogleTest (from /usr/src/googletest) as static libraries for 64-bit Windows, from
Debian's source packages (enabling deb-src for the machine's own apt sources if needed), with
x86_64-w64-mingw32-gcc-posix.

PREFIX defaults to build-windows-deps/ at the repository root, where the toolchain file
cmake/mingw-w64-x86_64.cmake looks (elsewhere: -DTARN_WINDOWS_PREFIX=PREFIX). The source versions
are kept in PREFIX/versions.txt: while they and this recipe stay the same and the prefix is
complete, a run does nothing. Build logs go to PREFIX/logs/.

  -j N      parallel jobs (default: the number of cores, or \$JOBS)
  --force   build again even when the prefix is up to date
  -h, --help
EOF
}

say() { echo "build-windows-deps: $*"; }
die() { echo "build-windows-deps: $*" >&2; exit 1; }

JOBS=${JOBS:-$(nproc)}
FORCE=0
PREFIX=
while [[ $# -gt 0 ]]; do
  case $1 in
  -h | --help) usage; exit 0 ;;
  -j) [[ $# -ge 2 ]] || die "-j needs a number"; JOBS=$2; shift ;;
  -j*) JOBS=${1#-j} ;;
  --force) FORCE=1 ;;
  -*) echo "build-windows-deps: unknown option '$1'" >&2; usage >&2; exit 2 ;;
  *) [[ -z $PREFIX ]] || die "only one PREFIX, please"; PREFIX=$1 ;;
  esac
  shift
done
[[ $JOBS =~ ^[1-9][0-9]*$ ]] || die "-j wants a positive number, not '$JOBS'"
PREFIX=${PREFIX:-$ROOT/build-windows-deps}
mkdir -p "$PREFIX"
PREFIX=$(cd "$PREFIX" && pwd)

# ---- What the build needs from the machine ----

missing=()
for tool in cmake ninja make tar xz awk sha256sum apt-get dpkg-source \
  $HOST-gcc-posix $HOST-g++-posix $HOST-windres $HOST-dlltool; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
for file in $MINGW_ROOT/include/zlib.h $MINGW_ROOT/lib/libz.a /usr/include/boost/version.hpp \
  $GTEST_SOURCE/CMakeLists.txt; do
  [[ -e $file ]] || missing+=("$file")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  die "missing ${missing[*]}; run scripts/install-deps.sh windows"
fi

if [[ $(id -u) -eq 0 ]]; then
  SUDO=()
else
  SUDO=(sudo)
fi

# ---- Source versions: what apt-get source would fetch now ----

# Prints "package version" per source package, or fails when apt knows no deb-src.
source_versions() {
  local uris
  uris=$(apt-get source --print-uris --only-source "${SOURCES[@]}" 2>/dev/null) || return 1
  sed -n "s/^'[^']*' \([^_ ]*\)_\([^ ]*\)\.dsc .*/\1 \2/p" <<<"$uris"
}

# Adds deb-src for the mirrors and suites the machine's deb lines name (deb822 .sources files
# and one-line .list files alike), in files of their own beside them.
enable_deb_src() {
  local dir=/etc/apt/sources.list.d tmp f
  tmp=$(mktemp -d)
  shopt -s nullglob
  local sources=() lists=()
  for f in "$dir"/*.sources; do
    if [[ $f != */tarn-deb-src.sources ]]; then sources+=("$f"); fi
  done
  for f in /etc/apt/sources.list "$dir"/*.list; do
    if [[ -f $f && $f != */tarn-deb-src.list ]]; then lists+=("$f"); fi
  done
  shopt -u nullglob
  if [[ ${#sources[@]} -gt 0 ]]; then
    awk '
      function flush(  i) {
        if (n && types ~ /(^|[ \t])deb([ \t]|$)/ && types !~ /deb-src/) {
          if (out++) print ""
          print "Types: deb-src"
          for (i = 1; i <= n; i++) print body[i]
        }
        n = 0; types = ""; intypes = 0
      }
      FNR == 1 { flush() }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      tolower($0) ~ /^types:/ { types = substr($0, 7); intypes = 1; next }
      /^[ \t]/ { if (intypes) types = types " " $0; else body[++n] = $0; next }
      { intypes = 0; body[++n] = $0 }
      END { flush() }
    ' "${sources[@]}" >"$tmp/tarn-deb-src.sources"
  fi
  if [[ ${#lists[@]} -gt 0 ]]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "${lists[@]}" >"$tmp/tarn-deb-src.list"
  fi
  local written=0
  for f in "$tmp"/tarn-deb-src.*; do
    [[ -s $f ]] || continue
    "${SUDO[@]}" install -m 644 "$f" "$dir/" || die "cannot write $dir/$(basename "$f")"
    written=1
  done
  rm -rf "$tmp"
  [[ $written -eq 1 ]] || die "no deb lines in /etc/apt/sources.list{,.d/} to take deb-src from"
  say "enabled deb-src in $dir/tarn-deb-src.*; apt-get update"
  "${SUDO[@]}" apt-get update -qq >/dev/null || die "apt-get update failed"
}

if ! versions=$(source_versions) || [[ -z $versions ]]; then
  enable_deb_src
  versions=$(source_versions) || die "apt-get source --print-uris fails even with deb-src enabled"
fi
if [[ $(wc -l <<<"$versions") -ne ${#SOURCES[@]} ]]; then # before googletest joins them
  die "apt offers $(tr '\n' ' ' <<<"$versions")but not all of ${SOURCES[*]}"
fi
versions+=$'\n'"googletest $(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)"
# The recipe counts too: other build options give other libraries.
recipe=$(cat "${BASH_SOURCE[0]}" "$TOOLCHAIN" | sha256sum | cut -c1-16)
stamp=$(printf '%s\nrecipe %s\n' "$versions" "$recipe")

complete=1
for product in "${PRODUCTS[@]}"; do
  [[ -e $PREFIX/$product ]] || { complete=0; break; }
done
if [[ $FORCE -eq 0 && $complete -eq 1 && -f $PREFIX/versions.txt ]] &&
  [[ "$(cat "$PREFIX/versions.txt")" == "$stamp" ]]; then
  say "$PREFIX is up to date ($(awk '{ printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2 }' \
    <<<"$versions"))"
  exit 0
fi

# ---- A fresh prefix ----

MARKER=.tarn-windows-deps
if [[ -n $(ls -A "$PREFIX") && ! -e $PREFIX/$MARKER ]]; then
  die "$PREFIX is not empty and was not made by this script; give another PREFIX"
fi
find "$PREFIX" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
WORK=$PREFIX/work
LOGS=$PREFIX/logs
mkdir -p "$LOGS" "$WORK/src" "$WORK/build" "$PREFIX/bin" "$PREFIX/include" "$PREFIX/lib"
touch "$PREFIX/$MARKER"
started=$SECONDS

elapsed() {
  local s=$((SECONDS - $1))
  if [[ $s -ge 60 ]]; then printf '%dm%02ds' $((s / 60)) $((s % 60)); else printf '%ds' "$s"; fi
}
version_of() { awk -v p="$1" '$1 == p { print $2 }' <<<"$versions"; }
fail() { # library, log
  echo "build-windows-deps: $1 failed; its log: $2" >&2
  echo "build-windows-deps: last lines:" >&2
  tail -n 15 "$2" | sed 's/^/  /' >&2
  exit 1
}

# Runs a step with its output in a log; errexit holds inside, as it would not under `||`.
logged() { # what log command...
  local what=$1 log=$2
  shift 2
  "$@" >"$log" 2>&1 &
  wait $! || fail "$what" "$log"
}

fetch_sources() {
  local pinned=() pkg orig top
  for pkg in "${SOURCES[@]}"; do
    [[ $pkg == gcc-12 ]] || pinned+=("$pkg=$(version_of "$pkg")")
  done
  cd "$WORK/src"
  apt-get source -q --only-source "${pinned[@]}"
  # Only libbacktrace of gcc's 87 MB: the tarball inside Debian's orig holds upstream's tree.
  apt-get source -q --only-source --download-only "gcc-12=$(version_of gcc-12)"
  orig=$(echo gcc-12_*.orig.tar.*)
  top=gcc-$(version_of gcc-12 | sed 's/-.*//')
  tar -xOf "$orig" --wildcards '*/gcc-[0-9]*.tar.xz' | tar -xJf - \
    "$top"/libbacktrace "$top"/include "$top"/config.guess "$top"/config.sub "$top"/install-sh \
    "$top"/ltmain.sh "$top"/missing "$top"/compile "$top"/depcomp "$top"/mkinstalldirs
  rm -f gcc-12_*
}
t=$SECONDS
logged "fetching the sources" "$LOGS/sources.log" fetch_sources
say "sources fetched in $(elapsed "$t")"

src_dir() { # package: its unpacked folder (GoogleTest's is installed with Debian's package)
  local dir
  [[ $1 != googletest ]] || { echo "$GTEST_SOURCE"; return; }
  dir=$(find "$WORK/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
  [[ -n $dir ]] || die "no unpacked source of $1 in $WORK/src"
  echo "$dir"
}

cmake_steps() { # build-folder source [cmake options]
  local build=$1 src=$2
  shift 2
  cmake -S "$src" -B "$build" -G Ninja --toolchain "$TOOLCHAIN" \
    -DTARN_WINDOWS_PREFIX="$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR= -DBUILD_SHARED_LIBS=ON "$@"
  cmake --build "$build" -j "$JOBS"
  # Stripped, as Debian ships its own libraries: the symbol tables are a third of each DLL and
  # the exports, which name their functions, stay.
  cmake --install "$build" --strip
}

# Configures, builds and installs one CMake project into the prefix with the toolchain file.
build_cmake() { # name package [cmake options]
  local name=$1 pkg=$2 t=$SECONDS src
  shift 2
  src=$(src_dir "$pkg")
  logged "$name" "$LOGS/$name.log" cmake_steps "$WORK/build/$name" "$src" "$@"
  say "$name $(version_of "$pkg") built in $(elapsed "$t")"
}

build_cmake SDL2 libsdl2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
build_cmake libpng libpng1.6 -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
build_cmake FreeType freetype -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON
# stb decodes PNG and JPEG (the tests load a .jpg; the game .png, .tga and .bmp), so SDL2_image
# needs neither libpng nor libjpeg. Its package file would still ask a game's build for both
# whenever they are on: it is told what the build knew.
config_in=$(src_dir libsdl2-image)/SDL2_imageConfig.cmake.in
lookup='^if\(SDL2IMAGE_(JPG|PNG) AND NOT SDL2IMAGE_VENDORED '
sed -i -E "s/$lookup/&AND NOT SDL2IMAGE_BACKEND_STB /" "$config_in"
if [[ $(grep -c 'NOT SDL2IMAGE_VENDORED AND NOT SDL2IMAGE_BACKEND_STB ' "$config_in") -ne 2 ]]; then
  die "$config_in changed: see how it looks for libjpeg and libpng"
fi
build_cmake SDL2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_TGA=ON
# Ogg Vorbis through libvorbisfile, as Debian's SDL2_mixer decodes it on Linux. With stb_vorbis,
# SDL_mixer puts whole blocks of the mixer's size into SDL's audio stream, and SDL 2.26's flush
# pushes out the frames the resampler holds back only while its staging buffer is partly filled,
# which such blocks never leave it: a .ogg at another rate than the mixer's loaded 512 frames short
# of its end (226 ms of 250). libvorbisfile's packet-sized reads leave the staging buffer filled.
# Their .def files would name the DLL in its import library: libogg's as ogg.dll, not the
# libogg.dll built; libvorbis's by a bare LIBRARY that ld refuses. Without the line, ld names the
# file it writes.
for pkg in libogg libvorbis; do
  sed -i -E '/^LIBRARY([[:space:]]|$)/d' "$(src_dir $pkg)"/win32/*.def
done
build_cmake libogg libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
build_cmake libvorbis libvorbis
# The other codecs built in (dr_flac, dr_mp3, timidity): only libvorbisfile is linked as a DLL,
# and directly: no library loaded by name at run time.
build_cmake SDL2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
  -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_FLAC_DRFLAC=ON \
  -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF -DSDL2MIXER_CMD=OFF
# KISS FFT sets its install folders only for UNIX; without these it writes to /kissfft and /cmake.
build_cmake KISSFFT kissfft -DKISSFFT_DATATYPE=float -DKISSFFT_STATIC=OFF -DKISSFFT_TEST=OFF \
  -DKISSFFT_TOOLS=OFF -DKISSFFT_OPENMP=OFF \
  -DCMAKE_INSTALL_INCLUDEDIR=include -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_BINDIR=bin

# libbacktrace: static, as gcc builds it for itself (it has no install rule). On Windows it needs
# the executable's path in backtrace_create_state (GetModuleFileNameA): without one it looks for
# /proc/self/exe and reports "executable file is not COFF".
libbacktrace_steps() { # source
  local src=$1
  mkdir -p "$WORK/build/libbacktrace"
  cd "$WORK/build/libbacktrace"
  "$src/configure" --host=$HOST --prefix="$PREFIX" --disable-shared --enable-static \
    CC=$HOST-gcc-posix CFLAGS="-O2 -g"
  make -j "$JOBS"
  install -m 644 .libs/libbacktrace.a "$PREFIX/lib/"
  # backtrace.h takes uintptr_t from gstdint.h (made by configure) off glibc, unless the includer
  # defines HAVE_STDINT_H.
  install -m 644 "$src/backtrace.h" backtrace-supported.h gstdint.h "$PREFIX/include/"
}
t=$SECONDS
src=$(src_dir gcc)
logged libbacktrace "$LOGS/libbacktrace.log" libbacktrace_steps "$src/libbacktrace"
mkdir -p "$PREFIX/lib/cmake/libbacktrace"
cat >"$PREFIX/lib/cmake/libbacktrace/libbacktrace-config.cmake" <<'EOF'
# libbacktrace from gcc's sources, static, for find_package(libbacktrace CONFIG).
get_filename_component(_libbacktrace_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET libbacktrace::libbacktrace)
  add_library(libbacktrace::libbacktrace STATIC IMPORTED)
  set_target_properties(libbacktrace::libbacktrace PROPERTIES
    IMPORTED_LOCATION "${_libbacktrace_prefix}/lib/libbacktrace.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_libbacktrace_prefix}/include")
endif()
unset(_libbacktrace_prefix)
EOF
say "libbacktrace $(version_of gcc-12) built in $(elapsed "$t")"

# Static, as the Linux build links it; with the posix thread model of the rest.
build_cmake GoogleTest googletest -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF

# See the toolchain file on Boost.
ln -sfn /usr/include/boost "$PREFIX/include/boost"

for product in "${PRODUCTS[@]}"; do
  [[ -e $PREFIX/$product ]] || die "the build left no $PREFIX/$product; see $LOGS/"
done
for implib in "$PREFIX"/lib/*.dll.a; do
  dll=$($HOST-dlltool --identify "$implib")
  [[ -e $PREFIX/bin/$dll ]] || die "$implib links $dll, which is not in $PREFIX/bin"
done
rm -rf "$WORK"
echo "$stamp" >"$PREFIX/versions.txt"
say "$PREFIX complete in $(elapsed "$started"), $(du -sh "$PREFIX" | cut -f1)"
