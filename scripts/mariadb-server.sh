# Sourced by ./test: a throw-away MariaDB server on a loopback port and a private socket.
# mariadb_start exports TEVRANDI_MARIADB_* for the tests; mariadb_stop stops it and removes its folder.

mariadb_free_port() {
    local port
    for port in $(seq 53306 53406); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

# The client as the server's administrator: the operating-system user, through the socket.
mariadb_admin_sql() {
    mariadb --no-defaults --socket="$MARIADB_DIR/sock" -u "$(id -un)" -e "$1"
}

mariadb_start() {
    command -v mariadbd >/dev/null 2>&1 || [ -x /usr/sbin/mariadbd ] \
        || { echo "MariaDB server binaries not found" >&2; return 1; }
    local server=/usr/sbin/mariadbd
    command -v mariadbd >/dev/null 2>&1 && server=$(command -v mariadbd)
    MARIADB_DIR=$(mktemp -d /tmp/tevrandi-mariadb.XXXXXX)
    local me
    me=$(id -un)
    mariadb-install-db --no-defaults --datadir="$MARIADB_DIR/data" --user="$me" --skip-test-db \
        >"$MARIADB_DIR/install.log" 2>&1 || { cat "$MARIADB_DIR/install.log" >&2; return 1; }
    local port
    port=$(mariadb_free_port) || { echo "no free port for MariaDB" >&2; return 1; }
    "$server" --no-defaults --datadir="$MARIADB_DIR/data" --socket="$MARIADB_DIR/sock" \
        --pid-file="$MARIADB_DIR/pid" --log-error="$MARIADB_DIR/server.log" --user="$me" \
        --port="$port" --bind-address=127.0.0.1 --skip-name-resolve \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
        --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 --innodb-buffer-pool-size=128M \
        --max-connections=500 >/dev/null 2>&1 &
    local i
    for i in $(seq 1 120); do
        mariadb-admin --no-defaults --socket="$MARIADB_DIR/sock" -u "$me" ping >/dev/null 2>&1 && break
        sleep 0.5
    done
    mariadb-admin --no-defaults --socket="$MARIADB_DIR/sock" -u "$me" ping >/dev/null 2>&1 \
        || { cat "$MARIADB_DIR/server.log" >&2; return 1; }
    local password
    password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
    mariadb_admin_sql "CREATE USER 'tevrandi'@'127.0.0.1' IDENTIFIED BY '$password';
        CREATE USER 'tevrandi'@'localhost' IDENTIFIED BY '$password';
        GRANT ALL PRIVILEGES ON *.* TO 'tevrandi'@'127.0.0.1' WITH GRANT OPTION;
        GRANT ALL PRIVILEGES ON *.* TO 'tevrandi'@'localhost' WITH GRANT OPTION;
        CREATE DATABASE tevrandi_test CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;" \
        || return 1
    export TEVRANDI_MARIADB_HOST=127.0.0.1
    export TEVRANDI_MARIADB_PORT=$port
    export TEVRANDI_MARIADB_SOCKET=$MARIADB_DIR/sock
    export TEVRANDI_MARIADB_USER=tevrandi
    export TEVRANDI_MARIADB_PASSWORD=$password
    export TEVRANDI_MARIADB_DATABASE=tevrandi_test
    export TEVRANDI_MARIADB_REQUIRED=1
    echo "MariaDB test server on 127.0.0.1:$port"
}

mariadb_stop() {
    [ -n "${MARIADB_DIR:-}" ] && [ -d "$MARIADB_DIR" ] || return 0
    if [ -f "$MARIADB_DIR/pid" ]; then
        local pid
        pid=$(cat "$MARIADB_DIR/pid")
        kill "$pid" 2>/dev/null || true
        local i
        for i in $(seq 1 60); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.25
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$MARIADB_DIR"
    MARIADB_DIR=
}
