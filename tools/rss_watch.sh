#!/usr/bin/env bash
# Samples the resident memory of a running process from /proc/PID/status and prints one row per
# sample: seconds since the start, VmRSS, RssAnon and VmHWM in MB, and the change of VmRSS and of
# RssAnon since the first sample taken at or after --from seconds (the warm-up that is not
# counted as growth). RssAnon is the process's own memory (heap, textures of a software GL):
# VmRSS adds the pages of its libraries, which the system may drop and read again at will.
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
        -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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
base="" abase="" last="" alast="" peak=0 kept=() akept=()
printf '%8s %8s %8s %8s %10s %10s\n' seconds rss_MB anon_MB hwm_MB rss_since anon_since
while [[ -r /proc/$pid/status ]]; do
    now=$(( $(date +%s) - start ))
    rss=$(field VmRSS) anon=$(field RssAnon) hwm=$(field VmHWM)
    [[ -n "$rss" && -n "$anon" ]] || break
    (( rss > peak )) && peak=$rss
    if [[ -z "$base" && $now -ge $from ]]; then base=$rss abase=$anon; fi
    delta="-" adelta="-"
    if [[ -n "$base" ]]; then
        kept+=("$rss") akept+=("$anon")
        delta=$(mb $(( rss - base ))) adelta=$(mb $(( anon - abase )))
    fi
    printf '%8d %8s %8s %8s %10s %10s\n' "$now" "$(mb "$rss")" "$(mb "$anon")" "$(mb "$hwm")" "$delta" "$adelta"
    last=$rss alast=$anon
    if (( duration > 0 && now >= duration )); then break; fi
    sleep "$every"
done
# The growth between the means of the first and the last (up to) five samples after the warm-up.
mean_growth() {
    local -n v=$1
    local n=${#v[@]} k first=0 end=0 i
    k=$(( n < 5 ? n : 5 ))
    for (( i = 0; i < k; ++i )); do first=$(( first + v[i] )); end=$(( end + v[n - 1 - i] )); done
    echo "$(mb $(( first / k ))) to $(mb $(( end / k ))) MB, growth $(mb $(( (end - first) / k ))) MB"
}
if [[ -n "$base" && -n "$last" ]]; then
    echo "growth after ${from}s: VmRSS $(mb $(( last - base ))) MB (from $(mb "$base") to $(mb "$last") MB," \
         "peak $(mb "$peak") MB), RssAnon $(mb $(( alast - abase ))) MB (from $(mb "$abase") to $(mb "$alast") MB)"
    echo "means of the first and last five samples after ${from}s: VmRSS $(mean_growth kept); RssAnon $(mean_growth akept)"
else
    echo "ended before ${from}s; peak $(mb "$peak") MB"
fi
