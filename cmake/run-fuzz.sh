#!/bin/sh
# Builds a fuzz target with clang (the main build may use another compiler)
# and runs it for a bounded time over a copy of its seed corpus.
#   run-fuzz.sh <name> <work dir> <seconds> <corpus dir> <include dirs, ";"-separated>
#               <libraries, ";"-separated> <source>...
set -eu
name=$1 work=$2 seconds=$3 corpus=$4 include_dirs=$5 libraries=$6
shift 6

mkdir -p "$work/corpus"
cp "$corpus/"* "$work/corpus/"

old_ifs=$IFS
IFS=';'
flags=""
for dir in $include_dirs; do
    flags="$flags -I$dir"
done
for lib in $libraries; do
    flags="$flags $lib"
done
IFS=$old_ifs

cxx=clang++
if command -v ccache >/dev/null 2>&1; then
    cxx="ccache clang++"
fi

# shellcheck disable=SC2086
$cxx -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    "$@" $flags -o "$work/$name"

cd "$work"
exec "./$name" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -print_final_stats=1 corpus
