#!/usr/bin/env bash
# Samples the resident memory of a running process from /proc/PID/status and prints one row per
# sample: seconds since the start, VmRSS and VmHWM in MB, and the change since the first sample
# taken at or after --from seconds (the warm-up that is not counted as growth).
#
#   tools/rss_watch.sh [--every S] [--for S] [--from S] PID
#   tools/rss_watch.sh [--every S] [--for S] [--from S] -- COMMAND [ARGS...]
#
# With a command, it is started here (reading this standard input, for --console) and stopped
# (SIGTERM) when the watch ends. The watch ends after --for seconds (default: until the process
# exits). A summary line closes the table: the growth from the --from sample to the last one,
# the largest RSS seen, and, since one sample can fall on a passing peak or dip, the growth from
# the mean of the first five samples after the warm-up to the mean of the last five.
set -euo pipefail

every=10 duration=0 from=60 pid="" started=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --every) every="$2"; shift 2 ;;
        --for) duration="$2"; shift 2 ;;
        --from) from="$2"; shift 2 ;;
        -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        --) shift; "$@" <&0 & pid=$!; started=1; break ;;  # keeps standard input (--console)
        *) pid="$1"; shift ;;
    esac
done
[[ -n "$pid" ]] || { echo "usage: $0 [--every S] [--for S] [--from S] PID | -- COMMAND..." >&2; exit 2; }
[[ -r /proc/$pid/status ]] || { echo "no process $pid" >&2; exit 1; }

stop() {
    if [[ -n "$started" ]]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
}
trap stop EXIT
trap "exit 143" INT TERM

field() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$pid/status" 2>/dev/null || true; }  # kB, "" once it is gone
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }

start=$(date +%s)
base="" last="" peak=0 kept=()
printf '%8s %10s %10s %12s\n' seconds rss_MB hwm_MB since_from
while [[ -r /proc/$pid/status ]]; do
    now=$(( $(date +%s) - start ))
    rss=$(field VmRSS) hwm=$(field VmHWM)
    [[ -n "$rss" ]] || break
    (( rss > peak )) && peak=$rss
    if [[ -z "$base" && $now -ge $from ]]; then base=$rss; fi
    [[ -n "$base" ]] && kept+=("$rss")
    delta="-"
    [[ -n "$base" ]] && delta=$(mb $(( rss - base )))
    printf '%8d %10s %10s %12s\n' "$now" "$(mb "$rss")" "$(mb "$hwm")" "$delta"
    last=$rss
    if (( duration > 0 && now >= duration )); then break; fi
    sleep "$every"
done
if [[ -n "$base" && -n "$last" ]]; then
    echo "growth after ${from}s: $(mb $(( last - base ))) MB (from $(mb "$base") to $(mb "$last") MB), peak $(mb "$peak") MB"
    n=${#kept[@]} k=$(( ${#kept[@]} < 5 ? ${#kept[@]} : 5 ))
    first=0 end=0
    for (( i = 0; i < k; ++i )); do first=$(( first + kept[i] )); end=$(( end + kept[n - 1 - i] )); done
    echo "mean of the first $k samples after ${from}s $(mb $(( first / k ))) MB, of the last $k $(mb $(( end / k ))) MB: growth $(mb $(( (end - first) / k ))) MB"
else
    echo "ended before ${from}s; peak $(mb "$peak") MB"
fi
