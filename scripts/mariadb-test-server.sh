#!/usr/bin/env bash
# A private MariaDB server for the server tests, sourced by scripts/test.sh.
#   start_mariadb_test_server <folder>   starts it and exports what the tests read
#   stop_mariadb_test_server             stops it and removes its folder
# The server keeps its data, socket and log in the folder, listens on 127.0.0.1 only, on a free
# port of its own, and has one test user whose generated password lives only in the
# environment of the test run. The tests read:
#   VELMAR_TEST_MARIADB_HOST, _PORT, _USER, _PASSWORD   for the native MySQL driver
#   VELMAR_TEST_MARIADB_DSN with ODBCSYSINI, ODBCINSTINI and ODBCINI (a private driver list
#   and data source list) for the ODBC driver
# Without a server installation nothing starts and the server tests skip.

mariadb_test_dir=""
mariadb_test_pid=""

stop_mariadb_test_server() {
    if [ -n "$mariadb_test_pid" ] && kill -0 "$mariadb_test_pid" 2>/dev/null; then
        kill "$mariadb_test_pid"
        local i
        for i in $(seq 1 50); do
            kill -0 "$mariadb_test_pid" 2>/dev/null || break
            sleep 0.2
        done
    fi
    mariadb_test_pid=""
    if [ -n "$mariadb_test_dir" ]; then
        rm -rf "$mariadb_test_dir"
    fi
    mariadb_test_dir=""
}

mariadb_free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

start_mariadb_test_server() {
    local dir="$1"
    if ! command -v mariadbd >/dev/null && [ ! -x /usr/sbin/mariadbd ]; then
        echo "MariaDB is not installed: the server tests skip." >&2
        return 0
    fi
    local server
    server="$(command -v mariadbd || echo /usr/sbin/mariadbd)"
    local run_as=()
    if [ "$(id -u)" -eq 0 ]; then
        run_as=(--user=root)
    fi

    rm -rf "$dir"
    mkdir -p "$dir/data"
    mariadb_test_dir="$dir"
    if ! mariadb-install-db --no-defaults "${run_as[@]}" --datadir="$dir/data" \
        --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1; then
        echo "MariaDB data folder could not be made (see $dir/install.log)." >&2
        return 1
    fi

    # The server checks the length of every password an account is given, as a server
    # administrator sets it up for the program: its password check plugin, with the program's
    # shortest length and no further demands.
    local plugin_dir password_check=()
    plugin_dir="$("$server" --no-defaults --verbose --help 2>/dev/null | awk '$1 == "plugin-dir" {print $2}')"
    if [ -f "$plugin_dir/simple_password_check.so" ]; then
        password_check=(--plugin-load-add=simple_password_check
            --simple-password-check-minimal-length=10 --simple-password-check-digits=0
            --simple-password-check-letters-same-case=0
            --simple-password-check-other-characters=0)
    fi

    local port
    port="$(mariadb_free_port)"
    "$server" --no-defaults "${run_as[@]}" --datadir="$dir/data" --socket="$dir/mysqld.sock" \
        --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" --bind-address=127.0.0.1 \
        --port="$port" --skip-name-resolve --skip-log-bin "${password_check[@]}" \
        >"$dir/server.log" 2>&1 &
    mariadb_test_pid=$!

    local i
    for i in $(seq 1 100); do
        if mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1; then
            break
        fi
        if ! kill -0 "$mariadb_test_pid" 2>/dev/null; then
            echo "MariaDB did not start (see $dir/error.log)." >&2
            return 1
        fi
        sleep 0.2
    done

    local user=velmar_test
    local password root_password
    password="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
    root_password="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
    # The password goes through standard input, never a command line. The server answers a
    # login of a name no account has as an account it picks by the name's hash, with that
    # account's last login method: root ends on a password nobody knows, as every other account
    # does, so that an unknown name is refused as a known one is (1045), never with the socket
    # method's refusal (1698). Root still logs in through the socket.
    if ! mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot <<SQL; then
CREATE USER '$user'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$user'@'127.0.0.1' WITH GRANT OPTION;
ALTER USER 'root'@'localhost' IDENTIFIED VIA unix_socket OR mysql_native_password USING PASSWORD('$root_password');
SQL
        echo "The MariaDB test user could not be made." >&2
        return 1
    fi

    local driver
    driver="$(dpkg -L odbc-mariadb 2>/dev/null | grep '/libmaodbc\.so$' | head -n 1 || true)"
    if [ -n "$driver" ]; then
        # A driver list and a data source list of the test run's own: nothing of the
        # machine's ODBC set-up is read or changed.
        cat >"$dir/odbcinst.ini" <<INI
[MariaDB Test]
Description=MariaDB Connector/ODBC of the server tests
Driver=$driver
INI
        cat >"$dir/odbc.ini" <<INI
[velmar_test]
Driver=MariaDB Test
Server=127.0.0.1
Port=$port
INI
        export ODBCSYSINI="$dir"
        export ODBCINSTINI=odbcinst.ini
        export ODBCINI="$dir/odbc.ini"
        export VELMAR_TEST_MARIADB_DSN=velmar_test
    fi
    export VELMAR_TEST_MARIADB_HOST=127.0.0.1
    export VELMAR_TEST_MARIADB_PORT="$port"
    export VELMAR_TEST_MARIADB_USER="$user"
    export VELMAR_TEST_MARIADB_PASSWORD="$password"
    echo "MariaDB test server on 127.0.0.1:$port"
}
