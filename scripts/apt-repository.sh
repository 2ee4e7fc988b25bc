#!/usr/bin/env bash
# Writes a signed apt repository with the given .deb files (and those of --pool):
#
#   scripts/apt-repository.sh (--key-id ID | --key OPENPGP_SECRET_KEY [--passphrase-file FILE]) --out DIR \
#       --url https://HOST/mossle/apt [--pool DIR] DEB…
#
# --key-id signs with a key of the releaser's own GnuPG keyring (its agent asks for the passphrase): the
# key never leaves it. --key takes an exported secret key (for a machine without that keyring, such as CI),
# imported into a keyring of its own for the run; keep such a file passphrase-protected and give the
# passphrase in a file only this run reads.
#
#   DIR/pool/main/m/mossle/*.deb
#   DIR/dists/stable/{Release, InRelease, Release.gpg, main/binary-amd64/Packages(.gz)}
#   DIR/mossle-archive-keyring.gpg   the public key, for /etc/apt/keyrings/
#   DIR/mossle.sources               the entry for /etc/apt/sources.list.d/, naming the URL and that key
set -euo pipefail

key="" key_id="" passphrase="" out="" url="" pool="" debs=()
while (($#)); do
  case "$1" in
    --key) key=$2; shift 2 ;;
    --key-id) key_id=$2; shift 2 ;;
    --passphrase-file) passphrase=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --url) url=$2; shift 2 ;;
    --pool) pool=$2; shift 2 ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) debs+=("$1"); shift ;;
  esac
done
[[ ( -n $key || -n $key_id ) && -n $out && -n $url && ${#debs[@]} -gt 0 ]] || { echo "need --key or --key-id, --out, --url and a .deb" >&2; exit 2; }
[[ -n $key ]] && key=$(realpath "$key")
[[ -n $passphrase ]] && passphrase=$(realpath "$passphrase")
debs=("$(realpath "${debs[@]}")")
[[ -n $pool ]] && pool=$(realpath "$pool")

rm -rf "$out"
mkdir -p "$out/pool/main/m/mossle" "$out/dists/stable/main/binary-amd64"
[[ -n $pool ]] && find "$pool" -maxdepth 1 -name 'mossle_*.deb' -exec cp {} "$out/pool/main/m/mossle/" \;
cp "${debs[@]}" "$out/pool/main/m/mossle/"

cd "$out"
apt-ftparchive packages pool > dists/stable/main/binary-amd64/Packages
gzip -9nkf dists/stable/main/binary-amd64/Packages
# The Release file lists the indexes' checksums; written aside first so that it does not list itself.
apt-ftparchive -o APT::FTPArchive::Release::Origin=Mossle -o APT::FTPArchive::Release::Label=Mossle \
  -o APT::FTPArchive::Release::Suite=stable -o APT::FTPArchive::Release::Codename=stable \
  -o APT::FTPArchive::Release::Architectures=amd64 -o APT::FTPArchive::Release::Components=main \
  -o "APT::FTPArchive::Release::Description=Mossle releases" release dists/stable > Release.new
mv Release.new dists/stable/Release

if [[ -n $key_id ]]; then
  gpg=(gpg --quiet)
  fingerprint=$key_id
else
  # A keyring of its own for the run, so the release key never lands in the releaser's.
  gnupg=$(mktemp -d)
  trap 'gpgconf --homedir "$gnupg" --kill all 2>/dev/null || true; rm -rf "$gnupg"' EXIT
  gpg=(gpg --batch --quiet --homedir "$gnupg")
  [[ -n $passphrase ]] && gpg+=(--pinentry-mode loopback --passphrase-file "$passphrase")
  "${gpg[@]}" --import "$key" 2>/dev/null
  fingerprint=$("${gpg[@]}" --list-secret-keys --with-colons | awk -F: '$1 == "fpr" { print $10; exit }')
  [[ -n $fingerprint ]] || { echo "no secret key in $key" >&2; exit 1; }
fi
"${gpg[@]}" --yes --local-user "$fingerprint" --digest-algo SHA512 --clearsign -o dists/stable/InRelease dists/stable/Release
"${gpg[@]}" --yes --local-user "$fingerprint" --digest-algo SHA512 --armor --detach-sign -o dists/stable/Release.gpg dists/stable/Release
"${gpg[@]}" --export "$fingerprint" > mossle-archive-keyring.gpg
cat > mossle.sources <<SOURCES
Types: deb
URIs: $url
Suites: stable
Components: main
Architectures: amd64
Signed-By: /etc/apt/keyrings/mossle-archive-keyring.gpg
SOURCES
