#!/usr/bin/env bash
# The layer check on small trees: a sound tree passes; an include that points up, one across its floor
# that the table does not name, a folder the table lacks and a README copy that differs each fail, and
# the message names the file, the line and both layers.
set -uo pipefail
CHECK="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/layers"
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
fails=0
expect() { # expect pass|fail NAME [TEXT...]: runs the check on $T and compares
    local want=$1 name=$2 out rc
    shift 2
    out="$("$CHECK" "$T/src" "$T/README.md" 2>&1)"; rc=$?
    if [ "$want" = pass ] && [ $rc -ne 0 ]; then echo "FAIL $name: check failed on a sound tree: $out"; fails=$((fails+1)); return; fi
    if [ "$want" = fail ] && [ $rc -eq 0 ]; then echo "FAIL $name: check passed"; fails=$((fails+1)); return; fi
    for text in "$@"; do
        grep -qF -- "$text" <<<"$out" || { echo "FAIL $name: no \"$text\" in: $out"; fails=$((fails+1)); }
    done
    echo "ok $name"
}

mkdir -p "$T/src/util" "$T/src/platform/db" "$T/src/platform/ui/grid" "$T/src/grid" "$T/src/trees" "$T/src/shell"
cat >"$T/src/layers.md" <<'TABLE'
| floor | folder | holds | may also include, on its own floor |
|---|---|---|---|
| 0 | `util/` | helpers | |
| 1 | `platform/db/` | data | |
| 1 | `platform/ui/` | widgets | |
| 2 | `grid/` | grids | |
| 2 | `trees/` | trees | `grid/` |
| 3 | `shell/` | main window | |
| 4 | `main.cpp` | the program | |
TABLE
{ echo "# t"; echo "<!-- layers: begin -->"; cat "$T/src/layers.md"; echo "<!-- layers: end -->"; } >"$T/README.md"
echo '#pragma once' >"$T/src/util/vb.h"
printf '#include "util/vb.h"\n' >"$T/src/platform/db/Db.h"
printf '#include "util/vb.h"\n#include "platform/ui/grid/Model.h"\n' >"$T/src/platform/ui/grid/Model.h"
printf '#include "platform/db/Db.h"\n#include "platform/ui/grid/Model.h"\n' >"$T/src/grid/Grid.h"
printf '#include <QString>\n#include "grid/Grid.h"\n#include "trees/Tree.h"\n' >"$T/src/trees/Tree.cpp"
printf '#include "trees/Tree.h"\n#include "grid/Grid.h"\n' >"$T/src/shell/Main.cpp"
printf '#include "shell/Main.h"\n' >"$T/src/main.cpp"
expect pass sound

printf '#include "util/vb.h"\n\n#include "shell/Main.h"\n' >"$T/src/grid/Up.cpp"
expect fail upward "grid/Up.cpp:3:" "grid (floor 2) may not include shell (floor 3), up"
rm "$T/src/grid/Up.cpp"

printf '#include "trees/Tree.h"\n' >"$T/src/grid/Across.cpp"
expect fail across "grid/Across.cpp:1:" "grid (floor 2) may not include trees (floor 2), across"
rm "$T/src/grid/Across.cpp"

printf '#include "platform/ui/grid/Model.h"\n' >"$T/src/platform/db/Sub.cpp"
expect fail subfolders "platform/db/Sub.cpp:1:" "platform/db (floor 1) may not include platform/ui (floor 1), across"
rm "$T/src/platform/db/Sub.cpp"

mkdir -p "$T/src/newbie"
echo '#pragma once' >"$T/src/newbie/New.h"
expect fail unknown "newbie/New.h: folder newbie has no floor in the layer table"
rm -r "$T/src/newbie"

sed -i 's/| 3 | `shell\/`/| 5 | `shell\/`/' "$T/README.md"
expect fail readme "differs from"

[ $fails -eq 0 ] || exit 1
