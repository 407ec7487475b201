#!/usr/bin/env bash
# Starts the program on this desktop.
set -euo pipefail
exe=$1
exec "$exe"
