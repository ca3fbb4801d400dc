#!/bin/sh
# Runs a test program inside a private session bus with an unlocked keyring of its own.
set -e
HOME=$(mktemp -d)
export HOME XDG_DATA_HOME="$HOME/data"
printf 'zelvane' | gnome-keyring-daemon --unlock --components=secrets > /dev/null
exec "$@"
