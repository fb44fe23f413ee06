#!/usr/bin/env python3
"""Draws every picture of the working folder: the button pictures in their
four states, the logos, the DVD window's pictures and the window icon.

Each picture is a small PostScript drawing that Ghostscript renders into an
RGBA PNG; the icon file is assembled from three renderings of the program
logo.

    draw_pictures.py OUTPUT_DIR
    draw_pictures.py --list        (the names of the files it writes)
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

GS = os.environ.get("QF_GS", "gs")

# ---------------------------------------------------------------------------
# PostScript prologue: small drawing helpers shared by every picture.

PROLOGUE = r"""
/rrect { % x y w h r -> path of a rounded rectangle
  /r exch def /h exch def /w exch def /y exch def /x exch def
  newpath
  x r add y moveto
  x w add y x w add y h add r arcto 4 {pop} repeat
  x w add y h add x y h add r arcto 4 {pop} repeat
  x y h add x y r arcto 4 {pop} repeat
  x y x w add y r arcto 4 {pop} repeat
  closepath
} def
/vgrad { % y0 y1 [r g b] [r g b] -> fill the current clip with a vertical gradient
  /c1 exch def /c0 exch def /y1 exch def /y0 exch def
  << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 y0 0 y1]
     /Extend [true true]
     /Function << /FunctionType 2 /Domain [0 1] /C0 c0 /C1 c1 /N 1 >> >> shfill
} def
/rgb { aload pop setrgbcolor } def
/ctext { % x y size font (text) -> centred text
  /t exch def findfont exch scalefont setfont moveto
  t stringwidth pop 2 div neg 0 rmoveto t show
} def
"""

# Button skins: (gradient top, gradient bottom, border, glyph colour scale).
STATES = {
    "off": dict(top=[0.95, 0.96, 0.98], bottom=[0.74, 0.78, 0.85],
                border=[0.35, 0.40, 0.50], lift=0, dim=False, glow=False),
    "on": dict(top=[1.00, 0.99, 0.93], bottom=[0.96, 0.83, 0.55],
               border=[0.85, 0.50, 0.10], lift=0, dim=False, glow=True),
    "sel": dict(top=[0.62, 0.67, 0.76], bottom=[0.84, 0.87, 0.92],
                border=[0.20, 0.25, 0.35], lift=-1, dim=False, glow=False),
    "dis": dict(top=[0.90, 0.90, 0.90], bottom=[0.82, 0.82, 0.82],
                border=[0.62, 0.62, 0.62], lift=0, dim=True, glow=False),
}


def colour(c, dim):
    """A glyph colour; disabled glyphs are a flat light grey."""
    if dim:
        g = 0.62 + 0.15 * (0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2])
        return "[%.3f %.3f %.3f]" % (g, g, g)
    return "[%.3f %.3f %.3f]" % tuple(c)


# ---------------------------------------------------------------------------
# Glyphs. Each takes the glyph box (centre x, centre y, unit size) and the
# disabled flag and returns PostScript.

def g_folder(cx, cy, u, dim):
    body = colour([0.93, 0.72, 0.20], dim)
    edge = colour([0.55, 0.38, 0.05], dim)
    return f"""
gsave {cx} {cy} translate {u} dup scale
newpath -1 -0.75 moveto 1 -0.75 lineto 1 0.45 lineto -0.05 0.45 lineto
 -0.25 0.7 lineto -1 0.7 lineto closepath
gsave {body} rgb fill grestore {edge} rgb 0.08 setlinewidth 1 setlinejoin stroke
newpath -1 -0.75 moveto -0.75 0.2 lineto 1.15 0.2 lineto 1 -0.75 lineto closepath
gsave {colour([1.0, 0.85, 0.40], dim)} rgb fill grestore {edge} rgb 0.08 setlinewidth stroke
grestore"""


def g_page(cx, cy, u, dim):
    paper = colour([1, 1, 1], dim) if not dim else "[0.93 0.93 0.93]"
    edge = colour([0.30, 0.35, 0.45], dim)
    lines = colour([0.55, 0.62, 0.75], dim)
    return f"""
gsave {cx} {cy} translate {u} dup scale
newpath -0.7 -0.95 moveto 0.7 -0.95 lineto 0.7 0.55 lineto 0.3 0.95 lineto
 -0.7 0.95 lineto closepath
