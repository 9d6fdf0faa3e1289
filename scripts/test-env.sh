#!/usr/bin/env bash
# Prepares what the tests use from the system (for now nothing beyond the
# packages) and then runs the given command.
set -euo pipefail
exec "$@"
