#!/usr/bin/env bash
# Builds a signed update release: the package archive of one version folder (CPack), its minisign
# signature, and the manifest latest.json pointing at it.
#
#   scripts/release.sh --endpoint https://HOST/mossle/latest.json --secret-key KEY --public-key KEY.pub \
#       [--version X.Y.Z] [--notes FILE] [--build-dir DIR] [--reuse-libraries-from BUILD_DIR] [--extra-cmake-arg ARG]…
#
# The package is published at https://HOST/mossle/releases/<version>/linux-x86_64/<archive name>, next to
# the manifest. Output: <build dir>/package/{<archive>, <archive>.minisig, latest.json}.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(mossle VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
endpoint="" secret="" public="" notes="" build_dir="" reuse="" extra=()
while (($#)); do
  case "$1" in
    --endpoint) endpoint=$2; shift 2 ;;
    --secret-key) secret=$2; shift 2 ;;
    --public-key) public=$2; shift 2 ;;
    --version) version=$2; shift 2 ;;
    --notes) notes=$2; shift 2 ;;
    --build-dir) build_dir=$2; shift 2 ;;
    --reuse-libraries-from) reuse=$2; shift 2 ;;
    --extra-cmake-arg) extra+=("$2"); shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
[[ -n $endpoint && -n $secret && -n $public ]] || { echo "need --endpoint, --secret-key and --public-key" >&2; exit 2; }
[[ $endpoint == https://*/mossle/latest.json ]] || { echo "the endpoint must be https://HOST/mossle/latest.json" >&2; exit 2; }
build_dir=${build_dir:-build-release-$version}
platform=linux-x86_64

args=(-S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DMOSSLE_VERSION="$version"
      -DMOSSLE_UPDATE_ENDPOINT="$endpoint" -DMOSSLE_UPDATE_PUBKEY="$(base64 -w0 "$public")")
[[ -n $reuse ]] && args+=(-DMOSSLE_REUSE_LIBRARIES_FROM="$(cd "$reuse" && pwd)")
cmake "${args[@]}" "${extra[@]}" >/dev/null
cmake --build "$build_dir" --target mossle mossle-launcher -j"$(nproc)"
(cd "$build_dir" && cpack -G TGZ >/dev/null)

archive="$build_dir/package/mossle-$version-$platform.tar.gz"
minisign -S -s "$secret" -m "$archive" -x "$archive.minisig" -t "mossle $version $platform $(basename "$archive")" >/dev/null
minisign -V -p "$public" -m "$archive" -x "$archive.minisig" -q

release_host=${endpoint%/mossle/latest.json}
node tools/run.mjs tools/release/updateManifest.ts --version "$version" --platform "$platform" \
  --url "$release_host/mossle/releases/$version/$platform/$(basename "$archive")" \
  --signature "$archive.minisig" ${notes:+--notes "$notes"} --out "$build_dir/package/latest.json"
echo "$archive"
