#!/bin/sh
# Runs a test on a private session bus with an unlocked, empty desktop keyring, in a home
# of its own, so that no keyring of the user is ever touched. Without dbus-run-session or
# gnome-keyring-daemon the test runs as it is and skips what needs a keyring.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/keyrings" && chmod 700 "$XDG_RUNTIME_DIR"
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  unset DBUS_SESSION_BUS_ADDRESS
  exec "$@"
fi
exec dbus-run-session -- sh -c '
  # A login keyring is only created for a non-empty password: an empty KEYRING_UNLOCK
  # leaves a keyring that answers but has nowhere to store.
  printf "%s" "${KEYRING_UNLOCK-keyring-test}" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  exec "$@"' keyring "$@"
