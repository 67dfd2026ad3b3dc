#!/usr/bin/env bash
# Installs what is missing, builds, installs the program into its own folder and starts it.
#
# The program folder (default ~/Albumero, or the first argument) holds the program, the
# settings file with the password, the archives, photos, attachments and the export. A
# rebuild replaces only the program: the settings file is copied only when missing, and
# the collector's files are never touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$HOME/Albumero}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

mkdir -p "$folder"
install -m 755 "$root/build/src/albumero" "$folder/albumero.new"
mv -f "$folder/albumero.new" "$folder/albumero"
for f in "$root"/resources/install/*; do
    name="$(basename "$f")"
    [ -e "$folder/$name" ] || install -m 644 "$f" "$folder/$name"
done

echo "Albumero: $folder"
exec "$folder/albumero"
