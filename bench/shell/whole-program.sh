#!/usr/bin/env bash
# The whole player while it plays: start to mapped window, then the CPU share of one core and the
# resident memory while a generated file plays through the null output with the spectrum shown, on
# a virtual X display. A developer's measurement, not a test: it needs xvfb, xdotool, x11-utils and
# python3 (apt-get install -y xvfb xdotool x11-utils python3), none of which the build needs.
#
#   bench/shell/whole-program.sh [path/to/tolvane] [seconds played, 60 unless given]
#
# The start is taken TOLVANE_STARTS times (5 unless given), from the exec to the window's MapNotify
# (xev on the root window, so nothing polls): the best and the median wall time, and the CPU time
# the player had used when its window was mapped, which a busy machine disturbs far less.
# TOLVANE_DISPLAY=:N chooses the X display number (a free one in :150..:199 unless given).
#
# TOLVANE_SIGNAL=tune plays notes that rise and fade instead of the steady chord, so that the
# display changes with every buffer as it does with music. On a shared machine, compare builds in
# runs taken one after the other, pinned to the same cores (taskset -c 2,3 bench/shell/...); the
# load averages are printed with the figures.
set -euo pipefail

player=${1:-build/app/tolvane}
seconds=${2:-60}
work=$(mktemp -d)
display=${TOLVANE_DISPLAY:-:$((150 + RANDOM % 50))}
xvfb_pid=
player_pid=
cleanup() {
    [ -n "$player_pid" ] && { kill "$player_pid" 2>/dev/null; wait "$player_pid" 2>/dev/null; } || true
    [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
    rm -rf "$work"
}
trap cleanup EXIT

# A chord (or a tune) of 16-bit stereo at 44100 Hz, a few seconds longer than the measured stretch.
python3 - "$work/chord.wav" "$((seconds + 5))" "${TOLVANE_SIGNAL:-chord}" <<'PY'
import array, math, sys, wave
rate, length, signal = 44100, int(sys.argv[2]), sys.argv[3]
tune = [440, 523.25, 659.25, 783.99, 880, 659.25, 587.33, 493.88]  # two seconds of quarter notes
period = array.array('h')
for i in range(rate * (2 if signal == 'tune' else 1)):
    t = i / rate
    if signal == 'tune':
        note = int(t / 0.25)
        fade = math.exp(-(t - note * 0.25) * 8)
        left = 4000 * math.sin(2 * math.pi * 110 * t) + 9000 * fade * math.sin(2 * math.pi * tune[note] * t)
        right = 4000 * math.sin(2 * math.pi * 110 * t) + 7000 * fade * math.sin(4 * math.pi * tune[(note + 3) % 8] * t)
        period.extend((int(left), int(right)))
        continue
    v = 5000 * (math.sin(2 * math.pi * 220 * t) + math.sin(2 * math.pi * 1000 * t)
                + 0.6 * math.sin(2 * math.pi * 3520 * t))
    period.extend((int(v), int(v)))
if signal == 'tune':
    length = (length + 1) // 2
with wave.open(sys.argv[1], 'wb') as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(rate)
    for _ in range(length):
        w.writeframes(period.tobytes())
PY

Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
until xdotool getmouselocation >/dev/null 2>&1; do sleep 0.05; done

echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
# Each start in a fresh profile of its own, ended once its window is mapped.
python3 - "$player" "$work" "${TOLVANE_STARTS:-5}" <<'PY'
import os, statistics, subprocess, sys, time
player, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
walls, cpus = [], []
attempts = 0
while len(walls) < runs and attempts < 2 * runs:
    attempts += 1
    xev = subprocess.Popen(['stdbuf', '-oL', 'xev', '-root', '-event', 'substructure'],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    time.sleep(0.3)  # xev has selected the root window's events
    if xev.poll() is not None:
        time.sleep(0.5)  # the display was not ready yet: this start does not count
        continue
    env = dict(os.environ, XDG_CONFIG_HOME=f'{work}/start{attempts}')
    start = time.monotonic()
    child = subprocess.Popen([player, '--new-instance', '--audio-output', 'null'], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = False
    for line in xev.stdout:
        if line.startswith('MapNotify'):
            mapped = True
            break
    wall = (time.monotonic() - start) * 1000
    # Run time of every thread, in nanoseconds (utime and stime count whole ticks only).
    tasks = f'/proc/{child.pid}/task'
    ran = 0
    for task in os.listdir(tasks):
        with open(f'{tasks}/{task}/schedstat') as stat:
            ran += int(stat.read().split()[0])
    child.terminate(); child.wait(); xev.terminate(); xev.wait()
    if mapped:
        walls.append(wall)
        cpus.append(ran / 1e6)
if not walls:
    sys.exit('start to mapped window: no start could be timed (is xev installed?)')
print(f'start to mapped window: best {min(walls):.0f} ms, median {statistics.median(walls):.0f} ms '
      f'of {len(walls)}; CPU used by then: best {min(cpus):.0f} ms, median {statistics.median(cpus):.0f} ms')
PY

now_ms() { date +%s%3N; }
XDG_CONFIG_HOME="$work/config" "$player" --new-instance --audio-output "${TOLVANE_OUTPUT:-null}" "$work/chord.wav" >/dev/null 2>&1 &
player_pid=$!
until [ -n "$(xdotool search --onlyvisible --pid "$player_pid" 2>/dev/null | head -n 1)" ]; do
    # A player that ended before its window showed would be waited for forever.
    kill -0 "$player_pid" 2>/dev/null || { echo "the player ended before its window showed" >&2; exit 1; }
    sleep 0.01
done

sleep 1
# Without a window manager the window sits at the top-left corner: Play on the tool bar.
xdotool mousemove 48 34 click 1
sleep 2 # the first buffers, and the window settled

ticks() { awk '{ print $14 + $15 }' "/proc/$player_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
from=$(now_ms)
sleep "$seconds"
after=$(ticks)
to=$(now_ms)
awk -v t="$((after - before))" -v hz="$hz" -v ms="$((to - from))" \
    'BEGIN { printf "CPU while playing: %.2f %% of one core over %.1f s\n", 100 * t / hz / (ms / 1000), ms / 1000 }'
awk '/^(VmRSS|RssAnon|RssFile|RssShmem)/ { printf "%s %.1f MiB\n", $1, $2 / 1024 }' "/proc/$player_pid/status"
echo "libraries mapped: $(awk '$6 ~ /\.so/ { print $6 }' "/proc/$player_pid/maps" | sort -u | wc -l)"
# Where the memory goes: the largest mappings by resident size.
if [ -n "${TOLVANE_SMAPS:-}" ]; then
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = NF >= 6 ? $6 : "[anon]" } /^Rss:/ { rss[name] += $2 }
         END { for (n in rss) printf "%8.1f MiB  %s\n", rss[n] / 1024, n }' "/proc/$player_pid/smaps" |
        sort -rn | head -n 25
fi
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
