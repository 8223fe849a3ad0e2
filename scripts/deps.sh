#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config clang
  qt6-base-dev libgl-dev
  # The X server's own state of the pointer's buttons (its headers; the toolkit loads the library).
  libxcb1-dev
  # The toolkit's private headers: the platform's native interface, which gives the Wayland display.
  qt6-base-private-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libedf-dev libfftw3-dev
  python3 python3-numpy python3-scipy
  xvfb xauth imagemagick openbox xdotool x11-utils
  # A compositor of the tests' own, with its X server, and the toolkit's Wayland plug-in: the
  # program started as a Wayland desktop starts it.
  weston xwayland qt6-wayland
  libxlsxwriter-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  # The program's fonts (English, Japanese; README "Fonts"), and a font common on desktops
  # that the window tests' second font set prefers.
  fonts-dejavu-extra fonts-ipafont-gothic qt6-translations-l10n
  fonts-droid-fallback
  poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
