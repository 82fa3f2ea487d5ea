# Shared by scripts/run and scripts/test: install what is missing, then build into build/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${LANXU_BUILD_DIR:-$ROOT/build}"

DEPS=(g++ cmake ninja-build ccache pkg-config
      qt6-base-dev libqt6opengl6-dev qt6-charts-dev libgl-dev
      libsqlite3-dev libpq-dev postgresql-client postgresql
      libxlsxwriter-dev libzip-dev libfreexl-dev mdbtools-dev
      googletest libgtest-dev libgmock-dev libbenchmark-dev
      fonts-noto-cjk adwaita-icon-theme xvfb xauth)

ensure_deps() {
    local missing=()
    for p in "${DEPS[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build_all() {
    export CCACHE_BASEDIR="$ROOT"
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
    # Without these ccache refuses every unit compiled against the precompiled headers.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
    if [ ! -f "$BUILD/build.ninja" ]; then
        cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$BUILD" -j "${LANXU_JOBS:-$(nproc)}"
}
