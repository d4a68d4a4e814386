#!/bin/sh
# Builds the SQL-script fuzz target with clang (the main build may use
# another compiler) and runs it for a bounded time.
#   run-fuzz.sh <source dir> <work dir> <seconds> <Qt include dirs, ";"-separated> <Qt Core library>
set -eu
src=$1 work=$2 seconds=$3 qt_includes=$4 qt_lib=$5

mkdir -p "$work/corpus"
cp "$src/vellumark/util/VL_MYSQL/fuzz/corpus/"* "$work/corpus/"

includes=""
old_ifs=$IFS
IFS=';'
for dir in $qt_includes; do
    includes="$includes -I$dir"
done
IFS=$old_ifs

cxx=clang++
if command -v ccache >/dev/null 2>&1; then
    cxx="ccache clang++"
fi

# shellcheck disable=SC2086
$cxx -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" $includes \
    "$src/vellumark/util/VL_MYSQL/fuzz/SqlScriptFuzz.cpp" \
    "$src/vellumark/util/SqlScriptReader.cpp" \
    "$src/vellumark/util/MySqlText.cpp" \
    "$src/platform/data/Recordset.cpp" \
    "$src/platform/runtime/Windows1252.cpp" \
    "$qt_lib" \
    -o "$work/sql_script_fuzz"

cd "$work"
exec ./sql_script_fuzz -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 \
    -print_final_stats=1 corpus
