#!/usr/bin/env bash
# Takes a screenshot of the player while it plays a generated chord through the null output, on a
# virtual X display. A developer's aid, not a test: it needs xvfb, imagemagick, xdotool and python3
# (apt-get install -y xvfb imagemagick xdotool python3), none of which the build needs.
#
#   tests/shell/take-screenshot.sh [path/to/tolvane] [out.png]
set -euo pipefail

player=${1:-build/app/tolvane}
out=${2:-tolvane-playing.png}
work=$(mktemp -d)
display=:$((50 + RANDOM % 50))
xvfb_pid=
player_pid=
cleanup() {
    [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Ten seconds of 16-bit stereo at 44100 Hz: 220 Hz, a pulsing 1000 Hz, 3520 Hz and 8000 Hz.
python3 - "$work/chord.wav" <<'EOF'
import math, struct, sys, wave
with wave.open(sys.argv[1], 'wb') as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
    frames = bytearray()
    for i in range(44100 * 10):
        t = i / 44100.0
        v = 5000 * (math.sin(2 * math.pi * 220 * t)
                    + (0.5 + 0.5 * math.sin(math.pi * t)) * math.sin(2 * math.pi * 1000 * t)
                    + 0.6 * math.sin(2 * math.pi * 3520 * t) + 0.4 * math.sin(2 * math.pi * 8000 * t))
        s = max(-32767, min(32767, int(v)))
        frames += struct.pack('<hh', s, s)
    w.writeframes(bytes(frames))
EOF

Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
sleep 1
XDG_CONFIG_HOME="$work/config" "$player" --new-instance --audio-output null >/dev/null 2>&1 &
player_pid=$!
sleep 2

# Without a window manager the main window sits at the top-left corner: File > Open..., the file's
# path into the dialog, then Play on the tool bar.
xdotool mousemove 42 8 click 1
sleep 0.8
xdotool mousemove 50 29 click 1
sleep 1.5
xdotool type --delay 30 "$work/chord.wav"
xdotool key Return
sleep 1.5
xdotool mousemove 48 34 click 1
xdotool mousemove 640 700
sleep 3
import -window root -crop 1000x500+0+0 "$out"
echo "screenshot: $out"
