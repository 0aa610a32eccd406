# Sourced by ./test: a throw-away PostgreSQL cluster on a loopback port for the database tests.
# pg_start exports TEVRANDI_PG_* for the tests; pg_stop stops the server and removes its folder.

pg_bin() {
    local dir
    dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    [ -n "$dir" ] || { echo "PostgreSQL server binaries not found" >&2; return 1; }
    echo "$dir"
}

# Runs a command as the cluster's owner: the postgres user when we are root, else ourselves.
pg_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

pg_free_port() {
    local port
    for port in $(seq 55432 55532); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

pg_start() {
    local bin
    bin=$(pg_bin) || return 1
    PG_DIR=$(mktemp -d /tmp/tevrandi-pg.XXXXXX)
    local password
    password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
    echo "$password" > "$PG_DIR/pwfile"
    chmod 0600 "$PG_DIR/pwfile"
    if [ "$(id -u)" -eq 0 ]; then
        chown -R postgres:postgres "$PG_DIR"
    fi
    pg_as_owner "$bin/initdb" -D "$PG_DIR/data" -U tevrandi --pwfile="$PG_DIR/pwfile" \
        --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$PG_DIR/initdb.log" 2>&1 \
        || { cat "$PG_DIR/initdb.log" >&2; return 1; }
    local port
    port=$(pg_free_port) || { echo "no free port for PostgreSQL" >&2; return 1; }
    pg_as_owner "$bin/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $PG_DIR -c fsync=off" start >/dev/null \
        || { cat "$PG_DIR/server.log" >&2; return 1; }
    pg_as_owner "$bin/createdb" -h "$PG_DIR" -p "$port" -U tevrandi tevrandi_test
    export TEVRANDI_PG_HOST=127.0.0.1
    export TEVRANDI_PG_PORT=$port
    export TEVRANDI_PG_USER=tevrandi
    export TEVRANDI_PG_PASSWORD=$password
    export TEVRANDI_PG_DATABASE=tevrandi_test
    export TEVRANDI_PG_REQUIRED=1
    echo "PostgreSQL test server on 127.0.0.1:$port"
}

pg_stop() {
    [ -n "${PG_DIR:-}" ] && [ -d "$PG_DIR" ] || return 0
    local bin
    bin=$(pg_bin) && pg_as_owner "$bin/pg_ctl" -D "$PG_DIR/data" -m immediate stop >/dev/null 2>&1
    rm -rf "$PG_DIR"
    PG_DIR=
}
