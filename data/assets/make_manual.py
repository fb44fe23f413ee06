#!/usr/bin/env python3
"""Typesets the user manual into a PDF file.

The source is plain text with a few marks: "# " starts the title, "## " a
section, "- " a list item; blank lines separate paragraphs. The text becomes
a PostScript program that wraps its own lines, and Ghostscript's PDF writer
turns it into the PDF.

    make_manual.py SOURCE.md OUTPUT.pdf
"""

import os
import subprocess
import sys
import tempfile

GS = os.environ.get("QF_GS", "gs")

PROLOGUE = r"""%!PS-Adobe-3.0
/LM 72 def /RM 523 def /TOP 770 def /BOT 72 def
/page 1 def
/y TOP def
/footer {
  /Helvetica findfont 9 scalefont setfont 0.4 setgray
  297 40 moveto page 20 string cvs dup stringwidth pop 2 div neg 0 rmoveto show
  0 setgray
} def
/newpage { footer showpage /page page 1 add def /y TOP def } def
/lineto-next { % advance one line of the current leading
  /y y lead sub def
  y BOT lt { newpage /y y lead sub def } if
  LM indent add y moveto /first true def
} def
/block { % [words] fontname size indent spacebefore mark?
  /mark? exch def /before exch def /indent exch def /size exch def
  findfont size scalefont setfont
  /lead size 1.4 mul def
  /words exch def
  /y y before sub def
  lineto-next
  mark? {
    gsave newpath LM 8 add y size 0.32 mul add size 0.15 mul 0 360 arc fill grestore
  } if
  words {
    /w exch def
    first not {
      currentpoint pop ( ) stringwidth pop add w stringwidth pop add RM gt
      { lineto-next } { ( ) show } ifelse
    } if
    w show /first false def
  } forall
} def
"""


def ps_string(text):
    out = []
    for ch in text:
        if ch in "\\()":
            out.append("\\" + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.append("?")
    return "(" + "".join(out) + ")"


def words(text):
    return "[" + " ".join(ps_string(w) for w in text.split()) + "]"


def blocks(lines):
    """Yields (kind, text) for each title, section, item and paragraph."""
    para = []
    kind = None

    def flush():
        nonlocal para, kind
        if para:
            yield kind, " ".join(para)
        para, kind = [], None

    for raw in lines:
        line = raw.strip()
        if not line:
            yield from flush()
        elif line.startswith("## "):
            yield from flush()
            yield "section", line[3:]
        elif line.startswith("# "):
            yield from flush()
            yield "title", line[2:]
        elif line.startswith("- "):
            yield from flush()
            kind, para = "item", [line[2:]]
        else:
            if kind is None:
                kind = "para"
            para.append(line)
    yield from flush()


def typeset(source):
    out = [PROLOGUE]
    with open(source, encoding="utf-8") as f:
        for kind, text in blocks(f):
            if kind == "title":
                out.append(f"[ /Title {ps_string(text)} /DOCINFO pdfmark")
                out.append(f"{words(text)} /Helvetica-Bold 22 0 10 false block")
                out.append("/y y 8 sub def")
            elif kind == "section":
                out.append(f"{words(text)} /Helvetica-Bold 14 0 14 false block")
            elif kind == "item":
                out.append(f"{words(text)} /Helvetica 11 18 3 true block")
            else:
                out.append(f"{words(text)} /Helvetica 11 0 6 false block")
    out.append("footer showpage")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_manual.py SOURCE OUTPUT.pdf")
    source, target = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        ps = os.path.join(work, "manual.ps")
        with open(ps, "w", encoding="ascii") as f:
            f.write(typeset(source))
        subprocess.run(
            [GS, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
             "-sPAPERSIZE=a4", "-dCompatibilityLevel=1.4",
             "-sOutputFile=" + target, ps],
            check=True)


if __name__ == "__main__":
    main()
