#!/usr/bin/env python3
"""The round benchmark's peer: a standard-library scraper (urllib + re) that
reads the same pages as bench/round_site.pss, cuts out the same fields,
computes the same start and end times and writes the same records as a
Shift-JIS CSV log (one line per program, the fields in the program log's
order). Prints the number of programs.

usage: scrape_round_site.py BASE_URL CHANNELS OUTPUT_FILE
"""
import csv
import datetime
import re
import sys
import urllib.request

HEAD = re.compile(r'<h1 class="ch">(\d+) (.*?)</h1>.*?<h2 class="date">(.*?)</h2>', re.S)
ROW = re.compile(
    r'<tr class="prog"><td class="time">(.*?)-(.*?)</td><td class="title"><a href="(.*?)">'
    r'(.*?)</a></td><td class="sub">(.*?)</td><td class="genre">(.*?)/(.*?)</td>'
    r'<td class="desc">(.*?)</td></tr>', re.S)
EPOCH = datetime.datetime(1970, 1, 1)
DAY = 86400


def seconds(date_text, time_text="00:00"):
    """Local wall-clock seconds since 1970, as the program store keeps them."""
    t = datetime.datetime.strptime(date_text + " " + time_text, "%Y/%m/%d %H:%M")
    return int((t - EPOCH).total_seconds())


def main():
    base, channels, output = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    records = []
    for ch in range(1, channels + 1):
        for day in range(7):
            url = "%sch%d-%d.html" % (base, ch, day)
            with urllib.request.urlopen(url) as response:
                page = response.read().decode("cp932")
            head = HEAD.search(page)
            if not head:
                sys.exit("cannot read " + url)
            chno, chname, pdate = head.group(1), head.group(2).strip(), head.group(3).strip()
            d = seconds(pdate)
            for m in ROW.finditer(page):
                stime, etime, link, title, sub, genre, subgenre, desc = (
                    g.strip() for g in m.groups())
                st = seconds(pdate, stime)
                if st < d + 5 * 3600:  # before 05:00: the next calendar day
                    st += DAY
                et = seconds(pdate, etime)
                if et <= st:
                    et += DAY
                records.append((pdate, chno, chname, genre, st, et, 0, title, sub, subgenre,
                                desc, base + link, ""))
    records.sort(key=lambda r: (r[4], int(r[1])))
    with open(output, "w", encoding="cp932", newline="") as f:
        csv.writer(f, lineterminator="\r\n").writerows(records)
    print(len(records))


if __name__ == "__main__":
    main()
