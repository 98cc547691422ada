#!/usr/bin/env bash
# tools/check-deps with the package manager's lock held by another process: it must wait
# for the lock, say so, and install once the lock is free, rather than fail at once.
# The lock is held as apt and dpkg hold it, by an fcntl write lock on
# /var/lib/dpkg/lock-frontend, from a small program built here; the package installed is a
# tiny one that is not installed (PLAXEN_LOCK_TEST_PACKAGE, default hello), removed again
# at the end. Needs root on Debian and the package archive; skips (status 77) otherwise.
set -uo pipefail
cd "$(dirname "$0")/../../.."
package=${PLAXEN_LOCK_TEST_PACKAGE:-hello}
lock=/var/lib/dpkg/lock-frontend
hold_seconds=8

skip() { echo "skipped: $1"; exit 77; }
[ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1 || skip "needs root on Debian"
command -v g++ >/dev/null 2>&1 || skip "needs g++ for the lock holder"
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
  skip "$package is installed already; name a missing one in PLAXEN_LOCK_TEST_PACKAGE"
fi
apt-cache show "$package" >/dev/null 2>&1 || skip "no package $package in the archive"

work=$(mktemp -d)
holder_pid=""
cleanup() {
  [ -z "$holder_pid" ] || kill "$holder_pid" 2>/dev/null
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 purge -y -qq "$package" \
      </dev/null >/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Holds a write lock on the file for the given seconds, as apt does (fcntl, not flock),
# and says "held" once it has it.
cat >"$work/hold.cpp" <<'PROGRAM'
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int fd = open(argv[1], O_RDWR | O_CREAT, 0640);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fd < 0 || fcntl(fd, F_SETLKW, &lock) != 0) return 1;
  std::puts("held");
  std::fflush(stdout);
  sleep(static_cast<unsigned>(std::atoi(argv[2])));
  return 0;
}
PROGRAM
g++ -O1 -o "$work/hold" "$work/hold.cpp" || { echo "FAILED: the lock holder does not build"; exit 1; }

"$work/hold" "$lock" "$hold_seconds" >"$work/held" &
holder_pid=$!
for _ in $(seq 100); do grep -q held "$work/held" && break; sleep 0.1; done
grep -q held "$work/held" || { echo "FAILED: the lock holder never took $lock"; exit 1; }

PLAXEN_EXTRA_PACKAGES=$package tools/check-deps build >"$work/out" 2>&1 &
deps_pid=$!
status=0
# While the lock is held, check-deps neither fails nor installs: it waits. The holder
# keeps the lock for some seconds more than this look takes.
sleep 4
if ! kill -0 "$deps_pid" 2>/dev/null; then
  echo "FAILED: check-deps ended while the lock was held"; status=1
elif dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
  echo "FAILED: $package was installed while the lock was held"; status=1
fi
wait "$holder_pid"
holder_pid=""
wait "$deps_pid"
deps_status=$?
echo "--- check-deps said:"
cat "$work/out"
[ "$deps_status" = 0 ] || { echo "FAILED: check-deps ended with status $deps_status"; status=1; }
grep -q "waits up to .* for the package manager's lock" "$work/out" ||
  { echo "FAILED: check-deps did not say that it waits for the lock"; status=1; }
dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
  { echo "FAILED: $package is not installed after the lock was given up"; status=1; }
[ "$status" = 0 ] && echo "check-deps waited for the lock held by another process, then installed $package"
exit "$status"
