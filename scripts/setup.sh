#!/usr/bin/env bash
# Makes sure every Debian package in scripts/packages.txt is installed. As root the
# missing ones are installed; otherwise the one apt-get line needed is printed and
# the script fails, so `make` stops before a confusing CMake error.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
list="$here/packages.txt"

packages=()
while IFS= read -r line || [[ -n "$line" ]]; do
  line="${line%%#*}"
  line="${line//[[:space:]]/}"
  [[ -n "$line" ]] && packages+=("$line")
done < "$list"

missing=()
for p in "${packages[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

if [[ "$(id -u)" -ne 0 ]]; then
  echo "phonerun: missing Debian packages; install them as root with:" >&2
  echo "apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  exit 1
fi

echo "phonerun: installing ${#missing[@]} missing package(s): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update < /dev/null
apt-get install -y --no-install-recommends "${missing[@]}" < /dev/null
