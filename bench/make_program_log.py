#!/usr/bin/env python3
"""Writes a program log (TVLog.dat, the store's own form: CP932 comma text,
CR LF, the free texts escaped) of N programs over 600 channels, already in
the store's default order (by start, then channel), for the list and export
benchmarks when no round has left a home. Titles come back every 60,000
programs on the same channel, so later airings are reruns; texts mix kana,
kanji, ASCII, the XML specials and escaped line breaks.

usage: make_program_log.py TVLog.dat [N]     (N defaults to 100,000)
"""
import sys

CHANNELS = 600


def main():
    path = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
    start = 1_797_000_000
    with open(path, "wb") as f:
        for i in range(count):
            ch = i % CHANNELS
            s = start + (i // CHANNELS) * 1800
            title = f"ドラマ「みらぼ」第{i % 20000}話\\s#{i % 12 + 1}"
            desc = f"番組の説明です。出演者{i % 97}ほか。\\n再放送あり.\\sCast\\s&\\screw\\s<info>"
            line = (f"2026/12/14,{ch + 1},テレビ{ch:03d},ドラマ,{s},{s + 1800},0,{title},"
                    f"副題{i % 7},国内ドラマ,{desc},http://tv.example/p/{i}?a=1&b=2,")
            f.write(line.encode("cp932") + b"\r\n")


if __name__ == "__main__":
    main()
