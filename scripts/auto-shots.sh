#!/usr/bin/env bash
# Pictures of an Auto run on two channels as an operator drives it, with real mouse and key
# events (xdotool): nxprog --demo, W25x80xx chosen, 1 MB of data loaded, on-line serial
# numbers from 0x00001000, Auto; one picture while the bursts run and one after.
#   xvfb-run -a -s '-screen 0 1280x1024x24' bash scripts/auto-shots.sh OUTDIR
# The clicks are placed by the window's layout as it stands; a changed layout needs new ones.
set -euo pipefail
out=$(realpath "${1:?output directory}")
nxprog=$(realpath "${NXPROG:-build/src/gui/nxprog}")
work=$(mktemp -d)
cd "$work"
head -c 1048576 /dev/urandom >data.bin
"$nxprog" --demo >nxprog.log 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null || true; rm -rf "$work"' EXIT
win=""
for _ in $(seq 50); do
  win=$(xdotool search --name 'VarnixNX-Plus Flash Programmer' 2>/dev/null | head -1) || true
  [ -n "$win" ] && break
  sleep 0.1
done
sleep 1.5 # the device search
eval "$(xdotool getwindowgeometry --shell "$win")"
at() { xdotool mousemove $((X + $1)) $((Y + $2)); }
click() {
  at "$1" "$2"
  xdotool click 1
}
click 405 149; sleep 0.8                                 # chip selection "..."
at 486 133; sleep 0.6                                    # SPI Flash
at 672 133; sleep 0.3; at 672 207; sleep 0.6             # Winbond
at 864 207; sleep 0.3; at 864 308; sleep 0.4             # W25x80xx
xdotool click 1; sleep 0.8
click 89 48; sleep 1.5                                   # 加载
at 277 182; xdotool click --repeat 2 --delay 80 1        # data.bin
sleep 1.5
click 131 386; sleep 0.6                                 # 烧写器控制
click 36 421; sleep 0.5                                  # 添加序列号功能
at 269 448; xdotool click --repeat 3 --delay 60 1        # 序列号初值
xdotool key ctrl+a; xdotool type --delay 30 '0x00001000'; sleep 0.3
click 148 527; sleep 0.6                                 # 允许联机序列号
click 352 48                                             # 自动
sleep 2.5
import -window root "$out/issue-10-auto-during.png"
sleep 7
import -window root "$out/issue-10-auto-after.png"
