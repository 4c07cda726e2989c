#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, but only those
# that are missing. Runs apt-get as root, or through sudo.
set -euo pipefail

# exfatprogs and exfat-fuse give the tests a real exFAT disk (names that
# differ only in case, no links, no set-ID bits); acl gives them setfacl.
packages=(g++ make cmake pkg-config qt6-base-dev libgtest-dev libgl-dev exfatprogs exfat-fuse acl)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
