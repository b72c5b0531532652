#!/usr/bin/env python3
"""The list benchmark's peer: reads a program log (TVLog.dat: one record per
CR LF line, 13 comma-text fields in CP932, the free texts escaped) and
writes the table `mirabo-cli list` writes: a header and one tab-separated
UTF-8 row per program in the log's order, with the same date and time texts
and the same escapes. For logs that mirabo-cli saved (sorted, well-formed).

usage: list_log.py TVLog.dat > table.tsv
"""
import csv
import datetime
import sys

COLUMNS = ("index mark date channel_no channel start end start_seconds end_seconds title "
           "subtitle genre subgenre description url extra").split()
UNESCAPES = {"c": ",", "n": "\r\n", "q": '"', "s": " ", "t": "\t"}
TSV = str.maketrans({"\t": "\\t", "\n": "\\n", "\r": None, "\\": "\\\\"})
EPOCH = datetime.datetime(1970, 1, 1)


def unescape(text):
    if "\\" not in text:
        return text
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            i += 1
            out.append(UNESCAPES.get(text[i], text[i]))
        elif c != "\\":
            out.append(c)
        i += 1
    return "".join(out)


def time_text(seconds):
    if seconds == 0:
        return ""
    return (EPOCH + datetime.timedelta(seconds=seconds)).strftime("%Y-%m-%d %H:%M")


def main():
    out = open(sys.stdout.fileno(), "w", encoding="utf-8", newline="\n", buffering=1 << 20,
               closefd=False)
    out.write("\t".join(COLUMNS) + "\n")
    with open(sys.argv[1], encoding="cp932", newline="") as f:
        for index, r in enumerate(csv.reader(f)):
            y, m, d = (int(x) for x in r[0].split("/"))
            start, end = int(r[4]), int(r[5])
            row = (str(index), r[6], "%04d/%02d/%02d" % (y, m, d), r[1], r[2], time_text(start),
                   time_text(end), str(start), str(end), unescape(r[7]), unescape(r[8]), r[3],
                   unescape(r[9]), unescape(r[10]), r[11], r[12])
            out.write("\t".join(field.translate(TSV) for field in row) + "\n")
    out.flush()


if __name__ == "__main__":
    main()
