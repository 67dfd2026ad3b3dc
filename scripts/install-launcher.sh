#!/usr/bin/env bash
# Puts Albumero into the desktop's applications menu: a freedesktop desktop entry pointing
# at the installed program, and the program's icon. Argument: the program folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="$(cd "$1" && pwd)"
data="${XDG_DATA_HOME:-$HOME/.local/share}"

mkdir -p "$data/applications" "$data/icons/hicolor/scalable/apps"
install -m 644 "$root/resources/app/icona.svg" "$data/icons/hicolor/scalable/apps/albumero.svg"

# Inside the quoted Exec argument the desktop entry format escapes \ " ` and $ with a backslash
# (and the backslash itself once more, as every value's escapes are read first).
quoted="$(printf '%s' "$folder/albumero" | sed -e 's/[\\"`$]/\\\\&/g')"
entry="$data/applications/albumero.desktop"
cat > "$entry.new" <<ENTRY
[Desktop Entry]
Type=Application
Version=1.0
Name=Albumero
GenericName=Catalogo di figurine
Comment=Archivi di figurine e album da collezione
Exec="$quoted"
Path=$folder
Icon=albumero
Terminal=false
Categories=Office;
ENTRY
mv -f "$entry.new" "$entry"
# Menus that keep a cache see the new entry at once; without the tool they find it anyway.
command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database -q "$data/applications" || true
echo "Albumero: $entry"
