#!/usr/bin/env bash
# Two real network drives on this machine, for the host's file tests, as root and without
# input (all state under $OSTREL_PARTAGES, /tmp/ostrel-partages unless told):
#   SMB : smbd on 127.0.0.1:445 sharing <racine>/serveur-smb, mounted through FUSE by smbnetfs;
#         the share is <racine>/montages/smb/127.0.0.1/planning
#   SFTP: sshd on 127.0.0.1:2223 and sshfs (FUSE) mounting <racine>/serveur-sftp at
#         <racine>/montages/sftp
# libsmbclient reaches port 445 only: a Samba already listening there makes monter give up.
# Usage: outils/partage-reseau.sh monter | demonter | chemins
#   monter   starts both and prints "smb <path>" and "sftp <path>", one line each; exits 2 with
#            the reason on stderr where it cannot (no FUSE here, not root, a package missing)
#   demonter unmounts and stops what monter started (by the process numbers it recorded)
#   chemins  prints the two paths again
set -euo pipefail
racine=${OSTREL_PARTAGES:-/tmp/ostrel-partages}
adresse=127.0.0.1
ici=$(cd "$(dirname "$0")" && pwd)
smb="$racine/montages/smb/$adresse/planning"
sftp="$racine/montages/sftp"

chemins() { echo "smb $smb"; echo "sftp $sftp"; }

impossible() { echo "partages réseau indisponibles : $*" >&2; exit 2; }

arreter() {
  local f=$1 p
  [ -f "$f" ] || return 0
  p=$(cat "$f")
  kill "$p" 2>/dev/null || true
  for _ in $(seq 25); do kill -0 "$p" 2>/dev/null || break; sleep 0.2; done
  rm -f "$f"
}

demonter() {
  for m in "$racine/montages/smb" "$sftp"; do
    if mountpoint -q "$m" 2>/dev/null; then fusermount3 -u "$m" 2>/dev/null || fusermount3 -uz "$m" || true; fi
  done
  arreter "$racine/etat/smbd.pid"
  arreter "$racine/ssh/sshd.pid.moi"
}

attendre() {  # attendre <tries of 0.2 s> <command…>
  local n=$1; shift
  for _ in $(seq "$n"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

monter() {
  [ "$(id -u)" -eq 0 ] || impossible "il faut être root (Samba écoute sur le port 445)"
  [ -c /dev/fuse ] || impossible "pas de /dev/fuse sur cette machine (FUSE indisponible)"
  for c in smbd smbpasswd smbnetfs sshfs fusermount3 ssh-keygen; do
    command -v "$c" >/dev/null || impossible "$c manque (outils/installer.sh installe samba, smbnetfs, sshfs, openssh-server, fuse3)"
  done
  [ -x /usr/sbin/sshd ] || impossible "sshd manque (openssh-server)"
  demonter
  if ss -ltn | grep -q "$adresse:445 "; then impossible "le port 445 de $adresse est déjà pris (un autre Samba)"; fi
  mkdir -p "$racine"/etat/{private,lock,state,cache,pid,ncalrpc} "$racine/serveur-smb" "$racine/serveur-sftp" \
           "$racine/montages/smb" "$sftp" "$racine/maison/.smb" "$racine/ssh"
  sed -e "s|@RACINE@|$racine|g" -e "s|@ADRESSE@|$adresse|g" "$ici/partage-reseau/smb.conf" >"$racine/etat/smb.conf"
  printf 'motdepasse\nmotdepasse\n' | smbpasswd -c "$racine/etat/smb.conf" -s -a root >/dev/null
  # A session of its own: smbd signals its whole process group when it stops.
  ( cd /tmp && exec setsid smbd --foreground --no-process-group -s "$racine/etat/smb.conf" </dev/null >"$racine/etat/smbd.out" 2>&1 ) &
  echo $! >"$racine/etat/smbd.pid"
  attendre 50 bash -c "ss -ltn | grep -q '$adresse:445 '" || impossible "smbd n'écoute pas sur $adresse:445 ($(tail -3 "$racine/etat/smbd.out"))"
  printf '[global]\n   workgroup = WORKGROUP\n   client min protocol = SMB2\n   client max protocol = SMB3\n   disable netbios = yes\n' \
    >"$racine/maison/.smb/smb.conf"
  printf 'auth %s root motdepasse\nhost %s visible=true\n' "$adresse" "$adresse" >"$racine/maison/.smb/smbnetfs.conf"
  chmod 600 "$racine"/maison/.smb/*
  ( cd /tmp && HOME="$racine/maison" smbnetfs "$racine/montages/smb" -o "log_file=$racine/etat/smbnetfs.log" \
      </dev/null >>"$racine/etat/smbnetfs.out" 2>&1 ) \
    || impossible "smbnetfs n'a pas pu monter (FUSE refusé ?)"
  attendre 50 ls "$smb" || impossible "le partage SMB ne se lit pas à $smb"

  local s="$racine/ssh"
  chmod 700 "$s"
  [ -f "$s/hote" ] || ssh-keygen -q -t ed25519 -N '' -f "$s/hote"
  [ -f "$s/client" ] || ssh-keygen -q -t ed25519 -N '' -f "$s/client"
  cp "$s/client.pub" "$s/autorisees"
  cat >"$s/sshd_config" <<C
Port 2223
ListenAddress $adresse
HostKey $s/hote
PidFile $s/sshd.pid
AuthorizedKeysFile $s/autorisees
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
Subsystem sftp internal-sftp
C
  mkdir -p /run/sshd
  setsid /usr/sbin/sshd -f "$s/sshd_config" -D -e </dev/null >"$s/sshd.log" 2>&1 &
  echo $! >"$s/sshd.pid.moi"
  attendre 50 bash -c "ss -ltn | grep -q '$adresse:2223 '" || impossible "sshd n'écoute pas sur $adresse:2223"
  sshfs -p 2223 -o "IdentityFile=$s/client,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes" \
    "root@$adresse:$racine/serveur-sftp" "$sftp" </dev/null >>"$s/sshfs.out" 2>&1 || impossible "sshfs n'a pas pu monter"
  chemins
}

case ${1:-} in
  monter) monter ;;
  demonter) demonter ;;
  chemins) chemins ;;
  *) echo "usage : $0 monter|demonter|chemins" >&2; exit 1 ;;
esac
