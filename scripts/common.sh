# Shared by scripts/run and scripts/test: install what is missing, then build into build/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${LANXU_BUILD_DIR:-$ROOT/build}"

DEPS=(g++ cmake ninja-build ccache pkg-config
      qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-translations-l10n libgl-dev
      libsqlite3-dev libpq-dev postgresql-client postgresql
      libxlsxwriter-dev libzip-dev libfreexl-dev mdbtools-dev
      googletest libgtest-dev libgmock-dev libbenchmark-dev
      fonts-noto-cjk fonts-dejavu-core poppler-utils adwaita-icon-theme xvfb xauth)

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

# The packages whose files the configured build uses must all come with DEPS or what DEPS depends on:
# one that came in some other way here (a recommendation, another project) is missing on a fresh machine.
check_deps_cover_build() {
    local files=() f owners=() missing=() line pkg
    while IFS= read -r f; do
        if [ -d "$f" ]; then
            f="$(ls "$f"/*[Cc]onfig.cmake 2>/dev/null | head -n 1 || true)"
        fi
        [ -n "$f" ] && [ -e "$f" ] && files+=("$f")
    done < <(sed -nE -e '/^CMAKE_/d' \
                 -e 's/^[A-Za-z0-9_]+_DIR:PATH=(\/.*)$/\1/p' \
                 -e 's/^(pkgcfg_lib_[^:]+|SQLite3_LIBRARY|PostgreSQL_LIBRARY_RELEASE|OPENGL_opengl_LIBRARY|OPENGL_glx_LIBRARY):FILEPATH=(\/.*)$/\2/p' \
                 "$BUILD/CMakeCache.txt")
    # One dpkg call for all (each call reads the whole file list); merged /usr: dpkg may know a file under /lib.
    local found
    found="$(dpkg -S "${files[@]}" "${files[@]#/usr}" 2>/dev/null || true)"
    for f in "${files[@]}"; do
        line="$(grep -m1 -E ": (${f}|${f#/usr})\$" <<<"$found" || true)"
        [ -n "$line" ] || { echo "warning: no package owns $f" >&2; continue; }
        for pkg in $(echo "${line%%: *}" | tr ',' ' '); do owners+=("${pkg%%:*} $f"); done
    done
    local closure
    closure="$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
                   --no-replaces --no-enhances "${DEPS[@]}" | grep -v '^ ' | tr -d '<>' | sed 's/:.*//' | sort -u)"
    for line in "${owners[@]}"; do
        pkg="${line%% *}"
        grep -qxF "$pkg" <<<"$closure" || missing+=("$pkg (${line#* })")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    printf 'missing package: %s, used by the build but not brought in by the list in scripts/common.sh\n' "${missing[@]}" >&2
    exit 1
}

configure() {
    mkdir -p "$BUILD"
    # Debug information: 1 (line tables, for backtraces) keeps compiling and linking fast; 2 for a debugger.
    if ! cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DLANXU_DEBUG_INFO="${LANXU_DEBUG_INFO:-1}" >"$BUILD/configure.log" 2>&1; then
        if grep -q '^missing package: ' "$BUILD/configure.log"; then
            grep '^missing package: ' "$BUILD/configure.log" >&2
        else
            tail -n 20 "$BUILD/configure.log" >&2
        fi
        echo "configuring the build failed (all of it: $BUILD/configure.log)" >&2
        exit 1
    fi
    check_deps_cover_build
}

build_all() {
    export CCACHE_BASEDIR="$ROOT"
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
    # Without these ccache refuses every unit compiled against the precompiled headers.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
    [ -f "$BUILD/build.ninja" ] || configure
    # LANXU_TARGETS="test_assets probe" builds only those (and what they need) while working on one folder.
    # shellcheck disable=SC2086
    cmake --build "$BUILD" -j "${LANXU_JOBS:-$(nproc)}" ${LANXU_TARGETS:+--target $LANXU_TARGETS}
}

# A throw-away PostgreSQL cluster on loopback for the tests and the server benchmarks: LANXU_TEST_PG names
# it (unset when there is none, and the server tests are skipped); stop_test_pg removes it.
PGTMP=""
stop_test_pg() {
    if [ -n "$PGTMP" ] && [ -d "$PGTMP" ]; then
        runuser -u postgres -- "$PGBIN/pg_ctl" -D "$PGTMP/data" -m immediate stop >/dev/null 2>&1 || true
        rm -rf "$PGTMP"
    fi
}

start_test_pg() {
    # The server runs as the unprivileged postgres account; tests log in as a role that may only create databases.
    PGBIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)"
    if [ -n "$PGBIN" ] && [ -x "$PGBIN/initdb" ] && id postgres >/dev/null 2>&1; then
        PGTMP="$(mktemp -d /tmp/lanxu-pg.XXXXXX)"
        chown postgres "$PGTMP"
        PGPORT=$(( 20000 + RANDOM % 20000 ))
        PGPASS="lanxu-test-$RANDOM$RANDOM"
        if runuser -u postgres -- "$PGBIN/initdb" -D "$PGTMP/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$PGTMP/initdb.log" 2>&1 \
           && runuser -u postgres -- "$PGBIN/pg_ctl" -D "$PGTMP/data" -l "$PGTMP/server.log" -w \
                -o "-c listen_addresses=127.0.0.1 -c port=$PGPORT -c unix_socket_directories=$PGTMP -c fsync=off -c max_connections=200" start >/dev/null; then
            runuser -u postgres -- "$PGBIN/psql" -q -h 127.0.0.1 -p "$PGPORT" -U postgres -d postgres \
                -c "CREATE ROLE lanxu_test LOGIN CREATEDB PASSWORD '$PGPASS'" >/dev/null
            runuser -u postgres -- "$PGBIN/psql" -q -h 127.0.0.1 -p "$PGPORT" -U postgres -d template1 \
                -c "CREATE EXTENSION IF NOT EXISTS citext" >/dev/null
            export LANXU_TEST_PG="host=127.0.0.1 port=$PGPORT user=lanxu_test password=$PGPASS dbname=postgres"
            export PATH="$PGBIN:$PATH"
            # Tests that stop and start a server under an open program start a cluster of their own with these.
            export LANXU_TEST_PGBIN="$PGBIN"
            echo "PostgreSQL test cluster on 127.0.0.1:$PGPORT"
        else
            echo "PostgreSQL did not start: server tests are skipped" >&2
            cat "$PGTMP"/*.log >&2 || true
        fi
    else
        echo "PostgreSQL not found: server tests are skipped" >&2
    fi
}
