#!/usr/bin/env bash
# Sets up, builds and starts Pixmodo_Tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target Pixmodo_Tool Portscope_V1.6
exec ./build/bin/Pixmodo_Tool
