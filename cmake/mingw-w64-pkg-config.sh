#!/bin/sh
# pkg-config for the Windows cross build: the static libraries of $ORVALIS_WINDOWS_DEPS
# first, then mingw-w64's own (zlib), always with their static link lines.
PKG_CONFIG_PATH="$ORVALIS_WINDOWS_DEPS/lib/pkgconfig:$ORVALIS_WINDOWS_DEPS/share/pkgconfig"
export PKG_CONFIG_PATH
exec x86_64-w64-mingw32-pkg-config --static "$@"
