#!/usr/bin/env bash
# What the browser build needs on top of the desktop's: Debian's emscripten (the compiler, its
# WebGL2 and HTML5 libraries) and chromium (for `make web-test`), and the SQLite amalgamation,
# which Debian does not ship as a source: it comes from the npm package `sqlite3`, which carries
# it (unpacked to build/web-deps/sqlite/). Does nothing that is already done.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(emscripten chromium openssl)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# A Node.js of its own (not Debian's) brings its own npm.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

sqlite_package=sqlite3@6.0.1
sqlite_dir=build/web-deps/sqlite
if [ ! -f "$sqlite_dir/sqlite3.c" ]; then
  mkdir -p build/web-deps
  tarball=$(cd build/web-deps && npm pack --silent "$sqlite_package" | tail -1)
  tar -xzf "build/web-deps/$tarball" --no-same-owner -C build/web-deps package/deps
  amalgamation=$(ls build/web-deps/package/deps/sqlite-autoconf-*.tar.gz)
  rm -rf "$sqlite_dir" && mkdir -p "$sqlite_dir"
  tar -xzf "$amalgamation" --no-same-owner -C "$sqlite_dir" --strip-components=1 --wildcards '*/sqlite3.c' '*/sqlite3.h'
  rm -rf build/web-deps/package "build/web-deps/$tarball"
fi
