#!/usr/bin/env bash
# The launcher the run command leaves: a desktop entry in the user's applications folder
# that starts the installed program, and its icon. Argument: the source folder.
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
unset XDG_DATA_HOME
# A program folder whose name needs quoting and escaping in the entry.
folder="$work/Le mie \$figurine \"1970\""
mkdir -p "$HOME" "$folder"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$root/scripts/install-launcher.sh" "$folder" >/dev/null
entry="$HOME/.local/share/applications/albumero.desktop"
icon="$HOME/.local/share/icons/hicolor/scalable/apps/albumero.svg"
[ -f "$entry" ] || fail "no desktop entry"
[ -s "$icon" ] || fail "no icon"
grep -q '<svg' "$icon" || fail "the icon is not an SVG picture"
grep -qx 'Type=Application' "$entry" || fail "not an application entry"
grep -qx 'Name=Albumero' "$entry" || fail "no name"
grep -qx 'Icon=albumero' "$entry" || fail "no icon named"

# Exec read back as the desktop does: the value's escapes first, then the quoted argument's.
exec_value="$(sed -n 's/^Exec=//p' "$entry")"
value="$(printf '%s' "$exec_value" | sed -e 's/\\\\/\\/g')"
[[ "$value" == \"*\" ]] || fail "Exec is not one quoted argument: $exec_value"
value="${value:1:${#value}-2}"
argument="$(printf '%s' "$value" | sed -e 's/\\\(.\)/\1/g')"
[ "$argument" = "$folder/albumero" ] || fail "Exec starts '$argument', not '$folder/albumero'"

if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
fi

# Installing again replaces the entry (the program may have moved).
other="$work/Albumero"
mkdir -p "$other"
"$root/scripts/install-launcher.sh" "$other" >/dev/null
grep -qx "Exec=\"$other/albumero\"" "$entry" || fail "the entry was not replaced"
echo "PASS"
