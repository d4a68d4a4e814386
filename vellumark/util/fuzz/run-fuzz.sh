#!/bin/sh
# Builds the registry-file fuzz target with clang (the main build may use
# another compiler) and runs it for a bounded time.
#   run-fuzz.sh <source dir> <work dir> <seconds> <Qt include dirs, ";"-separated> <Qt Core library> <SQLite library>
set -eu
src=$1 work=$2 seconds=$3 qt_includes=$4 qt_lib=$5 sqlite_lib=$6

mkdir -p "$work/corpus"
cp "$src/vellumark/util/fuzz/corpus/"* "$work/corpus/"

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

# The registry class alone: the text-box adapter would pull in the form runtime.
registry_sources=""
for f in "$src"/vellumark/util/VL_REGISTRY*.cpp; do
    case "$f" in
    *_TextBoxOutput.cpp) ;;
    *) registry_sources="$registry_sources $f" ;;
    esac
done

# shellcheck disable=SC2086
$cxx -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" $includes \
    "$src/vellumark/util/fuzz/VL_REGISTRY_ImportFuzz.cpp" \
    $registry_sources \
    "$src"/platform/shell/Registry*.cpp \
    "$src/platform/shell/Folders.cpp" \
    "$src/platform/runtime/Windows1252.cpp" \
    "$qt_lib" "$sqlite_lib" \
    -o "$work/registry_import_fuzz"

cd "$work"
exec ./registry_import_fuzz -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 \
    -print_final_stats=1 corpus