gsave {paper} rgb fill grestore {edge} rgb 0.08 setlinewidth 1 setlinejoin stroke
newpath 0.3 0.95 moveto 0.3 0.55 lineto 0.7 0.55 lineto {edge} rgb stroke
{lines} rgb 0.08 setlinewidth
-0.45 0.25 moveto 0.45 0.25 lineto stroke
-0.45 -0.05 moveto 0.45 -0.05 lineto stroke
-0.45 -0.35 moveto 0.45 -0.35 lineto stroke
-0.45 -0.65 moveto 0.2 -0.65 lineto stroke
grestore"""


def g_plus(cx, cy, u, dim):
    fill = colour([0.15, 0.65, 0.20], dim)
    return f"""
gsave {cx} {cy} translate {u} dup scale
newpath 0 0 1 0 360 arc gsave {fill} rgb fill grestore
{colour([0.05, 0.35, 0.08], dim)} rgb 0.12 setlinewidth stroke
[1 1 1] rgb 0.32 setlinewidth 0 setlinecap
-0.55 0 moveto 0.55 0 lineto stroke 0 -0.55 moveto 0 0.55 lineto stroke
grestore"""


def g_cross(cx, cy, u, dim):
    fill = colour([0.85, 0.15, 0.12], dim)
    return f"""
gsave {cx} {cy} translate {u} dup scale
newpath 0 0 1 0 360 arc gsave {fill} rgb fill grestore
{colour([0.45, 0.05, 0.05], dim)} rgb 0.12 setlinewidth stroke
[1 1 1] rgb 0.3 setlinewidth 1 setlinecap
-0.42 -0.42 moveto 0.42 0.42 lineto stroke -0.42 0.42 moveto 0.42 -0.42 lineto stroke
grestore"""


def g_stop(cx, cy, u, dim):
    fill = colour([0.85, 0.12, 0.10], dim)
    return f"""
gsave {cx} {cy} translate {u} dup scale
-0.8 -0.8 1.6 1.6 0.25 rrect gsave {fill} rgb fill grestore
{colour([0.40, 0.04, 0.04], dim)} rgb 0.1 setlinewidth stroke
grestore"""


def g_convert(cx, cy, u, dim):
    fill = colour([0.10, 0.62, 0.18], dim)
    film = colour([0.25, 0.28, 0.35], dim)
    return f"""
gsave {cx} {cy} translate {u} dup scale
% a film strip going into an arrow
-1.1 -0.55 0.9 1.1 0.08 rrect {film} rgb fill
[1 1 1] rgb
-1.0 0.32 0.14 0.14 0.02 rrect fill -0.72 0.32 0.14 0.14 0.02 rrect fill
-0.44 0.32 0.14 0.14 0.02 rrect fill
-1.0 -0.46 0.14 0.14 0.02 rrect fill -0.72 -0.46 0.14 0.14 0.02 rrect fill
-0.44 -0.46 0.14 0.14 0.02 rrect fill
newpath -0.1 -0.3 moveto 0.35 -0.3 lineto 0.35 -0.75 lineto 1.15 0 lineto
 0.35 0.75 lineto 0.35 0.3 lineto -0.1 0.3 lineto closepath
gsave {fill} rgb fill grestore {colour([0.03, 0.30, 0.06], dim)} rgb 0.08 setlinewidth
1 setlinejoin stroke
grestore"""


def g_gear(cx, cy, u, dim):
    fill = colour([0.40, 0.45, 0.55], dim)
    teeth = []
    import math
    n = 8
    for k in range(n * 2):
        a0 = (k - 0.5) * math.pi / n
        a1 = (k + 0.5) * math.pi / n
        r = 0.95 if k % 2 == 0 else 0.68
        teeth.append((r * math.cos(a0), r * math.sin(a0)))
        teeth.append((r * math.cos(a1), r * math.sin(a1)))
    path = " ".join("%.3f %.3f %s" % (x, y, "moveto" if i == 0 else "lineto")
                    for i, (x, y) in enumerate(teeth))
    return f"""
gsave {cx} {cy} translate {u} dup scale
newpath {path} closepath 0 0 0.3 360 0 arcn closepath
gsave {fill} rgb eofill grestore
{colour([0.15, 0.18, 0.25], dim)} rgb 0.07 setlinewidth 1 setlinejoin stroke
grestore"""


def g_eye(cx, cy, u, dim):
    white = "[1 1 1]" if not dim else "[0.93 0.93 0.93]"
    iris = colour([0.15, 0.45, 0.80], dim)
    edge = colour([0.15, 0.20, 0.30], dim)
    return f"""
