#!/usr/bin/env python3
"""Writes a program log (TVLog.dat, the store's own form: CP932 comma text,
CR LF, the free texts escaped) of N programs over 600 channels, already in
the store's default order (by start, then channel), for the list and export
benchmarks when no round has left a home. Titles come back every 60,000
programs on the same channel, so later airings are reruns; texts mix kana,
kanji, ASCII, the XML specials and escaped line breaks; genres are the
sites' usual texts (some name no ARIB genre) and some titles carry the
broadcast marks [新], [初], 【再】 and [字].

usage: make_program_log.py TVLog.dat [N]     (N defaults to 100,000)
"""
import sys

CHANNELS = 600
GENRES = [("ドラマ", "国内ドラマ"), ("ニュース／報道", "天気"), ("スポーツ", "サッカー"),
          ("映画・洋画", ""), ("アニメ／特撮", "国内アニメ"), ("バラエティ", "お笑い・コメディ"),
          ("情報/ワイドショー", "料理"), ("ドキュメンタリー／教養", "スポーツ"), ("", ""),
          ("通販", "その他"), ("趣味/教育", "囲碁・将棋"), ("音楽", "童謡・キッズ")]
MARKS = ["", "[新]", "", "【再】", "[字]", "", "[初][字]"]


def main():
    path = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
    start = 1_797_000_000
    with open(path, "wb") as f:
        for i in range(count):
            ch = i % CHANNELS
            s = start + (i // CHANNELS) * 1800
            genre, sub_genre = GENRES[i % len(GENRES)]
            title = f"{MARKS[i % 20000 % len(MARKS)]}ドラマ「みらぼ」第{i % 20000}話\\s#{i % 12 + 1}"
            desc = f"番組の説明です。出演者{i % 97}ほか。\\n再放送あり.\\sCast\\s&\\screw\\s<info>"
            line = (f"2026/12/14,{ch + 1},テレビ{ch:03d},{genre},{s},{s + 1800},0,{title},"
                    f"副題{i % 7},{sub_genre},{desc},http://tv.example/p/{i}?a=1&b=2,")
            f.write(line.encode("cp932") + b"\r\n")


if __name__ == "__main__":
    main()
