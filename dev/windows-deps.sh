#!/usr/bin/env bash
# Builds the libraries of the Windows cross build as static libraries, from the Debian
# source packages of deps/windows-sources.txt, and prints the folder that holds them (pass
# it to CMake as ORVALIS_WINDOWS_DEPS):
#
#   export ORVALIS_WINDOWS_DEPS=$(dev/windows-deps.sh)
#   cmake --preset windows && cmake --build --preset windows -j4
#
# The folder lies outside the clone, below ${XDG_CACHE_HOME:-~/.cache}/orvalis/windows-deps,
# named after the source versions and the build recipe (this script and the toolchain), so
# a clone reuses what an earlier run built and a change of either builds afresh. It holds
# the libraries, their licence texts (licences/) and sources.txt, the source packages and
# versions they were built from. Progress goes to stderr; stdout carries the folder only.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ORVALIS_DEPS_JOBS:-4}
lock=(-o DPkg::Lock::Timeout=900)
say() { echo "windows-deps: $*" >&2; }

"$here/dev/install-deps.sh" all "$here/deps/windows-packages.txt" >&2

mapfile -t wanted < <(grep -v '^\s*#' "$here/deps/windows-sources.txt" | grep -v '^\s*$')
cache=${XDG_CACHE_HOME:-$HOME/.cache}/orvalis/windows-deps
mkdir -p "$cache"
work=$(mktemp -d "$cache/work.XXXXXX")
# A failed build keeps its logs for a look.
trap '[ $? -eq 0 ] && rm -rf "$work" || say "logs of the failed build are in $work/build"' EXIT

# A private apt configuration with the source lines of the machine's own Debian sources
# (the same URIs and suites, for the release this machine runs), so that nothing of the
# system's apt setup changes.
apt_sources() {
  local codename out=$1
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  mkdir -p "$out/parts" "$out/lists/partial" "$out/cache/archives/partial"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v c="$codename" '
      /^[ \t]*deb[ \t]/ {
        n = 2
        if ($2 ~ /^\[/) { while ($n !~ /\]$/ && n < NF) n++; n++ }
        suite = $(n + 1)
        if (suite == c || index(suite, c "-") == 1) { sub(/deb/, "deb-src"); print }
      }' "$f"
  done >"$out/sources.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v c="$codename" '
      function flush() {
        if (binary && release > 0) {
          sub(/\n[Tt]ypes:[^\n]*/, "\nTypes: deb-src", para)
          print substr(para, 2) "\n"
        }
        para = ""; binary = 0; release = 0
      }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        para = para "\n" $0
        field = tolower(substr($1, 1, length($1) - 1))
        if (field == "types" && $0 ~ /[ \t]deb([ \t]|$)/) binary = 1
        if (field == "enabled" && tolower($2) == "no") release = -1000
        if (field == "suites")
          for (i = 2; i <= NF; i++) if ($i == c || index($i, c "-") == 1) release++
      }
      END { flush() }' "$f"
  done >"$out/parts/orvalis-src.sources"
}
apt_dir="$work/apt"
apt_sources "$apt_dir"
apt=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" "${lock[@]}")
# apt's download user cannot enter a private folder below root's home.
[ "$(id -u)" -ne 0 ] || apt+=(-o APT::Sandbox::User=root)
say "reading the source package lists"
apt-get "${apt[@]}" update -qq >&2

# The version of each source package: the tested one while the archive has it, else the
# newest it has.
versions=()
for line in "${wanted[@]}"; do
  read -r name tested <<<"$line"
  offered=$(apt-cache "${apt[@]}" showsrc "$name" 2>/dev/null | awk '/^Version:/ {print $2}')
  if grep -qxF "$tested" <<<"$offered"; then
    versions+=("$name $tested")
    continue
  fi
  newest=$(sort -V <<<"$offered" | tail -n 1)
  [ -n "$newest" ] || { say "no source package $name in the archive"; exit 1; }
  say "$name $tested is no longer in the archive; taking $newest"
  versions+=("$name $newest")
done

key=$({
  printf '%s\n' "${versions[@]}"
  cat "$0" "$here/cmake/mingw-w64.cmake" "$here/cmake/mingw-w64-pkg-config.sh"
} | sha256sum | cut -c1-16)
prefix="$cache/$key"
# Two clones building at once: the second waits and reuses what the first built.
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/sources.txt" ]; then
  say "reusing $prefix"
  echo "$prefix"
  exit 0
fi

# sources.txt is written last: a folder without it is the remains of an interrupted build.
say "building into $prefix"
rm -rf "$prefix"
src="$work/src"
build="$work/build"
out="$prefix"
mkdir -p "$src" "$build" "$out/licences" "$out/include"