gsave {cx} {cy} translate {u} dup scale
newpath -1.1 0 moveto -0.5 0.75 0.5 0.75 1.1 0 curveto
 0.5 -0.75 -0.5 -0.75 -1.1 0 curveto closepath
gsave {white} rgb fill grestore {edge} rgb 0.1 setlinewidth 1 setlinejoin stroke
newpath 0 0 0.42 0 360 arc {iris} rgb fill
newpath 0 0 0.18 0 360 arc {edge} rgb fill
newpath 0.12 0.14 0.08 0 360 arc [1 1 1] rgb fill
grestore"""


def g_list(cx, cy, u, dim):
    bar = colour([0.30, 0.35, 0.45], dim)
    return f"""
gsave {cx} {cy} translate {u} dup scale
{bar} rgb
-0.9 0.45 1.8 0.3 0.08 rrect fill
-0.9 -0.05 1.8 0.3 0.08 rrect fill
-0.9 -0.55 1.8 0.3 0.08 rrect fill
grestore"""


def g_disc(cx, cy, u, dim, label):
    face = colour([0.78, 0.82, 0.90], dim)
    edge = colour([0.30, 0.35, 0.45], dim)
    text = colour([0.10, 0.20, 0.55], dim)
    return f"""
gsave {cx} {cy} translate {u} dup scale
newpath 0 0.25 0.85 0 360 arc 0 0.25 0.18 360 0 arcn closepath
gsave {face} rgb eofill grestore {edge} rgb 0.07 setlinewidth stroke
newpath 0 0.25 0.52 20 70 arc {colour([1, 1, 1], dim)} rgb 0.12 setlinewidth stroke
grestore
{text} rgb {cx} {cy - 0.78 * u} {0.5 * u:.2f} /Helvetica-Bold ({label}) ctext"""


def g_download(cx, cy, u, dim):
    fill = colour([0.20, 0.45, 0.85], dim)
    return f"""
gsave {cx} {cy} translate {u} dup scale
newpath -0.3 0.9 moveto 0.3 0.9 lineto 0.3 0.1 lineto 0.7 0.1 lineto 0 -0.6 lineto
 -0.7 0.1 lineto -0.3 0.1 lineto closepath
gsave {fill} rgb fill grestore {colour([0.05, 0.15, 0.45], dim)} rgb 0.08 setlinewidth
1 setlinejoin stroke
{colour([0.30, 0.35, 0.45], dim)} rgb -0.9 -0.95 1.8 0.22 0.06 rrect fill
grestore"""


def g_eject(cx, cy, u, dim):
    fill = colour([0.25, 0.30, 0.40], dim)
    return f"""
gsave {cx} {cy} translate {u} dup scale {fill} rgb
newpath -0.8 -0.05 moveto 0.8 -0.05 lineto 0 0.85 lineto closepath fill
-0.8 -0.75 1.6 0.35 0.06 rrect fill
grestore"""


def g_record(cx, cy, u, dim):
    fill = colour([0.90, 0.10, 0.10], dim)
    return f"""
gsave {cx} {cy} translate {u} dup scale
newpath 0 0 0.8 0 360 arc gsave {fill} rgb fill grestore
{colour([0.40, 0.03, 0.03], dim)} rgb 0.1 setlinewidth stroke
newpath -0.25 0.3 0.2 0 360 arc {colour([1, 0.6, 0.6], dim)} rgb fill
grestore"""


def fern(cx, cy, u, col, stem):
    """The program's sign: a quill-like fern frond, curving to the right."""
    import math
    leaves = []
    steps = 8
    for k in range(steps):
        t = 0.08 + k * 0.11
        # point on the stem and the stem's direction there
        sx = -0.55 + 0.9 * t + 0.4 * t * t
        sy = -0.95 + 1.85 * t
        direction = math.degrees(math.atan2(1.85, 0.9 + 0.8 * t))
        length = 0.62 * (1.0 - t * 0.8)
        for side in (1, -1):
            ang = direction + 55 * side
            leaves.append(
                f"gsave {sx:.3f} {sy:.3f} translate {ang:.1f} rotate "
                f"{length:.3f} {length * 0.34:.3f} scale "
                f"newpath 0.5 0 0.5 0 360 arc fill grestore")
    body = "\n".join(leaves)
    return f"""
gsave {cx} {cy} translate {u} dup scale {col} rgb
{body}
newpath -0.6 -1.05 moveto -0.2 -0.3 0.25 0.35 0.75 0.95 curveto
{stem} rgb 0.08 setlinewidth 1 setlinecap stroke
grestore"""


