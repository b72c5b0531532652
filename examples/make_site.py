#!/usr/bin/env python3
"""Writes the demo listing site: a week of programs for five invented
channels, starting on a given day. Channels 1-3 come as one Shift-JIS page
per day with a table per channel; channels 4-5 as UTF-8 pages, one per
channel and day. Every program links to a detail page (Shift-JIS) with its
subtitle, genre and description.

usage: make_site.py OUTPUT_DIR [YYYY-MM-DD]
"""
import datetime
import os
import random
import sys

CHANNELS = [
    (1, "みらぼテレビ"), (2, "東都放送"), (3, "さくらチャンネル"),
    (4, "BSあおぞら"), (5, "ケーブル北"),
]
SHOWS = [
    ("おはようニュース", "報道", "ニュース", "今朝の出来事と天気をお伝えします。"),
    ("旅の空 #{n}", "紀行", "国内", "各地の町を歩き、土地の味と人を訪ねる旅番組。"),
    ("昼の料理教室", "趣味", "料理", "季節の野菜を使った簡単な一品。\n材料は四人分です。"),
    ("名曲アルバム", "音楽", "クラシック", "名曲を美しい映像とともに。"),
    ("科学のとびら #{n}", "教養", "科学", "身近な不思議を実験で確かめます。"),
    ("夕方ワイド", "情報", "生活", "地域の話題と交通情報。"),
    ("ドラマ「港の灯」 #{n}", "ドラマ", "国内ドラマ", "港町の診療所を舞台にした人間ドラマ。"),
    ("映画劇場「遠い雲」", "映画", "邦画", "ある夏の日、少年は雲を追いかけた。"),
    ("スポーツ総合", "スポーツ", "総合", "今日の試合結果とハイライト。"),
    ("深夜の音楽室", "音楽", "ポップス", "新しい音楽との出会い。"),
]


def programs_for(day, channel_no, rng):
    """Programs of one channel on one broadcast day (05:00 to 04:00)."""
    t = datetime.datetime.combine(day, datetime.time(5, 0))
    end_of_day = t + datetime.timedelta(hours=23)
    out = []
    while t < end_of_day:
        # The last program of the day ends at 04:00, where the next day begins.
        length = min(rng.choice([30, 60, 60, 90, 120]),
                     int((end_of_day - t).total_seconds()) // 60)
        show = SHOWS[rng.randrange(len(SHOWS))]
        episode = (day.toordinal() + channel_no) % 40 + 1
        title = show[0].replace("{n}", str(episode))
        end = t + datetime.timedelta(minutes=length)
        pid = "%d-%s" % (channel_no, t.strftime("%Y%m%d%H%M"))
        out.append(dict(id=pid, start=t, end=end, title=title, genre=show[1],
                        subgenre=show[2], desc=show[3], subtitle="第%d回" % episode))
        t = end
    return out


def write(path, text, encoding):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding=encoding, newline="\r\n") as f:
        f.write(text)


def detail_page(p, channel):
    desc = p["desc"].replace("\n", "<br>\n")
    return ("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
            "<title>%s</title></head>\n<body>\n<h2 class=\"title\">%s</h2>\n"
            "<p class=\"sub\">%s</p>\n<p class=\"genre\">%s/%s</p>\n<p class=\"ch\">%s</p>\n"
            "<div class=\"desc\">%s</div>\n</body></html>\n"
            % (p["title"], p["title"], p["subtitle"], p["genre"], p["subgenre"], channel, desc))


def sjis_day_page(day, tables):
    rows = []
    for (no, name), progs in tables:
        rows.append("<table class=\"ch\" border=\"1\">\n<tr><th>%d %s</th></tr>" % (no, name))
        for p in progs:
            rows.append("<tr><td class=\"time\">%s-%s</td><td class=\"genre\">%s</td>"
                        "<td class=\"title\"><a href=\"../prog/%s.html\">%s</a></td></tr>"
                        % (p["start"].strftime("%H:%M"), p["end"].strftime("%H:%M"),
                           p["genre"], p["id"], p["title"]))
        rows.append("</table>")
    return ("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
            "<title>みらぼ番組表</title></head>\n<body>\n<h1 class=\"day\">%d年%d月%d日</h1>\n%s\n"
            "</body></html>\n" % (day.year, day.month, day.day, "\n".join(rows)))


def utf8_channel_page(day, channel, progs):
    items = []
    for p in progs:
        items.append("<li><span class=\"date\">%s</span> <span class=\"time\">%s - %s</span> "
                     "<a href=\"../prog/%s.html\">%s</a> <em>%s</em></li>"
                     % (p["start"].strftime("%Y/%m/%d"), p["start"].strftime("%H:%M"),
                        p["end"].strftime("%H:%M"), p["id"], p["title"], p["genre"]))
    return ("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
            "<title>%s</title></head>\n<body>\n<h1>%s</h1>\n<ul class=\"programs\">\n%s\n</ul>\n"
            "</body></html>\n" % (channel[1], channel[1], "\n".join(items)))


def main():
    out = sys.argv[1]
    first = (datetime.date.fromisoformat(sys.argv[2]) if len(sys.argv) > 2
             else datetime.date.today())
    rng = random.Random(20261214)
    index = []
    for d in range(7):
        day = first + datetime.timedelta(days=d)
        tables = []
        for ch in CHANNELS:
            progs = programs_for(day, ch[0], rng)
            for p in progs:
                write(os.path.join(out, "prog", p["id"] + ".html"), detail_page(p, ch[1]), "cp932")
            if ch[0] <= 3:
                tables.append((ch, progs))
            else:
                write(os.path.join(out, "utf8", "ch%d-%d.html" % (ch[0], d)),
                      utf8_channel_page(day, ch, progs), "utf-8")
        write(os.path.join(out, "sjis", "day%d.html" % d), sjis_day_page(day, tables), "cp932")
        index.append("<li><a href=\"sjis/day%d.html\">%s</a></li>" % (d, day.isoformat()))
    write(os.path.join(out, "index.html"),
          "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Mirabo demo site</title></head>"
          "<body><ul>\n%s\n</ul></body></html>\n" % "\n".join(index), "utf-8")


if __name__ == "__main__":
    main()
