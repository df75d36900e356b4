#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
#   scripts/install-deps.sh run    what building and running the program needs (./run.sh)
#   scripts/install-deps.sh test   that and what the tests need on top (./test.sh)
set -euo pipefail

# Building the client and the simulator and opening the window; the DejaVu faces are the ones
# the window's font choice measures against. Qt's X11 plugin comes with qt6-base-dev's libraries
# (libqt6gui6); qt6-wayland brings the Wayland one, which a Wayland session runs on. libxcb1-dev:
# the program opens an X connection itself to see that the display answers before Qt starts.
# libsystemd-dev: every notification is written to the systemd journal.
run_packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-wayland libsdl2-dev libxcb1-dev libsystemd-dev
    fonts-dejavu-core fonts-dejavu-extra
)

# The tests, the fuzz targets, memcheck, the install and display tests (a headless weston with
# XWayland for the Wayland session; a private session bus for the desktop's notifications), the
# benchmarks, the formatting check and the compiler cache that keeps a second run short; lintian
# and hardening-check (in devscripts, whose recommends are left out) check the Debian package.
# openbox, xfwm4 and metacity: X11 window managers with workspaces, under which the message
# window must open where the operator looks.
test_packages=(
    libqt6test6 libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-dev clang-format ccache valgrind
    xvfb xauth x11-utils xdotool iproute2 util-linux
    weston xwayland openbox xfwm4 metacity
    dbus-daemon dbus-session-bus-common
    desktop-file-utils appstream dpkg-dev lintian devscripts
)

case ${1:-} in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
