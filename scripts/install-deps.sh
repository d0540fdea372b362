#!/bin/bash
# Installs what the builds and tests need on a Debian 12 machine, as root.
# Does nothing (quickly) when everything is already there. setupdat links
# libarchive (BSD-2-Clause) for disc images; xorriso (GPL) is only run by the
# tests, as the reader of those images that is not their writer.
#
# Usage: install-deps.sh [main-job]   (main-job: only what the main job needs)
set -euo pipefail

# The main job: the host build of setupdat, setup.exe and uia.exe for
# x86-64, Wine with its display, the screenshot, the Japanese font, and
# Perl's full library for the harness's scripts (a minimal Debian has only
# perl-base, without File::Find), and libcrypto's SHA-256 for the simulated
# machine that setupdat's dry run links.
packages=(
  cmake ninja-build g++ libgtest-dev libarchive-dev g++-mingw-w64-x86-64-win32
  wine wine64 xvfb xauth x11-utils imagemagick fonts-ipafont-gothic locales
  perl libssl-dev
)
# Every test besides: the fuzz targets, the i686 release build, and the
# second reader of disc images.
if [ "${1:-}" != main-job ]; then
  packages+=(clang libclang-rt-14-dev g++-mingw-w64-i686-win32
             binutils-mingw-w64 xorriso)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" ||
    missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "install-deps: missing ${missing[*]}; run as root to install them" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# 64-bit Wine only: the i386 architecture is never added. Recommended
# packages come along: Wine's X11 driver wants the X libraries among them.
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
