#!/bin/sh
# Builds a fuzz target with clang (the main build may use another compiler)
# and runs it for a bounded time over a copy of its seed corpus.
#   run-fuzz.sh <name> <work dir> <seconds> <corpus dir> <include dirs, ";"-separated>
#               <libraries and -I flags, ";"-separated> <source>...
# Each source is compiled on its own (through ccache when present, two at a
# time), so that targets sharing sources and later runs reuse the objects;
# targets running at once take turns on a source instead of all compiling it.
set -eu
name=$1 work=$2 seconds=$3 corpus=$4 include_dirs=$5 libraries=$6
shift 6

mkdir -p "$work/corpus" "$work/obj"
cp "$corpus/"* "$work/corpus/"

old_ifs=$IFS
IFS=';'
cflags=""
lflags=""
for dir in $include_dirs; do
    cflags="$cflags -I$dir"
done
for lib in $libraries; do
    case $lib in
    -I*) cflags="$cflags $lib" ;;
    *) lflags="$lflags $lib" ;;
    esac
done
IFS=$old_ifs

cxx=clang++
if command -v ccache >/dev/null 2>&1; then
    cxx="ccache clang++"
fi
sanitizers="address,undefined"
locks=${TMPDIR:-/tmp}/vidlark-fuzz-locks
mkdir -p "$locks"
export FUZZ_LOCKS="$locks" FUZZ_CXX="$cxx" FUZZ_CFLAGS="-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer-no-link,$sanitizers -fno-sanitize-recover=undefined $cflags"

# One object a source, named after its path.
objects=""
for src in "$@"; do
    objects="$objects $work/obj/$(printf '%s' "$src" | tr '/' '_').o"
done
# shellcheck disable=SC2016
printf '%s\n' "$@" | xargs -P 2 -I {} sh -c '
    obj="$1/obj/$(printf "%s" "$2" | tr "/" "_").o"
    key=$(printf "%s\n%s" "$FUZZ_CFLAGS" "$2" | cksum | cut -d " " -f 1)
    # shellcheck disable=SC2086
    exec flock "$FUZZ_LOCKS/$key" $FUZZ_CXX $FUZZ_CFLAGS -c "$2" -o "$obj"' sh "$work" {}

# shellcheck disable=SC2086
$cxx -fsanitize=fuzzer,$sanitizers $objects $lflags -o "$work/$name"

cd "$work"
exec "./$name" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -print_final_stats=1 corpus
