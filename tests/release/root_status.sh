#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The release-root command fails when a test inside the root fails: in a root of SUITE, a CTest
# project whose one test is a check that cannot pass makes scripts/test-release.sh end with a
# failed status; the same project with a check that passes makes it end with 0. Run after the
# suite itself has run there (the root is then cached).
# Usage: root_status.sh SUITE
set -euo pipefail
cd "$(dirname "$0")/../.."
suite=${1:?usage: root_status.sh SUITE}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
project() { # project CHECK: a CTest project in the root's /tmp whose only test runs CHECK
    echo "mkdir -p /tmp/broken && cd /tmp/broken && echo 'add_test(check $1)' >CTestTestfile.cmake && ctest --output-on-failure"
}
status=0
bash scripts/test-release.sh "$suite" bash -c "$(project false)" || status=$?
[ "$status" -ne 0 ] || fail "a failing test inside the $suite root left the root command's status 0"
echo "a failing test inside the $suite root: the root command ended with status $status"
bash scripts/test-release.sh "$suite" bash -c "$(project true)" || fail "a passing test inside the $suite root failed the root command"
echo "PASS root_status $suite"
