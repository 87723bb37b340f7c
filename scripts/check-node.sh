#!/usr/bin/env bash
# The front-end tools need Node.js 20.19 or newer (Debian 12's own nodejs is too old). Exits 0
# when one is there, fetching one into .tools/ when none is suitable (see node-env.sh); to also
# put it first on PATH, source scripts/node-env.sh instead.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/node-env.sh"
