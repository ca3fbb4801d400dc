#!/bin/sh
# Runs a test program inside a private session bus with an unlocked keyring of its own. The bus ends
# with this script, even killed (its parent-death signal), and the keyring ends with the bus.
set -e
HOME=$(mktemp -d)
export HOME XDG_DATA_HOME="$HOME/data"
mkfifo "$HOME/bus"
setpriv --pdeathsig KILL dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$HOME/bus" &
bus=$!
read -r DBUS_SESSION_BUS_ADDRESS < "$HOME/bus"
export DBUS_SESSION_BUS_ADDRESS
printf 'zelvane' | gnome-keyring-daemon --unlock --components=secrets > /dev/null
status=0
setpriv --pdeathsig KILL "$@" || status=$?
kill "$bus" 2>/dev/null || true
exit $status
