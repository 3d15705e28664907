#!/usr/bin/env bash
# Runs every benchmark once, one after the other; each prints its own figures.
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
for js in bench/*.js; do
  echo "══ $js"
  node "$js" || echo "(échec de $js)"
done
for cible in $(sed -n 's/^add_executable(\(bench_[a-z_]*\).*/\1/p' bench/CMakeLists.txt); do
  echo "══ $cible"
  # Some open a window: without a screen, they get a virtual one.
  ecran=(); [ -z "${DISPLAY:-}" ] && ecran=(xvfb-run -a -s "-screen 0 1280x800x24")
  cmake --build "$build" --target "$cible" >/dev/null && "${ecran[@]}" "./$build/bench/$cible" || echo "(échec de $cible)"
done
# The long form of the host's kill test: 1 000 instances killed during their saves.
echo "══ coupures : 1 000 instances tuées pendant leurs enregistrements"
cmake --build "$build" --target tests_hote >/dev/null &&
  OSTREL_COUPURES=1000 "./$build/tests_hote" --gtest_filter='Coupures.*' --gtest_brief=1 || echo "(échec des coupures)"
# The long form of the two-instance test: two saving one planning for a minute, a third reading.
echo "══ deux instances : une minute d'enregistrements croisés et de lectures"
OSTREL_DEUX_INSTANCES_S=60 "./$build/tests_hote" --gtest_filter='DeuxInstances.*' --gtest_brief=1 || echo "(échec des deux instances)"
