#!/bin/sh
# Velmora demo installer, offered by the stand-in service's update manifest.
# It installs nothing: it writes down how the client started it, so that tests see
# exactly what was started, and exits 0.
#
# Where: $VELMORA_INSTALLER_RECORD when set (the client starts the installer with its own
# environment, so a test sets this variable for the client), otherwise
# ${TMPDIR:-/tmp}/velmora-demo-installer.record.
# What: this script's path ($0), the working directory (physical, as `pwd -P` gives it),
# then each argument in order; every field ends with a NUL byte. The file is written
# beside its place and moved in whole, so a reader never sees half a record.
set -u
record=${VELMORA_INSTALLER_RECORD:-${TMPDIR:-/tmp}/velmora-demo-installer.record}
part=$record.$$.part
cwd=$(pwd -P) || exit 1
{
  printf '%s\0' "$0" "$cwd"
  for arg in "$@"; do
    printf '%s\0' "$arg"
  done
} >"$part" || exit 1
mv -f "$part" "$record" || exit 1
echo "velmora demo installer: recorded $# arguments in $record"
exit 0
