#!/usr/bin/env bash
# Runs the service's HTTPS flow tests on one backend: makes a certificate authority and a
# server certificate for this run and, for PostgreSQL, a throwaway cluster (C collation) in a
# temporary directory that is stopped and removed at the end.
# Usage: run_service_tests.sh sqlite|postgresql TEST_BINARY [gtest arguments]
set -euo pipefail
backend=$1
binary=$2
shift 2

work=$(mktemp -d)
pg_ctl=""
pg_data=""
as_owner=()
cleanup() {
  if [[ -n "$pg_ctl" && -f "$pg_data/postmaster.pid" ]]; then
    "${as_owner[@]}" "$pg_ctl" -D "$pg_data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Certificate authority and server certificate for localhost and 127.0.0.1.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj "/CN=Tessavorin test CA" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
  -keyout "$work/ca.key" -out "$work/ca.pem" >/dev/null 2>&1
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=localhost \
  -keyout "$work/server.key" -out "$work/server.csr" >/dev/null 2>&1
printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$work/ext.cnf"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial -days 1 \
  -extfile "$work/ext.cnf" -out "$work/server.pem" >/dev/null 2>&1
export TESSAVORIN_SYNC_TEST_CA="$work/ca.pem" TESSAVORIN_SYNC_TEST_CERT="$work/server.pem" \
  TESSAVORIN_SYNC_TEST_KEY="$work/server.key"

case "$backend" in
  sqlite)
    export TESSAVORIN_SYNC_TEST_DATABASE="sqlite:$work/service.sqlite3"
    ;;
  postgresql)
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
    [[ -x "$bin/initdb" ]] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
    pg_ctl="$bin/pg_ctl"
    pg_data="$work/cluster"
    owner=$(id -un)
    if [[ $(id -u) -eq 0 ]]; then
      # The server refuses to run as root: the cluster belongs to the postgres user.
      owner=postgres
      as_owner=(runuser -u postgres --)
      chmod 755 "$work"
      mkdir -p "$pg_data" && chown postgres "$pg_data"
    fi
    "${as_owner[@]}" "$bin/initdb" -D "$pg_data" -U "$owner" --locale=C --encoding=UTF8 --auth=trust >/dev/null
    "${as_owner[@]}" "$pg_ctl" -D "$pg_data" -l "$pg_data/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$pg_data' -c fsync=off -c max_connections=300" \
      start >/dev/null
    export TESSAVORIN_SYNC_TEST_DATABASE="postgresql:host=$pg_data dbname=postgres user=$owner"
    ;;
  *)
    echo "unknown backend $backend" >&2
    exit 2
    ;;
esac

"$binary" "$@"