# Fetches a source package and unpacks it with the Debian patches applied. A missing
# upstream signature file does not stop it: every other file is checked against the
# checksums of the .dsc (which apt checked against the signed archive index).
unpack() {
  local name=$1 version=$2 dir=$3
  local plain=${version#*:}
  (cd "$src" && apt-get "${apt[@]}" source --download-only "$name=$version" >/dev/null 2>&1) || true
  local dsc="$src/${name}_${plain}.dsc"
  [ -f "$dsc" ] || { say "cannot download $name $version"; exit 1; }
  local sum size file orig="" debian=""
  while read -r sum size file; do
    case "$file" in *.asc) continue ;; esac
    [ -f "$src/$file" ] || { say "$file of $name is missing"; exit 1; }
    echo "$sum  $src/$file" | sha256sum --quiet -c - || { say "$file fails its checksum"; exit 1; }
    case "$file" in
      *.orig.tar.*) orig=$file ;;
      *.debian.tar.*) debian=$file ;;
    esac
  done < <(awk '/^Checksums-Sha256:/ {on = 1; next} /^[^ ]/ {on = 0} on' "$dsc")
  [ -n "$orig" ] && [ -n "$debian" ] || { say "unexpected source format of $name"; exit 1; }
  mkdir -p "$dir"
  tar -xf "$src/$orig" -C "$dir" --strip-components=1
  tar -xf "$src/$debian" -C "$dir"
  if [ -f "$dir/debian/patches/series" ]; then
    local patch
    while read -r patch _; do
      case "$patch" in '' | '#'*) continue ;; esac
      patch -d "$dir" -p1 -s <"$dir/debian/patches/$patch" >&2
    done <"$dir/debian/patches/series"
  fi
  cp "$dir/debian/copyright" "$out/licences/$name.txt"
}

toolchain="$here/cmake/mingw-w64.cmake"
export ORVALIS_WINDOWS_DEPS="$out"
# FLAC's headers declare its functions as DLL imports unless told it is linked statically.
common_c_flags="-O2 -DFLAC__NO_DLL"

cmake_build() {
  local name=$1 dir=$2
  shift 2
  say "building $name"
  cmake -S "$dir" -B "$build/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" -DCMAKE_PREFIX_PATH="$out" \
    -DCMAKE_C_FLAGS="$common_c_flags" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW -Wno-dev "$@" >"$build/$name.log" 2>&1 ||
    { tail -n 30 "$build/$name.log" >&2; exit 1; }
  cmake --build "$build/$name" -j "$jobs" >>"$build/$name.log" 2>&1 &&
    cmake --install "$build/$name" >>"$build/$name.log" 2>&1 ||
    { tail -n 30 "$build/$name.log" >&2; exit 1; }
}

configure_build() {
  local name=$1 dir=$2
  shift 2
  say "building $name"
  (cd "$dir" && CFLAGS="$common_c_flags" ./configure --host=x86_64-w64-mingw32 \
    --prefix="$out" --enable-static --disable-shared "$@" &&
    make -j "$jobs" && make install) >"$build/$name.log" 2>&1 ||
    { tail -n 30 "$build/$name.log" >&2; exit 1; }
}

declare -A version_of
for line in "${versions[@]}"; do
  read -r name version <<<"$line"
  version_of[$name]=$version
  unpack "$name" "$version" "$src/$name"
done

cmake_build libogg "$src/libogg" -DINSTALL_DOCS=OFF
cmake_build libvorbis "$src/libvorbis"
cmake_build flac "$src/flac" -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON
# The release tarball of opus lacks a file of its CMake build.
configure_build opus "$src/opus" --disable-extra-programs --disable-doc
cmake_build mpg123 "$src/mpg123/ports/cmake" -DBUILD_PROGRAMS=OFF -DBUILD_LIBOUT123=OFF
configure_build lame "$src/lame" --disable-frontend --disable-gtktest
cmake_build libsndfile "$src/libsndfile" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
  -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=ON -DINSTALL_PKGCONFIG_MODULE=ON -DENABLE_CPACK=OFF
cmake_build libsoxr "$src/libsoxr" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DWITH_OPENMP=OFF \
  -DWITH_LSR_BINDINGS=OFF
cmake_build libpng1.6 "$src/libpng1.6" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
cmake_build libjpeg-turbo "$src/libjpeg-turbo" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF \
  -DWITH_TURBOJPEG=OFF
cmake_build libsdl2 "$src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_build googletest "$src/googletest" -DBUILD_GMOCK=ON

# libsoxr installs no pkg-config file for Windows.
if [ ! -f "$out/lib/pkgconfig/soxr.pc" ]; then
  cat >"$out/lib/pkgconfig/soxr.pc" <<EOF
prefix=$out
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: soxr
Description: High quality, one-dimensional sample-rate conversion library
Version: ${version_of[libsoxr]%%-*}
Libs: -L\${libdir} -lsoxr
Cflags: -I\${includedir}
EOF
fi
# The programs bring their own main() and are console programs: SDL's renaming of main, its
# WinMain wrapper and its switch to the GUI subsystem stay out of the flags.
sed -i -e 's/ -lSDL2main//g' -e 's/ -mwindows//g' -e 's/ -lmingw32//g' -e 's/ -Dmain=SDL_main//g' \
  "$out/lib/pkgconfig/sdl2.pc"
# libmpg123 uses the shell's path functions without saying so.
sed -i 's/^Libs.private:.*/& -lshlwapi/' "$out/lib/pkgconfig/libmpg123.pc"
# The libraries that come with mingw-w64 itself.
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$out/licences/zlib.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$out/licences/mingw-w64.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$out/licences/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$out/licences/gcc-mingw-w64.txt"

{
  echo "# The Debian source packages the static libraries were built from."
  printf '%s\n' "${versions[@]}"
  printf '%s %s\n' $(dpkg-query -W -f='${source:Package} ${source:Version}\n' \
    libz-mingw-w64-dev mingw-w64-x86-64-dev gcc-mingw-w64-base)
} >"$out/sources.txt.new"
mv "$out/sources.txt.new" "$out/sources.txt"
say "done: $prefix"
echo "$prefix"
