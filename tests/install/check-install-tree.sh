#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree the package ships: both programs
# run, the desktop entry and the AppStream metainfo validate, every icon size is there with the
# right dimensions, both manual pages are there, and the documentation as Debian wants it.
#   check-install-tree.sh BUILD-DIR CMAKE
set -euo pipefail
build=$1 cmake=$2
sizes=(16 24 32 48 64 128 256)   # what desktops ask for, from menus to software centres

prefix=$(mktemp -d "${TMPDIR:-/tmp}/torvek-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

source "$(dirname "$0")/check.sh"

# The width and height stored in a PNG's header, in decimal.
png_size() {
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
    local hex
    hex=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
    echo "$((16#${hex:0:8}))x$((16#${hex:8:8}))"
}
icon_has_size() { [ "$(png_size "$1")" = "$2x$2" ]; }

manual_page_names() {   # the page is gzip-compressed roff titled with its program's name
    gzip -t "$1" && zcat "$1" | grep -qi "^\.TH $2 1 "
}

entries=("$prefix"/share/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || { echo "FAIL  expected one desktop entry: ${entries[*]}"; exit 1; }
desktop=${entries[0]}
app_id=$(basename "$desktop" .desktop)
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
doc=$prefix/share/doc/torvek

check "torvek is installed and executable" test -x "$prefix/bin/torvek"

# The installed client's command line, with no display at all and the settings files in
# $prefix/.user and $prefix/.system only: STATUS, then what standard output and standard error
# must match (extended regular expressions over the whole text, lines joined by blanks; ^$: empty).
user_conf=$prefix/.user/torvek/torvek.conf
with_env=()
answers() {   # answers STATUS OUT-REGEX ERR-REGEX ARGS...
    local want=$1 out=$2 err=$3 status=0; shift 3
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$prefix/.user" \
        XDG_CONFIG_DIRS="$prefix/.system" "${with_env[@]}" timeout "${limit:-30}" \
        "$prefix/bin/torvek" "$@" >"$prefix/.stdout" 2>"$prefix/.stderr" </dev/null || status=$?
    echo "status $status; stdout:"; cat "$prefix/.stdout"; echo "stderr:"; cat "$prefix/.stderr"
    local printed errors
    printed=$(tr '\n' ' ' <"$prefix/.stdout") errors=$(tr '\n' ' ' <"$prefix/.stderr")
    [ "$status" -eq "$want" ] && [[ $printed =~ $out ]] && [[ $errors =~ $err ]]
}
check "torvek --version prints its name and version" \
    answers 0 '^torvek [0-9]+\.[0-9]+\.[0-9]+ $' '^$' --version
check "torvek --help prints the usage and the built-in address" \
    answers 0 'Usage: torvek \[--host HOST\] \[--port PORT\].*--host HOST.*\(default .+\).*--port PORT.*\(default [0-9]+\)' '^$' --help
check "torvek with an unknown option says what and ends with status 2" \
    answers 2 '^$' "^torvek: Unknown option 'bogus'\. Try torvek --help\. \$" --bogus
check "torvek without a display says so and ends with status 1" \
    answers 1 '^$' '^torvek: no display: neither DISPLAY nor WAYLAND_DISPLAY is set' --port 50290
# The same with display variables naming displays that are not there: the answer comes within
# 5 seconds, before Qt is asked.
answers_in() {   # answers_in "VAR=VALUE..." STATUS OUT-REGEX ERR-REGEX ARGS...
    local -a with_env
    read -ra with_env <<<"$1"
    local limit=5
    shift
    answers "$@"
}
absent=93   # an X display number nobody uses here
while [ -e "/tmp/.X11-unix/X$absent" ]; do absent=$((absent + 1)); done
mkdir -m 700 "$prefix/runtime"
check "torvek with DISPLAY=:$absent, where no X server is, names it and ends with status 1" \
    answers_in "DISPLAY=:$absent" 1 '^$' "^torvek: cannot open the display :$absent \$" --port 50290
check "torvek with a Wayland display that is not there names it and ends with status 1" \
    answers_in "XDG_RUNTIME_DIR=$prefix/runtime WAYLAND_DISPLAY=torvek-gone" \
    1 '^$' '^torvek: cannot open the display torvek-gone $' --port 50290
check "torvek with neither display there names both and ends with status 1" \
    answers_in "XDG_RUNTIME_DIR=$prefix/runtime WAYLAND_DISPLAY=torvek-gone DISPLAY=:$absent" \
    1 '^$' "^torvek: cannot open the display torvek-gone or :$absent \$" --port 50290
check "torvek with QT_QPA_PLATFORM=xcb and no X server names the display" \
    answers_in "QT_QPA_PLATFORM=xcb DISPLAY=:$absent" 1 '^$' "^torvek: cannot open the display :$absent \$"
check "torvek --help names the settings files" \
    answers 0 'XDG_CONFIG_HOME/torvek/torvek.conf.*XDG_CONFIG_DIRS' '^$' --help
# The settings files, read before the missing display is reported.
example=$prefix/share/doc/torvek/examples/torvek.conf
check "the example settings file is installed" test -f "$example"
mkdir -p "$(dirname "$user_conf")"
cp "$example" "$user_conf"
check "the example settings file reads without a complaint" \
    answers 1 '^$' '^torvek: no display: ' --port 50290
printf 'host = board\nport = 0\n' >"$user_conf"
check "a bad value in the settings file names its line and ends with status 2" \
    answers 2 '^$' "^torvek: $user_conf, line 2: port wants a port number from 1 to 65535, not \"0\" \$"
rm "$user_conf" && mkdir "$user_conf"
check "a folder in the settings file's place ends with status 2" \
    answers 2 '^$' "^torvek: $user_conf: cannot be read: it is a folder \$"
check "torvek-boardsim is installed and runs" "$prefix/bin/torvek-boardsim" --help
check "torvek-boardsim --version prints its name and version" \
    test "$("$prefix/bin/torvek-boardsim" --version)" = "$("$prefix/bin/torvek" --version | sed 's/^torvek/torvek-boardsim/')"
check "the desktop entry validates" desktop-file-validate "$desktop"
check "the desktop entry starts torvek" grep -qx 'Exec=torvek' "$desktop"
check "the desktop entry names the installed icon" grep -qx "Icon=$app_id" "$desktop"
check "the desktop entry has a German name" grep -q '^Name\[de\]=' "$desktop"
check "the AppStream metainfo validates" appstreamcli validate --no-net "$metainfo"
check "the metainfo launches the desktop entry" grep -q "<launchable type=\"desktop-id\">$app_id.desktop<" "$metainfo"
check "the metainfo refers to a screenshot" grep -q '<screenshot type="default">' "$metainfo"
check "the metainfo names the project's licence" grep -q '<project_license>[^<]' "$metainfo"
check "the metainfo names the developer" grep -q '<developer id="[^"]' "$metainfo"
for size in "${sizes[@]}"; do
    check "icon ${size}x${size}" icon_has_size "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png" "$size"
done
for page in torvek torvek-boardsim; do
    check "manual page $page(1)" manual_page_names "$prefix/share/man/man1/$page.1.gz" "$page"
done

# The copyright file in Debian's machine-readable format, with the licence's text.
copyright_is_machine_readable() {
    head -n 1 "$1" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
        grep -q '^License: [^ ]' "$1" && grep -q '^ Permission is hereby granted' "$1"
}
# The changelog's newest entry is the version the programs name.
changelog_names_the_version() {
    gzip -t "$1" &&
        [ "$(zcat "$1" | dpkg-parsechangelog -l - -S Version)" = "$("$prefix/bin/torvek" --version | cut -d' ' -f2)" ]
}
# The README, compressed, links no screenshot the package leaves out.
readme_links_no_local_picture() { gzip -t "$1" && ! zcat "$1" | grep -q '](docs/'; }
check "the copyright file is machine-readable" copyright_is_machine_readable "$doc/copyright"
check "the changelog's newest entry is the program's version" changelog_names_the_version "$doc/changelog.gz"
check "the README is compressed and links no missing screenshot" readme_links_no_local_picture "$doc/README.md.gz"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
