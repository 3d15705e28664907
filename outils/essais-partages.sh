#!/usr/bin/env bash
# The host's tests on two real network drives of this machine (outils/partage-reseau.sh): a
# Samba share mounted through FUSE by smbnetfs, and an SFTP folder mounted by sshfs. Every
# test writes under $TMPDIR, set here to a folder on the share; a test that needs what the
# share lacks (links, pipes, permission bits, case) says so and is skipped. Where the shares
# cannot be set up (no FUSE, not root), says why and passes.
# Usage: outils/essais-partages.sh [build]
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
# One server and one pair of mounts serve the whole machine: a second run (another worktree)
# waits for the first instead of unmounting the shares under it.
exec 9>"${OSTREL_PARTAGES:-/tmp/ostrel-partages}.verrou"
flock 9
raison=$(mktemp)
if ! partages=$(outils/partage-reseau.sh monter 2>"$raison" 9>&-); then
  code=$?
  if [ "$code" -eq 2 ]; then
    echo "essais sur les partages réseau passés : $(tail -1 "$raison")"
    rm -f "$raison"
    exit 0
  fi
  cat "$raison"
  rm -f "$raison"
  exit 1
fi
rm -f "$raison"
trap 'outils/partage-reseau.sh demonter >/dev/null 2>&1' EXIT
echecs=0
while read -r sorte chemin; do
  dossier="$chemin/essais-$$"
  mkdir -p "$dossier"
  echo "── hôte sur le partage $sorte ($chemin)"
  TMPDIR="$dossier" "$build/tests_hote" --gtest_brief=1 || echecs=1
  rm -rf "$dossier"
done <<<"$partages"
exit $echecs