# ---------------------------------------------------------------------------

def psv(c):
    return "[%.3f %.3f %.3f]" % tuple(c)


def button(w, h, state, glyphs):
    """A push button skin with the glyph drawing on top."""
    s = {k: (psv(v) if isinstance(v, list) else v) for k, v in STATES[state].items()}
    d = s["lift"]
    ps = [f"""
gsave 1 1 {w - 2} {h - 2} 6 rrect clip
{h} 0 {s['top']} {s['bottom']} vgrad grestore
"""]
    if s["glow"]:
        ps.append(f"1.5 1.5 {w - 3} {h - 3} 5.5 rrect {s['border']} rgb 2 setlinewidth stroke")
    else:
        ps.append(f"1 1 {w - 2} {h - 2} 6 rrect {s['border']} rgb 1 setlinewidth stroke")
    if state == "sel":
        ps.append(f"2.5 2.5 {w - 5} {h - 5} 5 rrect [0.45 0.5 0.6] rgb 1 setlinewidth stroke")
    else:
        ps.append(f"2 2 {w - 4} {h - 4} 5 rrect [1 1 1] rgb 0.8 setlinewidth stroke")
    ps.append(f"gsave {-d} {d} translate")
    ps.append(glyphs(s["dim"]))
    ps.append("grestore")
    return "\n".join(ps)


def app_logo(size):
    """The program's own logo in a square of the given size."""
    r = size * 0.18
    return f"""
gsave {size * 0.03} {size * 0.03} {size * 0.94} {size * 0.94} {r} rrect clip
{size} 0 [0.35 0.75 0.40] [0.05 0.38 0.22] vgrad grestore
{size * 0.03} {size * 0.03} {size * 0.94} {size * 0.94} {r} rrect
[0.02 0.25 0.12] rgb {max(size * 0.02, 0.8)} setlinewidth stroke
{fern(size * 0.5, size * 0.5, size * 0.40, "[0.93 1 0.90]", "[1 1 1]")}
"""


def wordmark(w, h, extra):
    """A logo line: the sign and the program name, optionally a suffix."""
    u = h * 0.42
    return f"""
{fern(h * 0.5, h * 0.5, u, "[0.10 0.55 0.25]", "[0.05 0.35 0.15]")}
/Helvetica-Bold findfont {h * 0.62:.1f} scalefont setfont
{h * 1.0:.1f} {h * 0.27:.1f} moveto [0.10 0.30 0.18] rgb (Quillfern) show
{'/Helvetica findfont %.1f scalefont setfont [0.35 0.40 0.50] rgb ( %s) show' % (h * 0.5, extra) if extra else ''}
"""


