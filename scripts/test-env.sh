#!/usr/bin/env bash
# Prepares what the tests use from the system, then runs the given command:
# a running CUPS scheduler with a cups-pdf queue "EnvelopePDF" as the default
# printer and a second one "EnvelopePDF2", so tests can print through the real
# print path and choose a printer that is not the default; a third queue
# "EnvelopeDraft" for types kept on another printer; and a private
# PostgreSQL cluster (initdb in a temporary folder, reached only through a
# Unix socket there, no TCP port) for the tests of the shared database. The
# cluster is stopped and removed when the command ends. Tests find it through
# QEL_PG_SOCKET (the socket folder) and QEL_PG_USER (its superuser) and skip
# their PostgreSQL rows when these are not set.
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
  ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF/ {print $1; exit}')
  if ! lpstat -p EnvelopePDF >/dev/null 2>&1; then
    lpadmin -p EnvelopePDF -E -v cups-pdf:/ ${ppd:+-m "$ppd"} || return 1
  fi
  # A second queue, so that envelope types can be on two different printers.
  if ! lpstat -p EnvelopeDraft >/dev/null 2>&1; then
    lpadmin -p EnvelopeDraft -E -v cups-pdf:/ ${ppd:+-m "$ppd"} || return 1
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

pg_bin=""
pg_dir=""
pg_owner=()

find_pg_bin() {
  local d
  for d in /usr/lib/postgresql/*/bin; do
    if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then
      pg_bin=$d
    fi
  done
  [ -n "$pg_bin" ]
}

# The server refuses to run as root: then it runs as the "postgres" account.
as_owner() {
  "${pg_owner[@]}" "$@"
}

start_postgres() {
  if ! find_pg_bin; then
    echo "test-env: PostgreSQL server programs (initdb, pg_ctl) are not installed" >&2
    return 1
  fi
  pg_dir=$(mktemp -d /tmp/qel-pg.XXXXXX) || return 1
  local user
  user=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then
    if ! id postgres >/dev/null 2>&1; then
      echo "test-env: running as root and there is no postgres account for the server" >&2
      return 1
    fi
    pg_owner=(runuser -u postgres --)
    user=postgres
    chown postgres "$pg_dir"
  fi
  chmod 700 "$pg_dir"
  if ! as_owner "$pg_bin/initdb" -D "$pg_dir/data" -U "$user" -A trust -E UTF8 \
       --locale=C.UTF-8 >"$pg_dir/initdb.log" 2>&1; then
    echo "test-env: initdb failed:" >&2
    cat "$pg_dir/initdb.log" >&2
    return 1
  fi
  if ! as_owner "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 60 \
       -o "-c listen_addresses='' -c unix_socket_directories='$pg_dir' -c fsync=off -c max_connections=200" \
       start >/dev/null; then
    echo "test-env: the PostgreSQL server did not start:" >&2
    cat "$pg_dir/server.log" >&2
    return 1
  fi
  export QEL_PG_SOCKET=$pg_dir
  export QEL_PG_USER=$user
  export QEL_PG_BIN=$pg_bin
  return 0
}

stop_postgres() {
  if [ -n "$pg_dir" ] && [ -d "$pg_dir" ]; then
    if [ -n "$pg_bin" ] && [ -f "$pg_dir/data/postmaster.pid" ]; then
      as_owner "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate -w stop >/dev/null 2>&1
    fi
    rm -rf "$pg_dir"
  fi
}

if ensure_cups; then
  export QEL_CUPS_READY=1
else
  export QEL_CUPS_READY=0
fi

unset QEL_PG_SOCKET QEL_PG_USER QEL_PG_BIN
trap stop_postgres EXIT
trap 'exit 130' INT TERM
start_postgres || echo "test-env: tests of the shared database will be skipped" >&2

"$@"
