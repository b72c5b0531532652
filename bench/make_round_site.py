#!/usr/bin/env python3
"""Writes the listing site of the round benchmark: CHANNELS channels x 7 days,
one Shift-JIS page per channel and day, a program about every hour from 05:00
to 05:00 (about 24 a day: 60 channels give some 10,000 programs). Every
program row carries its time, title, subtitle, genre/sub-genre and a
description, and links to a detail page that is not fetched.

usage: make_round_site.py OUTPUT_DIR [CHANNELS] [YYYY-MM-DD]
"""
import datetime
import os
import random
import sys

TITLES = ["ニュース", "旅の空 #{n}", "料理教室", "名曲アルバム", "科学のとびら #{n}",
          "夕方ワイド", "ドラマ「港の灯」 #{n}", "映画劇場", "スポーツ総合", "深夜の音楽室"]
GENRES = [("報道", "ニュース"), ("紀行", "国内"), ("趣味", "料理"), ("音楽", "クラシック"),
          ("教養", "科学"), ("情報", "生活"), ("ドラマ", "国内ドラマ"), ("映画", "邦画"),
          ("スポーツ", "総合"), ("音楽", "ポップス")]
WORDS = "今日 の 出来事 と 天気 を お伝え します 。 各地 の 町 を 歩き 土地 の 味 と 人 を 訪ねる".split()


def page(no, name, day, rng):
    t = datetime.datetime.combine(day, datetime.time(5, 0))
    end_of_day = t + datetime.timedelta(hours=24)
    rows = []
    while t < end_of_day:
        minutes = min(rng.choice([30, 60, 60, 90]), int((end_of_day - t).total_seconds()) // 60)
        end = t + datetime.timedelta(minutes=minutes)
        k = rng.randrange(len(TITLES))
        episode = rng.randrange(1, 50)
        desc = "".join(rng.choice(WORDS) for _ in range(rng.randrange(8, 40)))
        rows.append(
            '<tr class="prog"><td class="time">%s-%s</td><td class="title">'
            '<a href="p/%d-%s.html">%s</a></td><td class="sub">第%d回</td>'
            '<td class="genre">%s/%s</td><td class="desc">%s</td></tr>'
            % (t.strftime("%H:%M"), end.strftime("%H:%M"), no, t.strftime("%Y%m%d%H%M"),
               TITLES[k].replace("{n}", str(episode)), episode, GENRES[k][0], GENRES[k][1], desc))
        t = end
    return ('<html><head><meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">'
            '<title>%s</title></head>\n<body>\n<h1 class="ch">%d %s</h1>\n'
            '<h2 class="date">%s</h2>\n<table class="programs">\n%s\n</table>\n</body></html>\n'
            % (name, no, name, day.strftime("%Y/%m/%d"), "\n".join(rows)))


def main():
    out = sys.argv[1]
    channels = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    first = (datetime.date.fromisoformat(sys.argv[3]) if len(sys.argv) > 3
             else datetime.date(2026, 12, 14))
    rng = random.Random(60 * 7)
    os.makedirs(out, exist_ok=True)
    for no in range(1, channels + 1):
        name = "第%dチャンネル" % no
        for d in range(7):
            day = first + datetime.timedelta(days=d)
            with open(os.path.join(out, "ch%d-%d.html" % (no, d)), "w", encoding="cp932",
                      newline="\r\n") as f:
                f.write(page(no, name, day, rng))


if __name__ == "__main__":
    main()
