#!/usr/bin/env bash
# Checks what the calculator installs and what its .deb carries.
#   check-package.sh install CMAKE BUILD_DIR   installs BUILD_DIR into a temporary prefix
#   check-package.sh deb CPACK BUILD_DIR       builds the .deb from BUILD_DIR's CPack config
#   check-package.sh lint DEB                  only Debian's checks of a built .deb
# Both check the same files; the validators run on the installed tree, and the .deb
# must pass lintian without a single tag and carry a hardened program.
set -euo pipefail

mode=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
id=io.github.complexcalc.complexcalculator

# Every file the program ships, relative to the prefix; nothing else may be installed.
expected=(
  bin/complex-calculator
  "share/applications/$id.desktop"
  "share/icons/hicolor/128x128/apps/$id.png"
  "share/icons/hicolor/64x64/apps/$id.png"
  "share/icons/hicolor/scalable/apps/$id.svg"
  "share/metainfo/$id.metainfo.xml"
  share/doc/complex-calculator/changelog.gz
  share/doc/complex-calculator/copyright
  share/man/man1/complex-calculator.1.gz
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
  # Errors and warnings fail appstreamcli; infos and pedantic notes only print a
  # line each, which fails here too. --no-net keeps it from fetching URLs, which
  # fails offline.
  if ! command -v appstreamcli >/dev/null; then
    fail "appstreamcli is missing (Debian appstream)"
  else
    if ! out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || grep -q '^[EWIP]: ' <<<"$out"; then
      fail "appstreamcli validate --pedantic: $out"
    fi
    # The tree check also finds the desktop entry and the icons the metainfo refers to.
    appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"
  fi

  check_documentation "$prefix"
}

# Both compressed files as gzip -9n writes them: no file name, no time stamp (bytes
# 3..7 zero), maximum compression (byte 8 is 2), so every build gives the same bytes.
check_gzip_header() {
  local file=$1
  [ "$(od -An -tu1 -N9 "$file" | tr -s ' ' | sed 's/^ //;s/ $//')" = "31 139 8 0 0 0 0 0 2" ] ||
    fail "$file is not compressed as gzip -9n would"
}

check_documentation() {
  local prefix=$1 doc=$1/share/doc/complex-calculator
  local man=$prefix/share/man/man1/complex-calculator.1.gz
  check_gzip_header "$doc/changelog.gz"
  check_gzip_header "$man"

  # The manual page formats without a single warning of groff's.
  local out
  if ! out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$man" 2>&1 >/dev/null) || [ -n "$out" ]; then
    fail "man --warnings: $out"
  fi
  zcat "$man" | grep -q '^\.SH EXIT STATUS' || fail "the manual page has no EXIT STATUS section"

  # The changelog parses and names the program's version.
  local version
  if ! version=$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version 2>&1); then
    fail "dpkg-parsechangelog: $version"
  elif [ -n "${package_version:-}" ] && [ "$version" != "$package_version" ]; then
    fail "the changelog's version $version is not the package's $package_version"
  fi

  # Machine-readable copyright whose Expat text is the project's LICENSE, word for word.
  local copyright=$doc/copyright
  head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$copyright is not in the machine-readable format"
  local expat licence
  # The stand-alone License paragraph: the one whose first line names Expat.
  expat=$(awk 'on && !/^ / {exit} on {sub(/^ /, ""); if ($0 == ".") $0 = ""; print}
               prev == "" && /^License: Expat$/ {on = 1} {prev = $0}' "$copyright")
  licence=$(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE")
  [ -n "$expat" ] && [ "$expat" = "$licence" ] || fail "the Expat licence in $copyright is not the text of LICENSE"
}

# Debian's own checks of the .deb: lintian with every tag shown, down to the pedantic
# ones, must name none; and the program must be built hardened, as Debian builds it.
lint_deb() {
  local deb=$1
  if ! command -v lintian >/dev/null; then
    fail "lintian is missing (Debian lintian)"
  else
    local tags
    # lintian says on standard error that it runs as root; only its tags count.
    tags=$(lintian --pedantic -E -I --no-tag-display-limit "$deb" 2>/dev/null) || true
    if grep -q '^[EWIPXO]: ' <<<"$tags"; then
      fail "lintian names tags on $(basename "$deb"):"
      sed 's/^/  /' <<<"$tags" >&2
    fi
  fi
  local unpacked
  unpacked=$(mktemp -d "$work/lint.XXXXXX")
  dpkg-deb -x "$deb" "$unpacked"
  local bin=$unpacked/usr/bin/complex-calculator dynamic symbols sections
  dynamic=$(readelf -dW "$bin")
  symbols=$(readelf -sW --dyn-syms "$bin")
  sections=$(readelf -SW "$bin")
  grep -Eq '\(FLAGS\) +BIND_NOW|\(BIND_NOW\)' <<<"$dynamic" || fail "the program is not linked with -z now (no BIND_NOW)"
  grep -Eq 'FLAGS_1.*Flags:.* NOW' <<<"$dynamic" || fail "FLAGS_1 of the program has no NOW"
  grep -Eq 'FLAGS_1.*Flags:.* PIE' <<<"$dynamic" || fail "the program is not position-independent (no PIE in FLAGS_1)"
  readelf -lW "$bin" | grep -q GNU_RELRO || fail "the program has no relro segment"
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "the program calls no __stack_chk_fail: no stack protector"
  grep -Eq '__[a-z_]+_chk@' <<<"$symbols" || fail "the program calls no fortified *_chk function"
  grep -q ' \.comment ' <<<"$sections" && fail "the program still carries a .comment section"
  return 0
}

package_version=""
case $mode in
  install)
    tool=$2 build=$3
    "$tool" --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
      { cat "$work/install.log" >&2; fail "cmake --install"; exit 1; }
    check_installed_tree "$work/prefix"
    ;;
  deb)
    tool=$2 build=$3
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
    package_version=$(dpkg-deb -f "$deb" Version)
    # Package names of Depends, without their version constraints.
    depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n' | sed 's/(.*)//; s/[[:space:]]//g')
    for p in libqt6widgets6 qt6-qpa-plugins; do
      grep -qx "$p" <<<"$depends" || fail "Depends does not name $p"
    done
    # The unpacked package is an installed tree like any other, so it gets the same checks.
    dpkg-deb -x "$deb" "$work/unpacked"
    check_installed_tree "$work/unpacked/usr"
    lint_deb "$deb"
    ;;
  lint)
    lint_deb "$2"
    ;;
  *)
    echo "usage: $0 install|deb TOOL BUILD_DIR | lint DEB" >&2
    exit 2
    ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed ($mode)"
