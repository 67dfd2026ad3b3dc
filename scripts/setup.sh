#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# Runs without questions (CI has no terminal); uses sudo when not run as root.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libqt6svg6 qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
    libsodium-dev libzip-dev libexpat1-dev libfreexl-dev libdeflate-dev libbenchmark-dev
    qt6-translations-l10n
)
# Optional extras named by the caller (for example xvfb for screenshots).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
