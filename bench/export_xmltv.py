#!/usr/bin/env python3
"""The export benchmark's peer: reads a program log (TVLog.dat, as
list_log.py does) and writes the XMLTV document `mirabo-cli export-xmltv`
writes: the channels sorted by id, then one programme per record in the
log's order with its times, texts, categories (the Japanese genre texts,
then the English ones of data/arib_genres.tsv), episode numbers and the
broadcast marks ([新] new, [初] premiere, [再] or an earlier airing of the
same title on the same channel number: previously shown, [字] subtitles).
For logs that mirabo-cli saved (sorted, well-formed).

usage: export_xmltv.py TVLog.dat VERSION [ZONE] > tv.xml
ZONE is the listings' zone, the zone of the stored wall-clock times (an
IANA name, Asia/Tokyo by default, as mirabo.ini's TIMEZONE); "local" takes
the machine's own zone.
"""
import csv
import datetime
import sys
import time

from arib_genres import english_categories
from list_log import unescape

XML = str.maketrans({"&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;",
                     **{chr(c): " " for c in range(0x20) if c not in (9, 10, 13)}})
DIGITS = {**{chr(0x30 + d): d for d in range(10)}, **{chr(0xFF10 + d): d for d in range(10)}}
EPOCH = datetime.datetime(1970, 1, 1)
MARKS = {flag: ["%s%s%s" % (o, mark, c) for o, c in ("[]", "［］", "【】")]
         for flag, mark in (("new", "新"), ("premiere", "初"), ("repeat", "再"),
                            ("subtitles", "字"))}


def fnv1a(data):
    h = 2166136261
    for c in data:
        h = ((h ^ c) * 16777619) & 0xFFFFFFFF
    return h


def channel_id(number, name, cache={}):
    key = (number, name)
    if key not in cache:
        cache[key] = "ch%d-%08x.mirabo" % (int(number), fnv1a(name.encode("cp932")))
    return cache[key]


def offset_of(zone):
    if zone != "local":
        from zoneinfo import ZoneInfo
        tz = ZoneInfo(zone)
        return lambda wall: int((wall.replace(tzinfo=tz)).utcoffset().total_seconds())

    def local(wall):
        utc = time.mktime(wall.timetuple()[:8] + (-1,))
        return int((wall - EPOCH).total_seconds() - utc)
    return local


def time_text(seconds, offset, cache={}):
    if seconds not in cache:
        wall = EPOCH + datetime.timedelta(seconds=seconds)
        off = offset(wall)
        sign = "-" if off < 0 else "+"
        off = abs(off)
        cache[seconds] = "%s %s%02d%02d" % (wall.strftime("%Y%m%d%H%M%S"), sign, off // 3600,
                                            off % 3600 // 60)
    return cache[seconds]


def categories(genre, sub_genre, cache={}):
    key = (genre, sub_genre)
    if key not in cache:
        cache[key] = "".join('    <category lang="en">%s</category>\n' % e.translate(XML)
                             for e in english_categories(genre, sub_genre))
    return cache[key]


def marks(title):
    if "[" not in title and "［" not in title and "【" not in title:
        return ()
    return {flag for flag, forms in MARKS.items() if any(f in title for f in forms)}


def episode(title):
    for i, c in enumerate(title):
        if c not in "#＃":
            continue
        n, any_digit, j = 0, False, i + 1
        while j < len(title) and n < 100000 and title[j] in DIGITS:
            n = n * 10 + DIGITS[title[j]]
            any_digit = True
            j += 1
        if any_digit:
            return n
    return -1


def main():
    log, version = sys.argv[1], sys.argv[2]
    offset = offset_of(sys.argv[3] if len(sys.argv) > 3 else "Asia/Tokyo")
    with open(log, encoding="cp932", newline="") as f:
        records = list(csv.reader(f))
    out = open(sys.stdout.fileno(), "w", encoding="utf-8", newline="\n", buffering=1 << 20,
               closefd=False)
    out.write('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE tv SYSTEM "xmltv.dtd">\n')
    out.write('<tv generator-info-name="mirabo/%s">\n' % version.translate(XML))
    channels = {}
    first_airing = {}
    for r in records:
        channels.setdefault(channel_id(r[1], r[2]), r[2])
        key = (r[1], r[7])
        start = int(r[4])
        if first_airing.get(key, start + 1) > start:
            first_airing[key] = start
    for cid in sorted(channels):
        out.write('  <channel id="%s">\n    <display-name lang="ja">%s</display-name>\n'
                  '  </channel>\n' % (cid, (channels[cid] or cid).translate(XML)))
    write = out.write
    for r in records:
        start, end = int(r[4]), int(r[5])
        title = unescape(r[7])
        write('  <programme start="%s"' % time_text(start, offset))
        if end > start:
            write(' stop="%s"' % time_text(end, offset))
        write(' channel="%s">\n    <title lang="ja">%s</title>\n'
              % (channel_id(r[1], r[2]), title.translate(XML)))
        sub_genre = unescape(r[9])
        for name, text in (("sub-title", unescape(r[8])), ("desc", unescape(r[10])),
                           ("category", r[3]), ("category", sub_genre)):
            if text:
                write('    <%s lang="ja">%s</%s>\n' % (name, text.translate(XML), name))
        write(categories(r[3], sub_genre))
        if r[11]:
            write("    <url>%s</url>\n" % r[11].translate(XML))
        n = episode(title)
        if n > 0:
            write('    <episode-num system="xmltv_ns">. %d .</episode-num>\n'
                  '    <episode-num system="onscreen">#%d</episode-num>\n' % (n - 1, n))
        m = marks(title)
        if (first_airing[(r[1], r[7])] < start or "repeat" in m) and "premiere" not in m:
            write("    <previously-shown />\n")
        if "premiere" in m:
            write("    <premiere />\n")
        if "new" in m:
            write("    <new />\n")
        if "subtitles" in m:
            write('    <subtitles type="teletext" />\n')
        write("  </programme>\n")
    write("</tv>\n")
    out.flush()


if __name__ == "__main__":
    main()
