#!/usr/bin/env bash
# Runs the host's libFuzzer targets side by side for <seconds> each, from the seeds of
# tests/hote/fuzz/graines/<target>. With a corpus folder, the cases found are kept there from
# one run to the next (<corpus>/<target>); without, each run starts from the seeds alone, so
# that a short run spends its time on new cases. A case that breaks a rule is kept as
# <build>/fuzz/<target>-echec-*: add it to the seeds once the fault is fixed, so that it is
# tried at every run.
# Usage: outils/lancer-fuzz.sh <sanitizer build> [seconds per target, 15 by default] [corpus]
set -u
cd "$(dirname "$0")/.."
build=${1:?dossier de construction des sanitiseurs}
duree=${2:-15}
corpus=${3:-}
# The targets write their files under $TMPDIR: a folder of this run, in memory when it can be.
travail=$(mktemp -d /dev/shm/ostrel-fuzz-XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$travail"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cibles=(pont commandes messages)
declare -A options=([pont]="-dict=tests/hote/fuzz/pont.dict -max_len=65536" [commandes]="-dict=tests/hote/fuzz/commandes.dict -max_len=16384"
                   [messages]="-dict=tests/hote/fuzz/pont.dict -max_len=65536")
pids=()
for cible in "${cibles[@]}"; do
  trouves=${corpus:+$corpus/$cible}
  trouves=${trouves:-$travail/trouves-$cible}
  mkdir -p "$build/fuzz" "$trouves" "$travail/$cible"
  # shellcheck disable=SC2086
  TMPDIR="$travail/$cible" "$build/fuzz_$cible" -max_total_time="$duree" -timeout=30 -rss_limit_mb=4096 \
    ${options[$cible]} -print_final_stats=1 -artifact_prefix="$build/fuzz/$cible-echec-" \
    "$trouves" "tests/hote/fuzz/graines/$cible" >"$build/fuzz/$cible.log" 2>&1 &
  pids+=($!)
done
echecs=0
for i in "${!cibles[@]}"; do
  cible=${cibles[$i]}
  if wait "${pids[$i]}"; then
    sed -n "s/^Done \([0-9]*\) runs in \([0-9]*\) second.*/fuzz_$cible : \1 cas en \2 s, sans faute/p" "$build/fuzz/$cible.log"
  else
    echecs=1
    echo "fuzz_$cible : ÉCHEC (journal entier : $build/fuzz/$cible.log)"
    grep -v '^"' "$build/fuzz/$cible.log" | grep -E -A4 'règle enfreinte|ERROR|SUMMARY|runtime error|Test unit written' | head -40
  fi
done
exit $echecs
