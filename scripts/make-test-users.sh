#!/bin/sh
# Makes the two local users the permission tests run as when the test
# command runs as root: tm2test, the ordinary user whose files are attacked,
# and tm2other, the second user who attacks. System accounts with no home
# folder and no login shell. Without root it does nothing; those tests skip.
set -eu
[ "$(id -u)" -eq 0 ] || exit 0
for user in tm2test tm2other; do
    id "$user" >/dev/null 2>&1 ||
        useradd --system --user-group --no-create-home --home-dir /nonexistent \
            --shell /usr/sbin/nologin "$user"
done
