#!/usr/bin/env bash
# Builds the Debian package: a package-managed build (MOSSLE_SELF_UPDATE=OFF, installed under /usr, with
# Debian's hardening flags) packed by CPack. Prints the path of the .deb on its last line.
#
#   scripts/build-deb.sh [--version X.Y.Z] [--build-dir DIR] [--reuse-libraries-from DEB_BUILD_DIR]
#
# --reuse-libraries-from links the host libraries of an earlier .deb build (another version), so only
# the per-build configuration is compiled.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(mossle VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
build_dir="" reuse=""
while (($#)); do
  case "$1" in
    --version) version=$2; shift 2 ;;
    --build-dir) build_dir=$2; shift 2 ;;
    --reuse-libraries-from) reuse=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
build_dir=${build_dir:-build/deb-$version}

# Debian's hardening flags; -fno-ident leaves out the compiler's .comment section (a stripped program has no use for it).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
args=(-S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DMOSSLE_VERSION="$version" -DMOSSLE_SELF_UPDATE=OFF
      -DCMAKE_INSTALL_PREFIX=/usr
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) -fno-ident"
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)")
[[ -n $reuse ]] && args+=(-DMOSSLE_REUSE_LIBRARIES_FROM="$(cd "$reuse" && pwd)")
cmake "${args[@]}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
rm -f "$build_dir"/package/mossle_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$build_dir"/package/mossle_*.deb
