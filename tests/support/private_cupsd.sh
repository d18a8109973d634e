#!/usr/bin/env bash
# A CUPS scheduler of the test's own, never the machine's: its configuration, spool, logs and
# its one unix socket live in a folder the test gives, and nothing listens on the network.
# Printers are AppSocket listeners on a free loopback port that keep each job's bytes.
#
#   private_cupsd.sh start DIR              configures and starts cupsd in DIR and waits until it
#                                           answers on DIR/cups.sock (point CUPS_SERVER there)
#   private_cupsd.sh stop DIR               stops the scheduler and waits until it has gone (its
#                                           queues and jobs stay for a start again)
#   private_cupsd.sh end DIR                stops the scheduler and the listeners
#   private_cupsd.sh listener DIR NAME      starts a printer listening on loopback that stores the
#                                           bytes of its Nth connection as DIR/NAME/job-N.bin once
#                                           it has closed; its port is in DIR/NAME/port
#   private_cupsd.sh add-queue DIR QUEUE NAME [MODEL]  a queue printing to the listener NAME: raw,
#                                           or through the driver of MODEL (as lpinfo -m names it,
#                                           "dymo:0/cups/model/lw450.ppd") and its filters
#
# The scheduler and the listeners end by themselves when the process PRIVATE_CUPSD_OWNER (default:
# the caller) has ended, so a test that dies leaves none behind.
#
# Exit status 77: cupsd is not installed (the caller skips).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cupsd_bin=$(command -v cupsd || echo /usr/sbin/cupsd)
lpadmin_bin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
socket_backend=/usr/lib/cups/backend/socket
deadline_s=15
owner=${PRIVATE_CUPSD_OWNER:-$PPID}

die() {
  echo "private_cupsd: $*" >&2
  exit 1
}

# Waits up to the deadline for a command to succeed.
wait_until() {
  local what=$1
  shift
  local end=$((SECONDS + deadline_s))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || die "timed out waiting for $what"
    sleep 0.05
  done
}

# Ends a process once the owner has ended.
watch_owner() {
  local victim=$1
  (
    trap '' HUP
    until ended "$owner" || ended "$victim"; do sleep 0.5; done
    kill "$victim" 2>/dev/null || true
  ) </dev/null >/dev/null 2>&1 &
}

write_config() {
  local dir=$1
  mkdir -p "$dir"/{spool,tmp,state,cache,log,ppd}
  # The filters, run as user lp, keep their temporary files there.
  chmod 1777 "$dir/tmp"
  # cupsd runs backends as User lp: they must reach the spool through the folders above it.
  chmod 755 "$dir"
  local above
  above=$(cd "$dir/.." && pwd)
  until [[ "$above" == / ]]; do
    (((8#$(stat -c %a "$above") & 1) == 1)) ||
      die "user lp cannot pass through $above to reach the spool in $dir (chmod o+x it)"
    above=$(dirname "$above")
  done
  cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
LogLevel debug
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
JobKillDelay 1
DirtyCleanInterval 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  # cupsd refuses to run filters and backends as root; with relaxed sandboxing it runs them
  # without the AppArmor/seatbelt profile the machine's scheduler uses.
  cat >"$dir/cups-files.conf" <<EOF
User lp
Group lp
SystemGroup root
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/tmp
StateDir $dir/state
CacheDir $dir/cache
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
Sandboxing Relaxed
FileDevice Yes
EOF
}

# A process that has ended may stay a zombie for a while: its parent, the shell that started
# it, is gone, and the reaper it was handed to may be slow.
ended() { ! kill -0 "$1" 2>/dev/null || [[ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" == Z ]]; }

answers() { lpstat -h "$1/cups.sock" -r | grep -q "is running"; }

start() {
  local dir=$1
  [[ -x "$cupsd_bin" ]] || { echo "private_cupsd: cupsd is not installed" >&2; exit 77; }
  [[ -x "$socket_backend" ]] || die "cupsd is here but its AppSocket backend is not: install the package cups"
  write_config "$dir"
  "$cupsd_bin" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/cupsd.pid"
  watch_owner "$pid"
  local end=$((SECONDS + deadline_s))
  until answers "$dir"; do
    kill -0 "$pid" 2>/dev/null || die "cupsd ended at start-up: $(tail -n 5 "$dir/log/error_log" "$dir/log/cupsd.out" 2>&1)"
    ((SECONDS < end)) || die "cupsd did not answer on $dir/cups.sock"
    sleep 0.05
  done
}

end() {
  local dir=$1 listener
  stop "$dir"
  for listener in "$dir"/*/listener.pid; do
    [[ -f "$listener" ]] && kill "$(cat "$listener")" 2>/dev/null || true
    rm -f "$listener"
  done
}

stop() {
  local dir=$1 pid
  pid=$(cat "$dir/cupsd.pid" 2>/dev/null) || return 0
  kill "$pid" 2>/dev/null || true
  wait_until "cupsd to end" ended "$pid"
  rm -f "$dir/cupsd.pid"
}

listener() {
  local dir=$1 name=$2
  mkdir -p "$dir/$name"
  python3 "$here/appsocket_listener.py" "$dir/$name" "$owner" </dev/null >"$dir/$name/listener.log" 2>&1 &
  echo $! >"$dir/$name/listener.pid"
  wait_until "the listener's port" test -s "$dir/$name/port"
}

add_queue() {
  local dir=$1 queue=$2 name=$3 model=${4:-}
  local -a driver=()
  [[ -z "$model" ]] || driver=(-m "$model")
  "$lpadmin_bin" -h "$dir/cups.sock" -p "$queue" -v "socket://127.0.0.1:$(cat "$dir/$name/port")" "${driver[@]}" -E
}

command=${1:-}
shift || true
case "$command" in
  start) start "$@" ;;
  stop) stop "$@" ;;
  end) end "$@" ;;
  listener) listener "$@" ;;
  add-queue) add_queue "$@" ;;
  *) die "usage: private_cupsd.sh start|stop|end|listener|add-queue DIR ..." ;;
esac
