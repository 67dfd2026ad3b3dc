#!/usr/bin/env bash
# Installs what is missing, builds the program and its command-line companion (tests and
# benchmarks are the test command's), installs them into their own folder with a launcher in
# the desktop's applications menu, and starts the program.
#
# The program folder (default ~/Albumero, or the first argument) holds the program, the
# settings file with the password, the archives, photos, attachments, the export and the
# help document. A rebuild replaces only the program and its help document: the settings
# file is copied only when missing, and the collector's files are never touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$HOME/Albumero}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" albumero albumero-tool

mkdir -p "$folder"
# The program and its command-line companion, albumero-tool, which finds the archives by
# name in the folder it is installed in.
for program in albumero albumero-tool; do
    install -m 755 "$root/build/src/$program" "$folder/$program.new"
    mv -f "$folder/$program.new" "$folder/$program"
done
# The help document is written by the build from the help topics; it goes with the program.
install -m 644 "$root/build/src/Guida.pdf" "$folder/Guida.pdf.new"
mv -f "$folder/Guida.pdf.new" "$folder/Guida.pdf"
for f in "$root"/resources/install/*; do
    name="$(basename "$f")"
    [ -e "$folder/$name" ] || install -m 644 "$f" "$folder/$name"
done

"$root/scripts/install-launcher.sh" "$folder"

echo "Albumero: $folder"
exec "$folder/albumero"
