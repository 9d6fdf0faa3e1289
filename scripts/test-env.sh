#!/usr/bin/env bash
# Prepares what the tests use from the system, then runs the given command:
# a running CUPS scheduler with a cups-pdf queue "EnvelopePDF" as the default
# printer and a second one "EnvelopePDF2", so tests can print through the real
# print path and choose a printer that is not the default.
set -uo pipefail

ensure_cups() {
  if ! command -v cupsd >/dev/null 2>&1; then
    echo "test-env: cupsd is not installed" >&2
    return 1
  fi
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    if command -v systemctl >/dev/null 2>&1 && systemctl is-system-running >/dev/null 2>&1; then
      systemctl start cups || true
    fi
    if ! lpstat -r 2>/dev/null | grep -q "is running"; then
      cupsd || true
    fi
    for _ in $(seq 1 50); do
      lpstat -r 2>/dev/null | grep -q "is running" && break
      sleep 0.2
    done
  fi
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    echo "test-env: the CUPS scheduler could not be started" >&2
    return 1
  fi
  if ! lpstat -p EnvelopePDF >/dev/null 2>&1; then
    ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF/ {print $1; exit}')
    lpadmin -p EnvelopePDF -E -v cups-pdf:/ ${ppd:+-m "$ppd"} || return 1
  fi
  # A second queue, never the default: the print dialog's choice of printer.
  if ! lpstat -p EnvelopePDF2 >/dev/null 2>&1; then
    ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF/ {print $1; exit}')
    lpadmin -p EnvelopePDF2 -E -v cups-pdf:/ ${ppd:+-m "$ppd"} || return 1
  fi
  lpadmin -d EnvelopePDF >/dev/null 2>&1 || true
  cupsenable EnvelopePDF2 >/dev/null 2>&1 || true
  cupsaccept EnvelopePDF2 >/dev/null 2>&1 || true
  cupsenable EnvelopePDF >/dev/null 2>&1 || true
  cupsaccept EnvelopePDF >/dev/null 2>&1 || true
  return 0
}

if ensure_cups; then
  export QEL_CUPS_READY=1
else
  export QEL_CUPS_READY=0
fi
exec "$@"
