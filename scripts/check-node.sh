#!/usr/bin/env bash
# The front-end tools need Node.js 20.19 or newer (Debian's own nodejs is too old).
set -euo pipefail
if ! command -v node >/dev/null; then
  echo "Node.js 20.19 or newer is needed and none was found on PATH." >&2
  exit 1
fi
if ! node -e 'const [a,b]=process.versions.node.split(".").map(Number); process.exit(a>20||(a===20&&b>=19)?0:1)'; then
  echo "Node.js 20.19 or newer is needed; this machine has $(node --version)." >&2
  exit 1
fi