def pictures():
    """Every picture: name -> (width, height, PostScript)."""
    out = {}
    W, H = 52, 44  # main window bitmap buttons
    gx, gy = W / 2, H / 2
    main = {
        "addfolder": lambda dim: g_folder(gx - 3, gy + 1, 13, dim) + g_plus(gx + 11, gy - 8, 7, dim),
        "addfile": lambda dim: g_page(gx - 3, gy + 1, 14, dim) + g_plus(gx + 10, gy - 8, 7, dim),
        "delete": lambda dim: g_page(gx - 3, gy + 1, 14, dim) + g_cross(gx + 10, gy - 8, 7, dim),
        "clear": lambda dim: g_list(gx - 3, gy + 2, 13, dim) + g_cross(gx + 10, gy - 8, 7, dim),
        "stop": lambda dim: g_stop(gx, gy, 12, dim),
        "convert": lambda dim: g_convert(gx, gy, 15, dim),
        "config": lambda dim: g_gear(gx, gy, 14, dim),
        "preview": lambda dim: g_eye(gx, gy, 15, dim),
    }
    for base, glyph in main.items():
        for state in STATES:
            out[f"{base}_{state}.png"] = (W, H, button(W, H, state, glyph))

    # Small picture buttons of the main window (auto-drawn by the library).
    out["folder.png"] = (22, 18, g_folder(11, 9, 8, False))
    for state in ("off", "on"):
        out[f"dvd_{state}.png"] = (52, 44, button(52, 44, state, lambda dim: g_disc(26, 22, 15, dim, "DVD")))
        out[f"pelo_{state}.png"] = (52, 44, button(52, 44, state, lambda dim: g_download(26, 23, 15, dim)))

    # Logos.
    out["logo_180.png"] = (180, 28, wordmark(180, 28, ""))
    out["logo_dvd_240.png"] = (240, 28, wordmark(240, 28, "DVD"))
    out["logo_ipod_240.png"] = (240, 28, wordmark(240, 28, "Pocket"))
    out["Quillfern128.png"] = (128, 128, app_logo(128))
    out["Quillfern21.png"] = (21, 21, app_logo(21))

    # DVD window.
    out["eject.png"] = (22, 20, g_eject(11, 10, 8, False))
    out["dvd_stop_off.png"] = (40, 40, button(40, 40, "off", lambda dim: g_stop(20, 20, 10, dim)))
    out["dvd_stop_dis.png"] = (40, 40, button(40, 40, "dis", lambda dim: g_stop(20, 20, 10, dim)))
    out["dvd_rec_off.png"] = (40, 40, button(40, 40, "off", lambda dim: g_record(20, 20, 13, dim)))
    out["dvd_rec_dis.png"] = (40, 40, button(40, 40, "dis", lambda dim: g_record(20, 20, 13, dim)))
    return out


# ---------------------------------------------------------------------------

def render(ps_body, w, h, path, workdir):
    src = os.path.join(workdir, os.path.basename(path) + ".ps")
    with open(src, "w", encoding="ascii") as f:
        f.write("%!PS-Adobe-3.0\n")
        f.write(PROLOGUE)
        f.write(ps_body)
        f.write("\nshowpage\n")
    subprocess.run(
        [GS, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pngalpha",
         "-r72", f"-g{w}x{h}", "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4",
         "-sOutputFile=" + path, src],
        check=True)
    rewrite_plainly(path)


def rewrite_plainly(path):
    """Writes the picture again with its pixels alone: without the chunks
    that Ghostscript adds (a colour profile, a background colour, the
    resolution and a comment), which the program reads none of, and with
    unfiltered rows. Decoding the profile and undoing the row filters cost
    more than the picture itself each time a window loads it."""
    w, h, rows = read_png_rgba(path)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def read_png_rgba(path):
    """Decodes an 8-bit RGBA, non-interlaced PNG (as Ghostscript writes it)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype == 6 and interlace == 0, path
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * 4
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 0xFF
            elif ftype == 2:
                line[x] = (line[x] + b) & 0xFF
            elif ftype == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 0xFF
        rows.append(bytes(line))
        prev = line
    return w, h, rows


def write_ico(path, images):
    """A Windows icon file with one 32-bit DIB entry (with mask) per image."""
    entries, blobs = [], []
    for w, h, rows in images:
        pixels = bytearray()
        for row in reversed(rows):  # DIBs are stored bottom-up
            for x in range(w):
                r, g, b, a = row[x * 4:x * 4 + 4]
                pixels += bytes((b, g, r, a))
        mask_stride = ((w + 31) // 32) * 4
        mask = bytearray()
        for row in reversed(rows):
            bits = bytearray(mask_stride)
            for x in range(w):
                if row[x * 4 + 3] < 128:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0,
                             len(pixels) + len(mask), 0, 0, 0, 0)
        blobs.append(header + bytes(pixels) + bytes(mask))
        entries.append((w, h))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for (w, h), blob in zip(entries, blobs):
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    with open(path, "wb") as f:
        f.write(out)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: draw_pictures.py OUTPUT_DIR | --list")
    if sys.argv[1] == "--list":
        print(";".join(sorted(pictures()) + ["Quillfern.ico"]))
        return
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name, (w, h, ps) in sorted(pictures().items()):
            render(ps, w, h, os.path.join(outdir, name), work)
        icons = []
        for size in (16, 32, 48):
            png = os.path.join(work, f"icon{size}.png")
            render(app_logo(size), size, size, png, work)
            icons.append(read_png_rgba(png))
        write_ico(os.path.join(outdir, "Quillfern.ico"), icons)


if __name__ == "__main__":
    main()
