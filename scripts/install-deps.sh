#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the
# fixture makers need. Idempotent: does nothing when everything is present.
set -euo pipefail

PACKAGES=(
  # toolchain, test and benchmark frameworks, the X server of the GL tests
  build-essential cmake ninja-build pkg-config ca-certificates locales lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth python3 python3-numpy
  # the pictures of the program, rendered from their SVG sources
  librsvg2-bin
  # libFuzzer targets
  clang libclang-rt-14-dev
  # GRIB decoding and its oracle / fixture makers
  zlib1g-dev libpng-dev libopenjp2-7-dev libaec-dev
  libeccodes-dev libeccodes-tools python3-eccodes cdo
  # depth mask maker
  gmt gmt-gshhg-high
  # rendering engine
  libgl-dev libgl1-mesa-dri libglx-mesa0 libfreetype-dev libglew-dev libglfw3-dev
  libsoil-dev libglm-dev fonts-liberation fonts-lato
  # buoy reader
  libpugixml-dev
  # sail routing: GeographicLib as the geodesy oracle and benchmark reference
  libgeographiclib-dev
  # forecast-data service client
  gsoap libgsoap-dev libssl-dev openssl
  # the program and its plug-ins (dpkg-dev: apt-get source of Qt Location)
  dpkg-dev qtbase5-dev qtbase5-private-dev qtdeclarative5-dev qtdeclarative5-private-dev
  qtdeclarative5-dev-tools qtquickcontrols2-5-dev qtlocation5-dev qtpositioning5-dev
  qt5keychain-dev libqt5opengl5-dev libqt5svg5-dev
  qml-module-qtquick2 qml-module-qtquick-controls qml-module-qtquick-controls2 qml-module-qtquick-dialogs
  qml-module-qtquick-layouts qml-module-qtquick-window2 qml-module-qtgraphicaleffects
  qml-module-qtlocation qml-module-qtpositioning qml-module-qttest qml-module-qt-labs-settings
  qml-module-qt-labs-platform qml-module-qtquick-templates2
  # fonts of the program, its sample forecast (and the local service's forecasts) and the end-to-end tests' screenshots and input
  fonts-roboto-unhinted fonts-inter python-grib-doc imagemagick xdotool
)

# One dpkg query for the whole list keeps the run quick when all is there.
mapfile -t installed < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${PACKAGES[@]}" 2>/dev/null |
  awk '$1 == "ii" { print $2 }')
declare -A present=()
for p in "${installed[@]}"; do present[$p]=1; done
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${present[$p]:-}" ] || missing+=("$p")
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -ne 0 ]; then
  echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The suites that read outside text also run under a locale whose decimal
# separator is a comma (scripts/test.sh).
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "install-deps: generating the de_DE.UTF-8 locale"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
