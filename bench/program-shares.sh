#!/bin/bash
# The ceiling of a run that edits several input files at once: the *.txt files of the corpus tree
# are dealt round-robin into N shares (each share keeps the files' relative folders), and the
# literal job of ProgramRun_bench («книга» -> «тетрадь», in place, ".bak" copies) runs
#   - once over all the shares by one korvix process (today's run), and
#   - by N korvix processes at once, one per share,
# beside perl -pi over the same files by one process and by N processes at once (each taking every
# N-th file, so that all of them rewrite files in the same folders at the same time). The program's
# start-up alone (a script that does nothing) is timed for one process and for N at once, so that
# the work of the run can be told from the start-up that N processes pay N times. The result
# trees are compared byte for byte (the ".bak" copies left out).
#   bench/program-shares.sh [N] [rounds]
#   KORVIX_BIN (default: build-bench/bin/korvix of this worktree), KORVIX_CORPUS (default
#   /work/corpus/tree), KORVIX_BENCH_OUT (default /tmp/korvix_bench_shares; /dev/shm is steadier)
set -eu
N=${1:-4}
ROUNDS=${2:-3}
HERE=$(cd "$(dirname "$0")/.." && pwd)
BIN=${KORVIX_BIN:-$HERE/build-bench/bin/korvix}
SRC=${KORVIX_CORPUS:-/work/corpus/tree}
X=${KORVIX_BENCH_OUT:-/tmp/korvix_bench_shares}
PERL_EXPR='s/\xEA\xED\xE8\xE3\xE0/\xF2\xE5\xF2\xF0\xE0\xE4\xFC/g'

# The shares of the tree under $1: $1/g0 ... $1/g(N-1).
make_shares() {
  rm -rf "$1"
  for g in $(seq 0 $((N - 1))); do
    mkdir -p "$1/g$g"
    awk -v n="$N" -v g="$g" '(NR - 1) % n == g' "$X/files.lst" | (cd "$SRC" && xargs -r -d '\n' cp --parents -t "$1/g$g")
  done
}

# The replay script and its query for a replacement in place over folder $1, in program folder $2.
write_script() {
  mkdir -p "$2"
  printf '%s\r\n' "Контексты поиска и замены" "*** 01.01.2026 ( 10:00 ) ***" "*******************************" ">" \
    "~~Контекст 1" "книга" "тетрадь" " " | iconv -f UTF-8 -t CP1251 > "$2/query.txt"
  printf '%s\r\n' "#[ЗАМЕНА КОНТЕКСТОВ] {1}" "/1/Входной текст: 0" "/2/Выходной текст: 0" "/3/Входной каталог: $1/" \
    "/4/Шаблон: *.txt" "/5/С подкаталогами: 1" "/9/Выходной каталог: $1/" "/15/Запрос: $2/query.txt" \
    "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]" "/1/запись измененных файлов (индекс): 1" "/2/выходной каталог: $1/" \
    ">НАЧАТЬ: 14" | iconv -f UTF-8 -t CP1251 > "$2/script.txt"
  printf '! nothing\r\n' > "$2/empty.txt"
}

korvix() {  # $1 program folder, $2 script
  (cd "$1" && QT_QPA_PLATFORM=offscreen KORVIX_HOME="$1" KORVIX_SPLASH_MS=0 "$BIN" ALL "$2" > /dev/null 2>&1)
}
korvix_shares() {  # $1 script: one process per share, all at once
  for g in $(seq 0 $((N - 1))); do korvix "$X/home$g" "$1" & done
  wait
}
perl_tree() {  # $1 folder, $2 processes, each taking every $2-th file, so that all work in the same folders
  local list
  list=$(cd "$1" && find . -name '*.txt' -type f | LC_ALL=C sort)
  for g in $(seq 0 $(($2 - 1))); do
    awk -v n="$2" -v g="$g" '(NR - 1) % n == g' <<< "$list" | (cd "$1" && xargs -r -d '\n' perl -pi -e "$PERL_EXPR") &
  done
  wait
}
seconds() {  # the wall time of a command
  local t0 t1
  t0=$(date +%s.%N)
  "$@"
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }'
}

rm -rf "$X"
mkdir -p "$X"
(cd "$SRC" && find . -name '*.txt' -type f | LC_ALL=C sort) > "$X/files.lst"
write_script "$X/one" "$X/home"
for g in $(seq 0 $((N - 1))); do write_script "$X/shares/g$g" "$X/home$g"; done
echo "$N shares of $(wc -l < "$X/files.lst") files; load: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$ROUNDS"); do
  make_shares "$X/one"
  rm -rf "$X/shares" "$X/perl1" "$X/perln" "$X"/home*/Korvix.ini
  cp -r "$X/one" "$X/shares"
  cp -r "$X/one" "$X/perl1"
  cp -r "$X/one" "$X/perln"
  sync
  p1=$(seconds perl_tree "$X/perl1" 1)
  pn=$(seconds perl_tree "$X/perln" "$N")
  k1=$(seconds korvix "$X/home" script.txt)
  kn=$(seconds korvix_shares script.txt)
  s1=$(seconds korvix "$X/home" empty.txt)
  sn=$(seconds korvix_shares empty.txt)
  same=yes
  diff -r -q -x '*.bak' "$X/one" "$X/shares" > /dev/null || same=NO
  diff -r -q -x '*.bak' "$X/one" "$X/perl1" > /dev/null || same=NO
  diff -r -q "$X/perl1" "$X/perln" > /dev/null || same=NO
  awk -v r="$round" -v n="$N" -v p1="$p1" -v pn="$pn" -v k1="$k1" -v kn="$kn" -v s1="$s1" -v sn="$sn" -v same="$same" 'BEGIN {
    printf "round %d: perl %.2f s, perl x%d %.2f s | korvix %.2f s (start-up %.2f, run %.2f) | x%d %.2f s (start-ups %.2f, run %.2f) | one start-up + run x%d: %.2f s = %.2f x perl | trees equal: %s\n",
      r, p1, n, pn, k1, s1, k1 - s1, n, kn, sn, kn - sn, n, s1 + kn - sn, (s1 + kn - sn) / p1, same }'
done
[ -n "${KORVIX_BENCH_KEEP:-}" ] || rm -rf "$X"
