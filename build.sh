#!/usr/bin/env bash
# Installs what the project needs (Debian packages, npm assets), builds, and runs.
#   ./build.sh run    build, then start Vistrel
#   ./build.sh test   build, then run every test through CTest
#   ./build.sh        build only
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}

PACKAGES=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libgl-dev
    qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
    qt6-webengine-dev
    libjpeg62-turbo-dev libsqlite3-dev libcurl4-openssl-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fd-find bc time zip python3
)

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    # A Node.js that came with the machine (npm included) serves as well as Debian's.
    command -v npm >/dev/null || missing+=(nodejs npm)
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

install_npm_assets() {
    [ -f package.json ] || return 0
    if [ ! -d node_modules ] || [ package.json -nt node_modules ] || [ package-lock.json -nt node_modules ]; then
        npm ci --no-audit --no-fund --loglevel=error || npm install --no-audit --no-fund --loglevel=error
        touch node_modules
    fi
}

build() {
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

install_packages
install_npm_assets
build

case "${1:-}" in
    run)
        # Installed (the registry names a folder holding Vistrel): start that copy. Otherwise
        # the installer, from the setup folder the build above staged afresh.
        install_dir=$("$BUILD_DIR/tools/vistrel-inspect" registry 'Software\Tallowmere Software\Vistrel' 2>/dev/null |
            awk -F'\t' 'tolower($1) == "installdir" { print $3 }') || true
        if [ -n "$install_dir" ] && [ -x "$install_dir/Vistrel" ]; then
            exec "$install_dir/Vistrel"
        fi
        exec "$BUILD_DIR/setup-folder/InstallVistrel"
        ;;
    test)
        cd "$BUILD_DIR"
        export QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox
        ctest --output-on-failure --parallel "$(nproc)"
        ;;
    "") ;;
    *)
        echo "usage: $0 [run|test]" >&2
        exit 2
        ;;
esac
