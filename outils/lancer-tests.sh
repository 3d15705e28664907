#!/usr/bin/env bash
# Runs every suite, even after a failure, then says which failed. Each suite prints its own
# closing line (ctest, or node's test runner).
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
echecs=()

# The host's second build, under AddressSanitizer and UndefinedBehaviorSanitizer with clang,
# made in the background while the first suites run; the last two suites use it.
sanitiseurs="${build}-sanitiseurs"
mkdir -p "$sanitiseurs"
nice -n 15 outils/construire-sanitiseurs.sh "$sanitiseurs" >"$sanitiseurs/construction.log" 2>&1 &
construction=$!
sanitiseurs_construits=0

suite() {
  local nom=$1; shift
  echo "══ $nom"
  "$@" || echecs+=("$nom")
}

suite "hôte (ctest)" bash -c "cd '$build' && ctest --output-on-failure -j2"
# The same tests on a Samba share and an SFTP folder of this machine, both through FUSE.
suite "hôte sur deux partages réseau (SMB par smbnetfs, SFTP par sshfs)" outils/essais-partages.sh "$build"
# tests/delai.js: a test that hangs fails within seconds, with its name. The fuzz campaigns run
# for as long as they are told to, and time each case themselves.
suite "interface (node)" node --import ./tests/delai.js --test tests/interface/
suite "navigateur (chromium)" node --import ./tests/delai.js --test tests/navigateur/
# The page suites that draw the planning again at the dates of a calendar's pitfalls, and today.
suite "navigateur à d'autres dates (chromium)" outils/balayer-dates.sh
suite "fuzz de la page (lecture, CSV, visionneuse)" node --test tests/fuzz/
suite "page exportée dans WebKit et Gecko" node --import ./tests/delai.js --test tests/moteurs/
suite "application (fenêtre sous Xvfb)" node --import ./tests/delai.js --test --test-concurrency=1 tests/application/
suite "installation (cmake --install, paquet Debian)" env OSTREL_CONSTRUCTION="$build" node --import ./tests/delai.js --test tests/installation/

sous_sanitiseurs() {
  if ! wait "$construction"; then
    tail -40 "$sanitiseurs/construction.log"
    return 1
  fi
  sanitiseurs_construits=1
  (cd "$sanitiseurs" && ctest --output-on-failure -j4)
}
application_sous_sanitiseurs() {
  ((sanitiseurs_construits)) || { echo "pas de construction sous sanitiseurs"; return 1; }
  # GTK, WebKit and fontconfig hold memory until the process ends: no leak report there.
  # libfaketime and AddressSanitizer cannot share a process (it fails as it starts): this run
  # keeps the real clock, and builds its plannings from the real date.
  OSTREL_DATE_ESSAI=maintenant ASAN_OPTIONS=detect_leaks=0 OSTREL_BINAIRE="$(cd "$sanitiseurs" && pwd)/ostrel" \
    node --import ./tests/delai.js --test --test-concurrency=1 tests/application/fichiers.test.js
}
fuzz_de_l_hote() {
  ((sanitiseurs_construits)) || { echo "pas de construction sous sanitiseurs"; return 1; }
  outils/lancer-fuzz.sh "$sanitiseurs" 15
}
suite "hôte sous ASan et UBSan (ctest, $sanitiseurs)" sous_sanitiseurs
suite "parcours du fichier dans la fenêtre sous ASan et UBSan" application_sous_sanitiseurs
suite "fuzz de l'hôte (libFuzzer, 15 s par cible)" fuzz_de_l_hote

if ((${#echecs[@]})); then
  echo "ÉCHEC : ${echecs[*]}"
  exit 1
fi
echo "Toutes les suites sont passées."
