#!/usr/bin/env bash
# Checks what the calculator installs and what its .deb carries.
#   check-package.sh install CMAKE BUILD_DIR   installs BUILD_DIR into a temporary prefix
#   check-package.sh deb CPACK BUILD_DIR       builds the .deb from BUILD_DIR's CPack config
# Both check the same files; the validators run on the installed tree.
set -euo pipefail

mode=$1 tool=$2 build=$3
id=io.github.complexcalc.ComplexCalculator

# Every file the program ships, relative to the prefix; nothing else may be installed.
expected=(
  bin/complex-calculator
  "share/applications/$id.desktop"
  "share/icons/hicolor/128x128/apps/$id.png"
  "share/icons/hicolor/64x64/apps/$id.png"
  "share/icons/hicolor/scalable/apps/$id.svg"
  "share/metainfo/$id.metainfo.xml"
)

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d "${TMPDIR:-/tmp}/calc-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Compares a sorted list of files with the expected one and reports the difference.
check_file_list() {
  local what=$1 actual=$2
  local want
  want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
  if [ "$actual" != "$want" ]; then
    fail "$what does not hold exactly the expected files:"
    diff <(echo "$want") <(echo "$actual") | sed 's/^/  /' >&2 || true
  fi
}

check_installed_tree() {
  local prefix=$1
  check_file_list "the installed tree" \
    "$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)"

  local bin=$prefix/bin/complex-calculator
  [ -x "$bin" ] || fail "$bin is not executable"
  [ "$(head -c 4 "$bin" | od -An -c | tr -d ' ')" = '177ELF' ] || fail "$bin is not an ELF file"

  local desktop=$prefix/share/applications/$id.desktop
  grep -qx 'Name\[ru\]=Калькулятор комплексных чисел' "$desktop" || fail "no Russian Name in $desktop"
  grep -q '^Comment\[ru\]=.' "$desktop" || fail "no Russian Comment in $desktop"
  grep -qx 'Categories=Qt;Utility;Calculator;' "$desktop" || fail "wrong Categories in $desktop"
  grep -qx "Icon=$id" "$desktop" || fail "Icon in $desktop is not $id"
  grep -qx 'Exec=complex-calculator' "$desktop" || fail "Exec in $desktop is not the installed program"

  local metainfo=$prefix/share/metainfo/$id.metainfo.xml
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
  grep -q '<binary>complex-calculator</binary>' "$metainfo" || fail "the metainfo does not provide the binary"
  grep -q '<name xml:lang="ru">Калькулятор комплексных чисел</name>' "$metainfo" ||
    fail "no Russian name in the metainfo"

  local png size
  for size in 64 128; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    # Width and height are the two big-endian words at bytes 16..23 of the IHDR chunk.
    [ "$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //;s/ $//')" = "0 0 0 $size 0 0 0 $size" ] ||
      fail "$png is not ${size}x${size}"
  done
  grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is not an SVG"

  # Any output of desktop-file-validate is a warning or an error: both fail.
  local out
  if ! command -v desktop-file-validate >/dev/null; then
    fail "desktop-file-validate is missing (Debian desktop-file-utils)"
  elif ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
    fail "desktop-file-validate: $out"
  fi
  # Errors and warnings fail appstreamcli; infos and pedantic notes do not. --no-net
  # keeps it from fetching URLs, which fails offline.
  if ! command -v appstreamcli >/dev/null; then
    fail "appstreamcli is missing (Debian appstream)"
  else
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
    # The tree check also finds the desktop entry and the icons the metainfo refers to.
    appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"
  fi
}

case $mode in
  install)
    "$tool" --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
      { cat "$work/install.log" >&2; fail "cmake --install"; exit 1; }
    check_installed_tree "$work/prefix"
    ;;
  deb)
    "$tool" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
      { cat "$work/cpack.log" >&2; fail "cpack"; exit 1; }
    debs=("$work"/out/*.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
      fail "cpack made no single .deb"
      exit 1
    fi
    deb=${debs[0]}
    echo "built $(basename "$deb")"
    dpkg-deb -c "$deb"
    dpkg-deb -f "$deb"
    # Entries are "./usr/bin/…"; directories end in "/" and are left out.
    check_file_list "the .deb" \
      "$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./usr/||' | LC_ALL=C sort)"
    [ "$(dpkg-deb -f "$deb" Package)" = complex-calculator ] || fail "wrong package name"
    [ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "the section is not utils"
    # Package names of Depends, without their version constraints.
    depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n' | sed 's/(.*)//; s/[[:space:]]//g')
    for p in libqt6widgets6 qt6-qpa-plugins; do
      grep -qx "$p" <<<"$depends" || fail "Depends does not name $p"
    done
    # The unpacked package is an installed tree like any other, so it gets the same checks.
    dpkg-deb -x "$deb" "$work/unpacked"
    check_installed_tree "$work/unpacked/usr"
    ;;
  *)
    echo "usage: $0 install|deb TOOL BUILD_DIR" >&2
    exit 2
    ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed ($mode)"
