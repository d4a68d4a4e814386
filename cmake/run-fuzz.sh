#!/bin/sh
# Builds a fuzz target with clang (the main build may use another compiler)
# and runs it.
#   run-fuzz.sh <name> <work dir> <runs> <corpus dir> <regressions dir>
#               <include dirs, ";"-separated> <libraries and -I flags, ";"-separated>
#               <source>...
#
# Two ways to run, chosen by VIDLARK_FUZZ_SECONDS:
# - unset or 0 (ctest, CI): every regression input once (the inputs that
#   ever failed, kept beside the corpus), then <runs> executions from a
#   fresh copy of the corpus with a fixed seed. The same commit always
#   gives the same result.
# - a number of seconds (`make fuzz`): open-ended fuzzing with a random
#   seed for that long, on a corpus kept in the work folder (open-corpus)
#   from one run to the next. Findings are written to <work dir>/findings;
#   once mended, a finding goes to the regressions folder.
#
# The sources of a folder compile as one unit (through ccache when present,
# two units at a time), so that targets sharing a folder and later runs reuse
# the object; targets running at once take turns on a unit instead of all
# compiling it.
set -eu
name=$1 work=$2 runs=$3 corpus=$4 regressions=$5 include_dirs=$6 libraries=$7
shift 7
seconds=${VIDLARK_FUZZ_SECONDS:-0}

mkdir -p "$work/obj"

old_ifs=$IFS
IFS=';'
cflags=""
lflags=""
# The project's root comes first; the libraries' folders after it are
# system headers, as in the main build, whose warnings are not the project's.
# (The compiler's own folders are searched anyway; named again as system
# folders they would come before its C++ headers, which need them after.)
system_folder() {
    case $1 in
    /usr/include | /usr/include/ | /usr/local/include | /usr/local/include/) ;;
    *) cflags="$cflags -isystem $1" ;;
    esac
}
for dir in $include_dirs; do
    if [ -z "$cflags" ]; then
        cflags="-I$dir"
    else
        system_folder "$dir"
    fi
done
for lib in $libraries; do
    case $lib in
    -I*) system_folder "${lib#-I}" ;;
    *) lflags="$lflags $lib" ;;
    esac
done
IFS=$old_ifs

cxx=clang++
if command -v ccache >/dev/null 2>&1; then
    cxx="ccache clang++"
fi
sanitizers="address,undefined"
# lld, else gold: the linkers of the sanitized tree (see CMakeLists.txt).
linker=""
if command -v ld.lld >/dev/null 2>&1; then
    linker="-fuse-ld=lld"
elif command -v ld.gold >/dev/null 2>&1; then
    linker="-fuse-ld=gold"
fi
locks=${TMPDIR:-/tmp}/vidlark-fuzz-locks
mkdir -p "$locks"
# A warning fails the target's build, as it fails the main build.
export FUZZ_LOCKS="$locks" FUZZ_CXX="$cxx" FUZZ_CFLAGS="-std=c++20 -Wall -Wextra -Werror -gline-tables-only -O1 -fPIC -fsanitize=fuzzer-no-link,$sanitizers -fno-sanitize-recover=undefined $cflags"

# A name for what the flags make of a file: units and headers compiled
# with the same flags under the same name are shared between targets.
flags_key() {
    printf "%s\n" "$FUZZ_CFLAGS" | cat - "$1" | cksum | cut -d " " -f 1
}

# The sources of one folder belong to one library, whose files the main build
# already compiles together (their file-local names differ): here too a
# folder is one unit, so the headers they share are parsed once. A unit is
# kept under a name made from its flags and its list of sources, so that
# every target with the same folder compiles the same file (a cache hit).
lists="$work/units"
rm -rf "$lists"
mkdir -p "$lists" "$locks/units"
for src in "$@"; do
    printf '#include "%s"\n' "$src" >>"$lists/$(dirname "$src" | tr '/' '_')"
done
units=""
objects=""
for list in "$lists"/*; do
    key=$(flags_key "$list")
    unit="$locks/units/$key.cpp"
    if [ ! -f "$unit" ]; then
        cp "$list" "$unit.$$"
        mv "$unit.$$" "$unit"
    fi
    units="$units $unit"
    objects="$objects $work/obj/$key.o"
done
# The standard and Qt Core headers most units include are parsed once, into
# a precompiled header every unit reads first. It sits beside the units,
# where every target finds it under one name (part of the cache's key);
# each target asks for it again, which the cache answers unless a header
# changed, and the new file replaces the old one whole, under the eyes of
# a target compiling with it. Without the cache each target makes its own.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
headers=$(dirname "$0")/fuzz-headers.h
if [ "$cxx" = clang++ ]; then
    pch="$work/obj/headers.pch"
else
    pch="$locks/units/$(flags_key "$headers").pch"
fi
# shellcheck disable=SC2086
$cxx $FUZZ_CFLAGS -Xclang -fno-pch-timestamp -x c++-header "$headers" -o "$pch.$$"
mv "$pch.$$" "$pch"
export FUZZ_PCH="$pch"
# shellcheck disable=SC2016,SC2086
printf '%s\n' $units | xargs -P 2 -I {} sh -c '
    key=$(basename "$2" .cpp)
    # shellcheck disable=SC2086
    exec flock "$FUZZ_LOCKS/$key" $FUZZ_CXX $FUZZ_CFLAGS -include-pch "$FUZZ_PCH" -c "$2" -o "$1/obj/$key.o"' sh "$work" {}

# shellcheck disable=SC2086
$cxx $linker -fsanitize=fuzzer,$sanitizers $objects $lflags -o "$work/$name"

cd "$work"
limits="-rss_limit_mb=2048"
if [ "$seconds" -gt 0 ]; then
    mkdir -p open-corpus findings
    cp "$corpus/"* open-corpus/
    if [ -d "$regressions" ]; then
        cp "$regressions/"* open-corpus/ 2>/dev/null || true
    fi
    echo "fuzzing $name for $seconds s; findings go to $work/findings"
    exec "./$name" -seed=0 -max_total_time="$seconds" -max_len=4096 $limits -print_final_stats=1 \
        -artifact_prefix=findings/ open-corpus
fi

# The same runs each time: besides the seed, the addresses the target
# compares (which steer the mutations) must not move from run to run, nor
# may Qt's hashing or a reload of the corpus at a time of its own.
fixed=""
if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed="setarch $(uname -m) -R"
fi
export QT_HASH_SEED=0

# Every input that ever failed, whole (no length cap), each once.
if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    $fixed "./$name" $limits "$regressions"/*
fi
rm -rf corpus
mkdir corpus
cp "$corpus/"* corpus/
exec $fixed "./$name" -seed=1 -runs="$runs" -reload=0 -max_len=4096 $limits -print_final_stats=1 corpus
