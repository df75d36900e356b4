# Sourced by the install checks. check DESCRIPTION COMMAND...: runs the command and says "ok" or
# "FAIL" with the description; a failure shows the command's output and counts in `failures`.
# With show_output=1 the output is shown after every check.
failures=0
check() {
    local what=$1 out
    shift
    out=$(mktemp "${TMPDIR:-/tmp}/torvek-check.XXXXXX")
    if "$@" >"$out" 2>&1; then
        echo "ok    $what"
        if [ "${show_output:-0}" = 1 ]; then sed 's/^/      /' "$out"; fi
    else
        echo "FAIL  $what"
        sed 's/^/      /' "$out"
        failures=$((failures + 1))
    fi
    rm -f "$out"
}
