#!/bin/bash
# A user's silent run onto her exFAT stick (a real exFAT file system through
# FUSE on a loop device): names that differ only in case never share a copy,
# a link and a name the stick cannot hold are failed copies in plain words,
# a set-user-ID program is backed up without the bit, and a file renamed by
# its case alone takes its old copy's place. Needs root to mount the stick.
# $1 = the folder that holds the built programs.
set -u
source "$(dirname "$0")/lib/program_folder.bash"
skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root to mount an exFAT image"
[ -w /dev/fuse ] || skip "no /dev/fuse"
for tool in mkfs.exfat mount.exfat-fuse losetup setpriv; do
    command -v $tool >/dev/null || skip "no $tool (exfatprogs, exfat-fuse)"
done
user=4242
stick="$work/stick"
mkdir -p "$stick"
truncate -s 32M "$work/stick.img"
mkfs.exfat "$work/stick.img" >/dev/null || fail "mkfs.exfat"
device=$(losetup -f --show "$work/stick.img") || skip "no free loop device"
trap 'umount "$stick" 2>/dev/null; losetup -d "$device"; rm -rf "$work"' EXIT
mount.exfat-fuse -o uid=$user,gid=$user "$device" "$stick" >/dev/null 2>&1 || skip "mount.exfat-fuse failed"

printf 'upper\n' > "$tree/Case.txt"
printf 'lower\n' > "$tree/case.txt"
printf 'first\n' > "$tree/Report.txt"
printf '#!/bin/sh\n' > "$tree/tool"
ln -s Case.txt "$tree/link"
printf 'q\n' > "$tree/what?"
list_tree
silent_settings "$stick/Backup" 0 1 IgnoreFailedFileCopies=1
chown -R $user:$user "$work"
chmod 4755 "$tree/tool"
chmod 755 "$work"
as_user() { setpriv --reuid=$user --regid=$user --clear-groups env HOME="$work" QT_QPA_PLATFORM=offscreen "$@"; }

as_user timeout 60 "$prog/corvex"
rc=$?
[ $rc -eq 1 ] || fail "corvex ended with status $rc, expected 1 for the failed copies (124 = did not end by itself)"
kept="$stick/Backup$tree"
log="$prog/corvex.log"
ls "$kept" | grep -qix 'case.txt' || fail "neither Case.txt nor case.txt was copied"
[ "$(ls "$kept" | grep -ic '^case.txt$')" -eq 1 ] || fail "two entries for one folded name"
grep -qF "the destination does not tell the names of '" "$log" || fail "no log line names both originals"
grep -qF "Cant copy file '$tree/link' - the destination cannot hold symbolic links" "$log" || fail "link: $(grep link "$log")"
grep -qF "Cant copy file '$tree/what?' - the destination does not accept the name 'what?'" "$log" || fail "name"
cmp -s "$tree/tool" "$kept/tool" || fail "the set-user-ID program was not backed up"
grep -qF "The destination $stick/Backup/ cannot keep set-user-ID, set-group-ID and sticky bits" "$log" ||
    fail "no line says what the stick could not keep"
grep -qF " with 3 errors" "$prog/events.log" || fail "events.log: $(cat "$prog/events.log")"
stored=$(ls "$kept" | grep -ix 'case.txt')
cmp -s "$tree/$stored" "$kept/$stored" || fail "the copy $stored holds another file's bytes"

# Renamed by its case alone: the next run's copy takes the old one's place.
mv "$tree/Report.txt" "$tree/report.txt"
printf 'second\n' > "$tree/report.txt"
chown $user:$user "$tree/report.txt"
as_user timeout 60 "$prog/corvex"
[ "$(ls "$kept" | grep -i '^report.txt$')" = "report.txt" ] || fail "the copy kept its old spelling: $(ls "$kept")"
cmp -s "$tree/report.txt" "$kept/report.txt" || fail "report.txt's copy is not its own"
echo "usb stick: ok"
