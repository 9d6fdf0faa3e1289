#!/usr/bin/env bash
# Builds the Debian package envelope-printer_<version>_<arch>.deb from a build
# folder whose two programs are built (`make package` builds them first): the
# build is installed, stripped, below /usr in a staging folder, and packed
# with dpkg-deb. Nothing is compiled here.
#   scripts/build-deb.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
output=$(mkdir -p "${2:-$build}" && cd "${2:-$build}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
maintainer=${DEB_MAINTAINER:-"The envelope-printer developers <envelope-printer@example.com>"}

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION)
homepage=$(cache_value QEL_HOMEPAGE)
arch=$(dpkg --print-architecture)
for program in envelope-printer envelope-maintenance; do
  if [ ! -x "$build/app/$program" ]; then
    echo "$build/app/$program 还没有构建：请先运行 make build。" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root

# The staged install rewrites the build folder's install_manifest.txt: keep
# the one of a real `make install`, which `make uninstall` reads.
manifest=$build/install_manifest.txt
[ -e "$manifest" ] && cp -p "$manifest" "$work/manifest.saved"
DESTDIR=$root cmake --install "$build" --prefix /usr --strip >/dev/null
if [ -e "$work/manifest.saved" ]; then mv "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi

# Debian's documentation: compressed manual pages and a changelog.
doc=$root/usr/share/doc/envelope-printer
gzip -9n "$root"/usr/share/man/man1/*.1
release_date=$(sed -n 's/.*<release version="[^"]*" date="\([^"]*\)".*/\1/p' \
  "$root"/usr/share/metainfo/*.metainfo.xml | head -1)
cat > "$doc/changelog" <<CHANGELOG
envelope-printer ($version) stable; urgency=medium

  * Release $version.

 -- $maintainer  $(LC_ALL=C date -u -R -d "$release_date")
CHANGELOG
gzip -9n "$doc/changelog"

# Files readable by all, programs and folders also executable; owned by
# root (dpkg-deb --root-owner-group).
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root"/usr/lib/envelope-printer/envelope-printer \
           "$root"/usr/lib/envelope-printer/envelope-maintenance

# Depends: the libraries the programs and their PDF module are linked with
# (dpkg-shlibdeps), and
# what they load while running: libcups, libgsf, libxlsxwriter and libpq at
# their first use (see OnDemandLibrary), Qt's database drivers, its Chinese
# dialog texts and a Chinese serif font for printing.
mkdir -p "$work/shlibs/debian"
printf 'Source: envelope-printer\n\nPackage: envelope-printer\nArchitecture: any\n' \
  > "$work/shlibs/debian/control"
linked=$(cd "$work/shlibs" && dpkg-shlibdeps -O \
  "$root"/usr/lib/envelope-printer/envelope-printer \
  "$root"/usr/lib/envelope-printer/envelope-maintenance \
  "$root"/usr/lib/envelope-printer/envelope-pdf-pages.so 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
package_of() { # the package that holds a library on this machine
  dpkg -S "$1" 2>/dev/null | grep -v -- '-dev:' | head -1 | cut -d: -f1
}
loaded=()
for library in libcups.so.2 libgsf-1.so.114 libxlsxwriter.so.4 libpq.so.5; do
  package=$(package_of "*/$library")
  if [ -z "$package" ]; then
    echo "$library is not installed here: cannot name the package that holds it." >&2
    exit 1
  fi
  loaded+=("$package")
done
depends="$linked, $(IFS=,; echo "${loaded[*]}" | sed 's/,/, /g')"
depends+=", libqt6sql6-sqlite, libqt6sql6-psql, qt6-translations-l10n"
depends+=", fonts-noto-cjk | fonts-arphic-uming"

mkdir -p "$root/DEBIAN"
cat > "$root/DEBIAN/control" <<CONTROL
Package: envelope-printer
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --apparent-size "$root/usr" | cut -f1)
Depends: $depends
Recommends: fcitx5-frontend-qt6 | ibus, qt6-wayland, fonts-arphic-ukai
Suggests: postgresql-client
Section: misc
Priority: optional
Homepage: $homepage
Description: fill in and print Chinese postal envelopes (信封打印)
 An office fills in and prints Chinese postal envelopes (B6, C4, C5, C6, DL,
 ZL) on an ordinary printer. The recipient is found by Chinese characters or
 pinyin initials, and the texts and postal-code digits print at millimetre
 positions tuned for each envelope type.
 .
 It keeps an address book, sender profiles and a history of envelopes, prints
 in batches, exports lists to spreadsheets, and works on one desk's own file
 or on a PostgreSQL database shared by several desks. The interface is
 Chinese.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb=$output/envelope-printer_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
