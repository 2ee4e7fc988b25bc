#!/usr/bin/env bash
# Installs what building, running and testing Mossle needs on Debian: the missing Debian packages and the
# npm packages of package-lock.json. Safe to run again; it only installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  build-essential cmake pkg-config libxcb1-dev libxcb-shape0-dev libxcb-xinput-dev libxcb-xfixes0-dev
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin
  libqt6svg6 qt6-image-formats-plugins libx11-dev nlohmann-json3-dev libsodium-dev libarchive-dev libgtest-dev libgmock-dev
  # crash reports: unwinding and naming the frames of a crashed application (elfutils)
  libdw-dev
  # running: fonts for the Chinese texts and the lab's symbols (✋)
  fonts-noto-cjk fonts-noto-color-emoji
  # tests: a virtual desktop, real input, other applications, screenshots, a browser for the pages
  xvfb xauth openbox icewm tint2 xcompmgr xdotool x11-utils x11-xserver-utils xterm wmctrl imagemagick chromium
  # a steady suite: every test must also pass while another process keeps the cores busy
  stress-ng
  # monitors for the two-monitor scenario (tests/e2e/tools/holdMonitors.py)
  python3 libxrandr2
  # update tests: signing packages, a test certificate authority
  minisign openssl
  # packages: the .deb's checkers, the signed apt repository, the manual page's check
  lintian desktop-file-utils appstream apt-utils gnupg groff-base
  # a session bus that starts by itself where there is none (dbus-launch): the pet must not start one
  dbus-x11
  # Wayland sessions: KWin, GNOME Shell and sway headless with XWayland, native windows, the compositors' own
  # pointer (KWin's fake input through a small Wayland client built by the tests), screenshots, private buses
  kwin-wayland gnome-shell sway weston xwayland plasma-wayland-protocols libwayland-dev libwayland-bin grim
  dbus-daemon dbus-bin libglib2.0-bin util-linux
)

missing=()
# Node.js 20.19 or newer is expected on the machine; Debian's own nodejs is only a last resort.
command -v node >/dev/null || packages+=(nodejs npm)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing Debian packages: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  # Another install may hold the package lock for a while: wait for it rather than fail.
  lock=(-o DPkg::Lock::Timeout=900)
  "${sudo[@]}" apt-get "${lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm packages, again only when the lock file changed since the last install.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "Installing npm packages"
  npm ci --no-audit --no-fund --loglevel=error
fi
