#!/usr/bin/env bash
# The README and docs/*.md name files of the tree (`src/…`, `tests/…`, pictures under docs/img/): each must
# exist, so a renamed or removed file does not leave a sentence pointing nowhere. Checked on a small tree
# first (a named file that is missing fails, naming page and path), then on this tree.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# check DIR: prints "PAGE: PATH" for every named file missing under DIR; fails when there is one.
check() {
    local dir=$1 bad=0 page p
    for page in "$dir"/README.md "$dir"/docs/*.md; do
        [ -f "$page" ] || continue
        while IFS= read -r p; do
            p="${p%.}"; p="${p%,}"; p="${p%)}"
            case "$p" in *'<'*|*'*'*|*'['*|*'…'*) continue ;; esac
            local rel=$p
            case "$page" in */docs/*.md) [ "${p#img/}" != "$p" ] && rel="docs/$p" ;; esac
            if [ ! -e "$dir/$rel" ] && ! compgen -G "$dir/$rel.*" >/dev/null; then
                echo "${page#$dir/}: $p"
                bad=1
            fi
        done < <(grep -oE '(^|[^A-Za-z0-9_./-])((src|tests|bench|tools|scripts|data|docs)/[A-Za-z0-9_./+-]*[A-Za-z0-9_]|img/[A-Za-z0-9_.-]+\.png)' "$page" |
                 sed -E 's/^[^A-Za-z]*//' | sort -u)
    done
    return $bad
}

T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
mkdir -p "$T/src/util" "$T/docs/img"
touch "$T/src/util/Text.cpp" "$T/docs/img/a.png"
printf 'See `src/util/Text` and (docs/img/a.png); `src/<folder>/` is a pattern.\n' >"$T/README.md"
printf '![a](img/a.png)\n' >"$T/docs/util.md"
out="$(check "$T")" || { echo "FAIL a sound tree: $out"; exit 1; }
printf 'Gone: `src/util/Gone.cpp`, ![b](img/b.png)\n' >>"$T/docs/util.md"
out="$(check "$T")" && { echo "FAIL missing files passed"; exit 1; }
for want in "docs/util.md: src/util/Gone.cpp" "docs/util.md: img/b.png"; do
    grep -qF -- "$want" <<<"$out" || { echo "FAIL no \"$want\" in: $out"; exit 1; }
done

out="$(check "$ROOT")" || { echo "files named in the README and docs that do not exist:"; echo "$out"; exit 1; }
echo ok
