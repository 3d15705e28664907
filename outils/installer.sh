#!/usr/bin/env bash
# Installs what building and testing need on Debian 12: the system packages through apt
# (as root, or through sudo), then the npm packages from the committed lock file.
# Does nothing that is already done, so `make run` and `make test` may call it every time.
set -euo pipefail
cd "$(dirname "$0")/.."

PAQUETS=(
  g++ cmake make pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev
  nlohmann-json3-dev libzstd-dev libgtest-dev
  webkit2gtk-driver xvfb xauth openbox wmctrl x11-utils locales
  fonts-noto-color-emoji
  chromium firefox-esr poppler-utils
  clang-16 libclang-rt-16-dev
  libreoffice-calc-nogui
  desktop-file-utils xdg-utils shared-mime-info dpkg-dev file fakeroot lintian appstream man-db
  librsvg2-bin
  e2fsprogs
  samba smbclient smbnetfs sshfs openssh-server fuse3 util-linux
  faketime tzdata
)

manquants=()
for p in "${PAQUETS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$p")
done

# Node.js usually comes with the machine; Debian's own serves where it does not.
command -v node >/dev/null || manquants+=(nodejs npm)

if ((${#manquants[@]})); then
  echo "installation : ${manquants[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  # Another installer may hold the package database: wait for it rather than fail.
  while fuser /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock >/dev/null 2>&1; do sleep 5; done
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${manquants[@]}"
fi

# The whole-app tests start the window in French and in English: both locales must exist.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR.utf-\?8$' || ! locale -a 2>/dev/null | grep -qi '^en_GB.utf-\?8$'; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" sed -i -E 's/^# *(fr_FR.UTF-8 UTF-8|en_GB.UTF-8 UTF-8)/\1/' /etc/locale.gen
  "${sudo[@]}" locale-gen
fi

if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
