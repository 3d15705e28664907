#!/usr/bin/env bash
# Builds the host, its tests and its libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, in the folder given: a second build directory beside the usual
# one (make test uses <build>-sanitiseurs).
set -euo pipefail
cd "$(dirname "$0")/.."
dossier=${1:?dossier de construction}
cmake -S . -B "$dossier" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-16 -DOSTREL_SANITISEURS=ON >/dev/null
cmake --build "$dossier" -j"${OSTREL_TACHES:-$(nproc)}" --target ostrel tests_hote fuzz_pont fuzz_commandes fuzz_messages
