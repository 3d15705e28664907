#!/usr/bin/env bash
# The page suites that draw the planning, run again at the dates where a calendar fault shows:
# a Saturday of ISO week 53, a Monday (the step to week 1), a Friday, 31 December, 1 January
# (a public holiday) just after midnight, while it is still 31 December in UTC, 29 February,
# the Monday after the March summer-time change (Easter Monday too), the Sunday of the October
# change, Christmas, and the real date. The clock is that of Paris, where summer time changes.
# Each date is a whole run of the files (OSTREL_DATE_ESSAI, see tests/date-essai.js), several
# dates at once. The last line says what passed.
#
#   outils/balayer-dates.sh                      the table below and today
#   outils/balayer-dates.sh tests/navigateur/rendu.test.js   the same dates, other files
#   OSTREL_DATES="2027-01-02 2028-02-29T23:30" outils/balayer-dates.sh   other dates, and today
set -u
cd "$(dirname "$0")/.."

read -r -a dates <<<"${OSTREL_DATES:-2027-01-02 2027-01-04 2026-03-13 2026-12-31 2027-01-01T00:30 2028-02-29 2027-03-29 2026-10-25 2028-12-25}"
# Today, unless the table holds it already.
aujourdhui=$(TZ=Europe/Paris date +%F)
[[ " ${dates[*]} " == *" $aujourdhui"[\ T]* ]] || dates+=("$aujourdhui")
if (($#)); then fichiers=("$@"); else
  fichiers=(tests/navigateur/rendu.test.js tests/navigateur/panneau.test.js tests/navigateur/glisser.test.js
    tests/navigateur/accessibilite.test.js tests/navigateur/export.test.js tests/navigateur/visionneuse.test.js)
fi
# Dates run side by side, each with a few files at once: enough to fill a developer's machine,
# not so many that a busy one makes a page miss its waits.
ensemble=${OSTREL_DATES_ENSEMBLE:-3}
par_date=${OSTREL_FICHIERS_ENSEMBLE:-3}

# Each date's output, kept in OSTREL_JOURNAUX_DATES when it names a folder.
if [ -n "${OSTREL_JOURNAUX_DATES:-}" ]; then
  journaux=$OSTREL_JOURNAUX_DATES
  mkdir -p "$journaux"
else
  journaux=$(mktemp -d)
  trap 'rm -rf "$journaux"' EXIT
fi

lancer() {
  TZ=Europe/Paris OSTREL_DATE_ESSAI="$1" node --import ./tests/delai.js --test --test-concurrency="$par_date" \
    "${fichiers[@]}" >"$journaux/$1.log" 2>&1
  echo $? >"$journaux/$1.code"
}

for date in "${dates[@]}"; do
  while (($(jobs -rp | wc -l) >= ensemble)); do wait -n; done
  lancer "$date" &
done
wait

echecs=()
for date in "${dates[@]}"; do
  journal="$journaux/$date.log"
  bilan=$(grep -E '^# (pass|fail) ' "$journal" | tr -d '#' | paste -sd, -)
  if [ "$(cat "$journaux/$date.code")" = 0 ]; then
    echo "  $date :$bilan"
  else
    echecs+=("$date")
    echo "  $date : ÉCHEC ($bilan)"
    # The failed tests by name, and the first lines of each error.
    grep -E '^\s*not ok |^\s+error: |^\s+(expected|actual):' "$journal" | grep -v 'subtestsFailed\|failureType' | head -40 | sed 's/^/    /'
  fi
done

if ((${#echecs[@]})); then
  echo "ÉCHEC du balayage des dates : ${echecs[*]} (sur ${#dates[@]} dates)"
  exit 1
fi
echo "Balayage des dates : les ${#dates[@]} dates sont passées."
