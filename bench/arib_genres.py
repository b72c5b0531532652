"""The ARIB genre table (data/arib_genres.tsv) for the export benchmark's
peer: which large or middle genre a site's genre text names, and the
English categories written beside it, looked up as mirabo-cli does
(large genres first, then middle ones; "映画・洋画" as a large genre and
one of its middles; one piece of a name such as "料理" for "グルメ・料理").
"""
import os

DOT = "・"
NORMALIZE = str.maketrans({"／": DOT, "/": DOT, "･": DOT, " ": None, "　": None, "\t": None})
TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "arib_genres.tsv")


class Genre:
    def __init__(self, large, middle, english, words, names):
        self.large, self.middle, self.english, self.words = large, middle, english, words
        self.names = [n.translate(NORMALIZE) for n in names]
        self.parts = [p for n in self.names for p in n.split(DOT)]


def read_table(path=TABLE):
    genres, large = [], None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            code, names, english, words = line.split("\t")
            if len(code) == 1:
                large = None
            g = Genre(int(code[0], 16), int(code[1], 16) if len(code) == 2 else -1,
                      large.english if english == "-" and large else "" if english == "." else english,
                      large.words if words == "-" and large else
                      [] if words in (".", "-") else words.split("|"), names.split("|"))
            genres.append(g)
            if g.middle < 0:
                large = g
    return genres


GENRES = read_table()


def lookup(text, large, attr):
    if large >= 0:
        for g in GENRES:
            if g.large == large and g.middle >= 0 and text in getattr(g, attr):
                return g
    for middles in (False, True):
        for g in GENRES:
            if (g.middle >= 0) == middles and text in getattr(g, attr):
                return g
    return None


def find_genre(text, large=-1):
    text = text.translate(NORMALIZE)
    if not text:
        return None
    g = lookup(text, large, "names")
    if g:
        return g
    at = text.find(DOT)
    while at >= 0:
        head = lookup(text[:at], -1, "names")
        if head and head.middle < 0:
            g = lookup(text[at + len(DOT):], head.large, "names")
            if g and g.large == head.large:
                return g
        at = text.find(DOT, at + 1)
    return lookup(text, large, "parts")


def english_categories(genre, sub_genre):
    main = find_genre(genre)
    sub = find_genre(sub_genre, main.large if main else -1)
    g = main
    if sub and (not main or (sub.large == main.large and sub.middle >= 0)):
        g = sub
    if not g:
        return []
    out = [g.english] if g.english else []
    for w in g.words:
        if w not in out:
            out.append(w)
    return out
