#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks what it installs and declares:
#   - the stripped executable, the desktop entry and the icon set in the hicolor theme, and
#     nothing outside /usr (in particular not the per-user link handler of `cmake --install`);
#   - the desktop entry: valid, handler of velm:// links, Exec running the packaged program
#     with the link, an icon that the package holds, the window's class as StartupWMClass;
#   - the AppStream metainfo: valid (appstreamcli), naming that desktop entry and the velm scheme;
#   - the control fields: name, version, and a dependency on the package of every library
#     the executable links, plus the media plugins and xdg-utils it needs at run time.
#
#   packaging/check-package.sh BUILD_DIR VERSION
#   packaging/check-package.sh --entries   (the desktop-entry check against broken entries)
set -euo pipefail

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The value of KEY in the [Desktop Entry] group of FILE.
entry_value() {
  awk -v key="$2" '
    /^\[/ { in_group = ($0 == "[Desktop Entry]") }
    in_group && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$1"
}

# Prints what is wrong with desktop entry FILE for a package whose root is ROOT; silent when
# nothing is.
entry_problems() {
  local file=$1 root=$2
  if command -v desktop-file-validate >/dev/null; then
    local report
    report=$(desktop-file-validate "$file" 2>&1) || echo "desktop-file-validate: $report"
  fi
  [[ $(entry_value "$file" Type) == Application ]] || echo "Type is not Application"
  [[ ";$(entry_value "$file" MimeType)" == *";x-scheme-handler/velm;"* ]] ||
    echo "MimeType does not list x-scheme-handler/velm;"
  local exec program
  exec=$(entry_value "$file" Exec)
  program=${exec%% *}
  [[ $program == /* && -x $root$program && ! -d $root$program ]] ||
    echo "Exec does not start the packaged program: '$exec'"
  [[ " $exec " == *" %u "* || " $exec " == *" %U "* ]] || echo "Exec does not pass the link (%u): '$exec'"
  local icon
  icon=$(entry_value "$file" Icon)
  compgen -G "$root/usr/share/icons/hicolor/*/apps/$icon.png" >/dev/null ||
    echo "Icon '$icon' is not in the package's hicolor icons"
}

# The check must reject each of these entries (a fault in it would let a broken package pass).
check_entries() {
  local dir
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' RETURN
  mkdir -p "$dir/usr/bin" "$dir/usr/share/icons/hicolor/32x32/apps"
  printf '#!/bin/sh\n' >"$dir/usr/bin/velmora" && chmod +x "$dir/usr/bin/velmora"
  : >"$dir/usr/share/icons/hicolor/32x32/apps/velmora.png"
  local good='[Desktop Entry]\nType=Application\nName=velmora\nExec=/usr/bin/velmora %%u\nIcon=velmora\nMimeType=x-scheme-handler/velm;\n'
  # shellcheck disable=SC2059
  printf "$good" >"$dir/good.desktop"
  local problems
  problems=$(entry_problems "$dir/good.desktop" "$dir")
  [[ -z $problems ]] || fail "a sound entry is rejected: $problems"
  local -a broken=(
    "no scheme handler|s/^MimeType=.*/MimeType=text\/html;/"
    "another scheme only|s/^MimeType=.*/MimeType=x-scheme-handler\/velmx;/"
    "link not passed|s/ %u$//"
    "program outside the package|s|^Exec=/usr/bin/velmora|Exec=/opt/velmora/velmora|"
    "relative program|s|^Exec=/usr/bin/velmora|Exec=velmora|"
    "icon not packaged|s/^Icon=.*/Icon=net.velmora.papp/"
    "not an application|s/^Type=.*/Type=Link/"
    "entry in another group|s/^\[Desktop Entry\]/[Desktop Action open]/"
  )
  local case name edit
  for case in "${broken[@]}"; do
    name=${case%%|*} edit=${case#*|}
    sed "$edit" "$dir/good.desktop" >"$dir/broken.desktop"
    problems=$(entry_problems "$dir/broken.desktop" "$dir")
    if [[ -z $problems ]]; then fail "entry with $name passes"; else echo "ok: entry with $name rejected"; fi
  done
}

check_package() {
  local build version=$2 work
  build=$(cd "$1" && pwd)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log" >&2
    fail "cpack -G DEB failed"
    return
  }
  local deb
  deb=$(compgen -G "$work/out/*.deb" | head -1) || true
  [[ -n $deb ]] || { fail "cpack made no .deb"; return; }
  echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"

  dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
  local path
  for path in /usr/bin/velmora /usr/lib/velmora/velmora_web_process.so /usr/share/applications/net.velmora.papp.desktop \
    /usr/share/metainfo/net.velmora.papp.metainfo.xml \
    /usr/share/icons/hicolor/{32x32,128x128,128x128@2,256x256}/apps/velmora.png; do
    grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
  done
  local outside
  outside=$(grep -v -e '^/$' -e '^/usr/' "$work/contents" || true)
  [[ -z $outside ]] || fail "files outside /usr:" $outside
  grep -q -- '-velm\.desktop$' "$work/contents" && fail "the package carries the per-user link handler"

  dpkg-deb -x "$deb" "$work/root"
  local root=$work/root
  [[ -x $root/usr/bin/velmora ]] || fail "/usr/bin/velmora is not executable"
  if readelf -S "$root/usr/bin/velmora" | grep -q '\.debug_info'; then fail "/usr/bin/velmora is not stripped"; fi
  local size pixels
  for size in 32x32:32 128x128:128 128x128@2:256 256x256:256; do
    pixels=$(file -b "$root/usr/share/icons/hicolor/${size%%:*}/apps/velmora.png" | grep -o '[0-9]* x [0-9]*' || true)
    [[ $pixels == "${size#*:} x ${size#*:}" ]] || fail "icon ${size%%:*} is '$pixels', not ${size#*:} pixels square"
  done

  local problems
  problems=$(entry_problems "$root/usr/share/applications/net.velmora.papp.desktop" "$root")
  [[ -z $problems ]] || fail "desktop entry: $problems"
  # Docks match the window (X11 class, Wayland app_id: the program's name) to this entry.
  [[ $(entry_value "$root/usr/share/applications/net.velmora.papp.desktop" StartupWMClass) == net.velmora.papp ]] ||
    fail "desktop entry: StartupWMClass is not the entry's id net.velmora.papp"

  local metainfo=$root/usr/share/metainfo/net.velmora.papp.metainfo.xml report
  if ! report=$(appstreamcli validate --no-net --explain "$metainfo" 2>&1); then
    fail "metainfo: appstreamcli validate: $report"
  fi
  grep -qF '<launchable type="desktop-id">net.velmora.papp.desktop</launchable>' "$metainfo" ||
    fail "metainfo does not launch the packaged desktop entry"
  grep -qF '<mediatype>x-scheme-handler/velm</mediatype>' "$metainfo" || fail "metainfo does not provide the velm scheme"
  grep -qF "<release version=\"$version\"" "$metainfo" || fail "metainfo names no release $version"

  [[ $(dpkg-deb -f "$deb" Package) == velmora ]] || fail "Package is not velmora"
  [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "Version is not $version"
  local depends
  dpkg-deb -f "$deb" Depends | tee "$work/depends" | sed 's/^/Depends: /'
  # Every package named in Depends, alternatives included, without version constraints.
  depends=$(tr ',|' '\n\n' <"$work/depends" | sed 's/(.*//; s/[[:space:]]//g; s/:any$//')
  local library file owner needed=0
  for library in $(readelf -d "$root/usr/bin/velmora" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    needed=$((needed + 1))
    file=$(ldconfig -p | awk -v lib="$library" '$1 == lib && /x86-64/ && !found {print $NF; found = 1}')
    [[ -n $file ]] || { fail "linked library $library not found on this machine"; continue; }
    owner=$(dpkg -S "$(realpath "$file")" 2>/dev/null | sed -n '1s/:.*//p') || true
    [[ -n $owner ]] || owner=$(dpkg -S "$file" 2>/dev/null | sed -n '1s/:.*//p') || true
    [[ -n $owner ]] || { fail "no Debian package owns $file ($library)"; continue; }
    grep -qxF "$owner" <<<"$depends" || fail "Depends lacks $owner (for $library)"
  done
  ((needed > 0)) || fail "the executable links no library: not the program that was built?"
  for owner in gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav xdg-utils; do
    grep -qxF "$owner" <<<"$depends" || fail "Depends lacks $owner"
  done
}

if [[ ${1-} == --entries ]]; then
  check_entries
elif (($# == 2)); then
  check_entries
  check_package "$1" "$2"
else
  echo "usage: $0 BUILD_DIR VERSION | --entries" >&2
  exit 2
fi
if ((failures)); then
  echo "$failures problem(s)" >&2
  exit 1
fi
echo "package checks passed"
