#!/usr/bin/env bash
# Runs every suite, even after a failure, then says which failed. Each suite prints its own
# closing line (ctest, or node's test runner).
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
echecs=()

suite() {
  local nom=$1; shift
  echo "══ $nom"
  "$@" || echecs+=("$nom")
}

suite "hôte (ctest)" bash -c "cd '$build' && ctest --output-on-failure -j2"
suite "interface (node)" node --test tests/interface/
suite "navigateur (chromium)" node --test tests/navigateur/
suite "page exportée dans WebKit et Gecko" node --test tests/moteurs/
suite "application (fenêtre sous Xvfb)" node --test --test-concurrency=1 tests/application/
suite "installation (cmake --install, paquet Debian)" env OSTREL_CONSTRUCTION="$build" node --test tests/installation/

if ((${#echecs[@]})); then
  echo "ÉCHEC : ${echecs[*]}"
  exit 1
fi
echo "Toutes les suites sont passées."
