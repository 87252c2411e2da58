#!/usr/bin/env bash
# Starts or stops the database servers the tests talk to: Firebird on localhost:3050 (SYSDBA with
# the password of TRANSMUTA_FB_PASSWORD, "plumtrove" unless set) and a throw-away PostgreSQL
# cluster on 127.0.0.1:${TRANSMUTA_PG_PORT:-55432}. Writes the settings the tests read to
# build/servers.env. A stop stops only what a start from the same state folder started itself: a
# server that already answered is somebody else's, and no pid is recorded for it. Starts that
# find their own folder's server running are counted, and only the stop that matches the last of
# them stops it, so one run ending never takes the server from under another.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
state=${TRANSMUTA_SERVER_STATE:-/tmp/transmuta-servers}
fbpass=${TRANSMUTA_FB_PASSWORD:-plumtrove}
pgport=${TRANSMUTA_PG_PORT:-55432}
mkdir -p "$state"

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A recorded pid is trusted only while it still names the server program: after a reboot or a
# crash the number can belong to anything.
our_firebird() {
  local pid
  [ -f "$state/firebird.pid" ] || return 1
  pid=$(cat "$state/firebird.pid" 2>/dev/null)
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = /usr/sbin/firebird ] || return 1
  echo "$pid"
}

# How many starts from this state folder use the server it started ($1: firebird or pg).
users() { local n; n=$(cat "$state/$1.users" 2>/dev/null); [[ "$n" =~ ^[0-9]+$ ]] && echo "$n" || echo 1; }

start_firebird() {
  if port_open 3050; then
    echo "firebird: a server already answers on 3050"
    if our_firebird >/dev/null; then
      echo $(($(users firebird) + 1)) >"$state/firebird.users"
    else
      rm -f "$state/firebird.pid" "$state/firebird.users"
    fi
    return 0
  fi
  rm -f "$state/firebird.pid" "$state/firebird.users"
  # The password can be set on the security database only while no server holds it.
  echo "CREATE OR ALTER USER SYSDBA PASSWORD '$fbpass' USING PLUGIN Srp; COMMIT;" \
    | isql-fb -q -user SYSDBA /var/lib/firebird/3.0/system/security3.fdb >/dev/null 2>&1 || true
  setsid /usr/sbin/firebird >"$state/firebird.log" 2>&1 </dev/null &
  local pid=$!
  for _ in $(seq 1 50); do
    if port_open 3050; then
      kill -0 "$pid" 2>/dev/null && echo "$pid" >"$state/firebird.pid" && echo 1 >"$state/firebird.users"
      return 0
    fi
    sleep 0.2
  done
  echo "firebird: server did not start" >&2
  return 1
}

start_postgres() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
  [ -n "$bin" ] || { echo "postgresql: not installed" >&2; return 1; }
  local data="$state/pg"
  if port_open "$pgport"; then
    echo "postgresql: already answers on $pgport"
    if [ -f "$state/pg.started" ]; then
      echo $(($(users pg) + 1)) >"$state/pg.users"
    fi
    return 0
  fi
  rm -f "$state/pg.started" "$state/pg.users"
  rm -rf "$data"
  mkdir -p "$data"
  chown postgres:postgres "$state" "$data" 2>/dev/null || true
  local as=(runuser -u postgres --)
  [ "$(id -u)" = 0 ] || as=()
  echo transmuta >"$state/pgpass"
  chmod 644 "$state/pgpass"
  "${as[@]}" "$bin/initdb" -D "$data" -U postgres -A trust >"$state/initdb.log" 2>&1 || { cat "$state/initdb.log" >&2; return 1; }
  "${as[@]}" "$bin/pg_ctl" -D "$data" -l "$state/pg.log" -o "-p $pgport -k $state -c listen_addresses=127.0.0.1" -w start >/dev/null || { cat "$state/pg.log" >&2; return 1; }
  touch "$state/pg.started"
  echo 1 >"$state/pg.users"
  "${as[@]}" "$bin/psql" -h 127.0.0.1 -p "$pgport" -U postgres -q -c "CREATE ROLE transmuta LOGIN SUPERUSER PASSWORD 'transmuta';" >/dev/null
  "${as[@]}" "$bin/psql" -h 127.0.0.1 -p "$pgport" -U postgres -q -c "CREATE DATABASE transmuta OWNER transmuta;" >/dev/null
}

stop_all() {
  local pid left
  if pid=$(our_firebird); then
    left=$(($(users firebird) - 1))
    if [ "$left" -gt 0 ]; then
      echo "$left" >"$state/firebird.users"
      echo "firebird: left running for $left other start(s) of this state folder"
    else
      kill -TERM "$pid" 2>/dev/null || true
      for _ in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
      rm -f "$state/firebird.pid" "$state/firebird.users"
    fi
  else
    rm -f "$state/firebird.pid" "$state/firebird.users"
  fi
  [ "${1:-}" = firebird ] && return 0
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
  if [ -n "$bin" ] && [ -f "$state/pg.started" ] && [ -d "$state/pg" ]; then
    left=$(($(users pg) - 1))
    if [ "$left" -gt 0 ]; then
      echo "$left" >"$state/pg.users"
      echo "postgresql: left running for $left other start(s) of this state folder"
      return 0
    fi
    local as=(runuser -u postgres --)
    [ "$(id -u)" = 0 ] || as=()
    "${as[@]}" "$bin/pg_ctl" -D "$state/pg" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -f "$state/pg.started" "$state/pg.users"
}

case "${1:-}" in
  start)
    ok=0
    start_firebird || ok=1
    [ "${2:-}" = firebird ] || start_postgres || ok=1
    exit $ok ;;
  stop) stop_all "${2:-}" ;;
  *) echo "usage: $0 start [firebird]|stop" >&2; exit 2 ;;
esac
