#!/usr/bin/env bash
# Builds the Debian package as a Debian build does: compiler and linker flags from dpkg-buildflags
# with every hardening feature (stack protector, _FORTIFY_SOURCE, PIE, full RELRO with immediate
# binding), no tests, then cpack. Leaves torvek_VERSION_ARCH.deb and its debug symbols,
# torvek-dbgsym_VERSION_ARCH.ddeb, in BUILD-DIR and prints their paths.
#   scripts/build-deb.sh [BUILD-DIR [CMAKE-OPTION...]]    (default: build-deb)
# The CMake options set the build, for example -DTORVEK_BOARD_HOST=10.0.0.7.
set -euo pipefail
build=$(realpath -m "${1:-build-deb}")
shift || true
cd "$(dirname "$0")/.."

# Given again on every configure, so that a build folder made before holds these flags too.
source scripts/package-flags.sh
cmake -S . -B "$build" "${package_flags[@]}" \
    -DTORVEK_BUILD_TESTS=OFF -DTORVEK_BUILD_BENCH=OFF -DTORVEK_FUZZ=OFF -DTORVEK_SANITIZE=OFF "$@"
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/*.deb "$build"/*.ddeb
(cd "$build" && cpack -G DEB)

# CPack's debug-symbols package lists its files in md5sums by their paths on this machine, and
# has no documentation folder. Mended as Debian's own: relative paths, and the folder a link to
# the main package's, whose copyright and changelog cover it.
dbgsym=$(ls "$build"/*-dbgsym_*.ddeb)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -R "$dbgsym" "$unpacked"
mkdir -p "$unpacked/usr/share/doc"
ln -s torvek "$unpacked/usr/share/doc/torvek-dbgsym"
(cd "$unpacked" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
dpkg-deb --root-owner-group --build "$unpacked" "$dbgsym" >/dev/null
ls "$build"/*.deb "$dbgsym"
