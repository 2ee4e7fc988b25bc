#!/usr/bin/env bash
# Builds a signed update release: the package archive of one version folder (CPack), its minisign
# signature, and the manifest latest.json pointing at it. With --apt-key or --apt-key-id also the .deb and
# a signed apt repository holding it.
#
#   scripts/release.sh --endpoint https://HOST/mossle/latest.json --secret-key KEY --public-key KEY.pub \
#       [--version X.Y.Z] [--notes FILE] [--build-dir DIR] [--reuse-libraries-from BUILD_DIR] [--extra-cmake-arg ARG]… \
#       [(--apt-key-id ID | --apt-key OPENPGP_SECRET_KEY [--apt-key-passphrase-file FILE])
#        [--apt-pool DIR] [--reuse-deb-libraries-from DEB_BUILD_DIR]]
#
# The package is published at https://HOST/mossle/releases/<version>/linux-x86_64/<archive name>, next to
# the manifest. Output: <build dir>/package/{<archive>, <archive>.minisig, latest.json} and, with
# --apt-key, mossle_<version>_amd64.deb (published in the same folder) and apt/.
#
# The apt repository (<build dir>/package/apt, published at https://HOST/mossle/apt/) is signed with the
# release's OpenPGP key: one in the releaser's GnuPG keyring (--apt-key-id), or an exported secret key
# (--apt-key, best passphrase-protected; see scripts/apt-repository.sh).
# Its pool holds this version's .deb and every .deb in --apt-pool (the versions published before, so
# that apt still finds them). Users add it once with the two files beside it: the keyring
# mossle-archive-keyring.gpg into /etc/apt/keyrings/ and mossle.sources into /etc/apt/sources.list.d/;
# then `apt upgrade` brings each new version.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(mossle VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
endpoint="" secret="" public="" notes="" build_dir="" reuse="" extra=() apt_key="" apt_key_id="" apt_passphrase="" apt_pool="" deb_reuse=""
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
    --apt-key) apt_key=$2; shift 2 ;;
    --apt-key-id) apt_key_id=$2; shift 2 ;;
    --apt-key-passphrase-file) apt_passphrase=$2; shift 2 ;;
    --apt-pool) apt_pool=$2; shift 2 ;;
    --reuse-deb-libraries-from) deb_reuse=$2; shift 2 ;;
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

if [[ -n $apt_key || -n $apt_key_id ]]; then
  deb_args=(--version "$version" --build-dir "$build_dir-deb")
  [[ -n $deb_reuse ]] && deb_args+=(--reuse-libraries-from "$deb_reuse")
  deb=$(scripts/build-deb.sh "${deb_args[@]}" | tail -n1)
  cp "$deb" "$build_dir/package/"  # published beside the archive, for the landing page's download
  key_args=()
  [[ -n $apt_key_id ]] && key_args=(--key-id "$apt_key_id") || key_args=(--key "$apt_key" ${apt_passphrase:+--passphrase-file "$apt_passphrase"})
  scripts/apt-repository.sh "${key_args[@]}" --out "$build_dir/package/apt" --url "$release_host/mossle/apt" \
    ${apt_pool:+--pool "$apt_pool"} "$deb"
fi
echo "$archive"
