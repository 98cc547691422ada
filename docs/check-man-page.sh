#!/bin/sh
# Checks the manual page: it renders with every groff warning on and without one, man
# reads it without complaint, and its header names the project's version.
#   check-man-page.sh PAGE VERSION
# Exit status 77 (a skipped test) when groff is not installed.
set -u
page=$1
version=$2

if ! command -v groff >/dev/null 2>&1; then
  echo "skipped: groff is not installed (apt-get install groff-base)"
  exit 77
fi
status=0
warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warns about $page:"
  echo "$warnings"
  status=1
fi
if command -v man >/dev/null 2>&1; then
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "man warns about $page:"
    echo "$warnings"
    status=1
  fi
else
  echo "man is not installed: only groff checked the page"
fi
if ! head -n 1 "$page" | grep -q "^\.TH PLAXEN 1 .* \"plaxen $version\""; then
  echo "the header of $page does not name plaxen $version:"
  head -n 1 "$page"
  status=1
fi
exit $status
