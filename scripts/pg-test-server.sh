#!/usr/bin/env bash
# A private PostgreSQL server for the tests of the server back end.
#
#   scripts/pg-test-server.sh start DIR   creates a cluster in DIR/data, starts it on a free port of
#                                         127.0.0.1 and writes DIR/env (the lines to source: the test
#                                         server's URI in DV_PG_TEST_URI and PGPASSFILE)
#   scripts/pg-test-server.sh stop DIR    stops that server and deletes DIR
#
# DIR must be an empty (or absent) folder of the caller's own, e.g. from mktemp -d. The server runs as
# the caller, or as the unprivileged user `nobody` when the caller is root (PostgreSQL refuses root).
# The superuser's password is random, lives only in the libpq password file DIR/pgpass (mode 600) and
# is never written into a URI. Connections are accepted on 127.0.0.1 only, with a password.
set -euo pipefail

usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
cmd=$1
dir=$2

bindir() {
  local d
  if command -v pg_config >/dev/null && d=$(pg_config --bindir 2>/dev/null) && [ -x "$d/initdb" ]; then
    echo "$d"; return
  fi
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
  [ -n "$d" ] && [ -x "$d/initdb" ] || { echo "$0: no PostgreSQL server installed (initdb not found)" >&2; exit 1; }
  echo "$d"
}

# Runs a command as the server's user.
as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

case "$cmd" in
start)
  bin=$(bindir)
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  [ -z "$(ls -A "$dir")" ] || { echo "$0: $dir is not empty" >&2; exit 1; }
  chmod 700 "$dir"
  user=dvtest
  pw=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  # the server's own folder, owned by the server's user
  mkdir "$dir/server"
  pwfile="$dir/server/initpw"
  (umask 077; printf '%s\n' "$pw" >"$pwfile")
  if [ "$(id -u)" -eq 0 ]; then
    chmod 711 "$dir"
    chown -R nobody: "$dir/server"
  fi
  as_server "$bin/initdb" -D "$dir/server/data" -U "$user" --pwfile="$pwfile" -A scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/server/initdb.log" 2>&1 ||
    { cat "$dir/server/initdb.log" >&2; rm -f "$pwfile"; exit 1; }
  rm -f "$pwfile"
  started=0
  for attempt in 1 2 3 4 5; do
    port=$(free_port)
    if as_server "$bin/pg_ctl" -D "$dir/server/data" -l "$dir/server/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories='' -c fsync=off -c max_connections=200" \
      start >/dev/null; then
      started=1
      break
    fi
  done
  [ "$started" -eq 1 ] || { cat "$dir/server/server.log" >&2; exit 1; }
  (umask 077; printf '127.0.0.1:%s:*:%s:%s\n' "$port" "$user" "$pw" >"$dir/pgpass")
  {
    printf 'DV_PG_TEST_URI=%q\n' "postgresql://$user@127.0.0.1:$port/postgres"
    printf 'PGPASSFILE=%q\n' "$dir/pgpass"
    printf 'export DV_PG_TEST_URI PGPASSFILE\n'
  } >"$dir/env"
  echo "PostgreSQL test server on 127.0.0.1:$port (folder $dir)"
  ;;
stop)
  [ -d "$dir" ] || exit 0
  if [ -f "$dir/server/data/postmaster.pid" ]; then
    bin=$(bindir)
    as_server "$bin/pg_ctl" -D "$dir/server/data" -m fast -w stop >/dev/null || true
  fi
  rm -rf "$dir"
  ;;
*)
  usage
  ;;
esac
