#!/bin/sh
# Pairs of two accounts starting together, again and again, in a shared folder
# of one group without set-group-ID (0770): every start works or says what the
# folder lacks. The shell tests run 30 pairs; this runs as many as asked
# (200 by default). As root (the accounts are had through setpriv).
#   scripts/pares-sin-setgid.sh [build folder] [pairs]
set -e
build=${1:-build}
GQ130_PARES=${2:-200} QT_QPA_PLATFORM=offscreen exec "$build/main/shell/gq_shell_tests" \
    --gtest_filter=GestorRed.AGroupFolderWithoutSetGroupIdIsSaidAtEveryStartWithItsMend
