#!/usr/bin/env python3
"""Draw the Quorvane icons: a lock screen (a screen showing a night sky over
soft hills) with a padlock in front of it.

    python3 draw_icons.py OUT_DIR

writes OUT_DIR/Quorvane.ico (resource MAINICON: closed padlock, night sky)
and OUT_DIR/QuorvaneAlt.ico (resource MAINUICON: open padlock, dawn sky).

The artwork is drawn by code rather than kept as binary files so that it is
our own, can be reviewed and changed as text, and comes out byte-identical on
every run. Every size is rendered from the geometry at that size (small sizes
get simplified, pixel-aligned shapes) instead of being shrunk from the large
image, which would turn the small ones into mush. Standard library only.
"""

import math
import os
import struct
import sys
import zlib

# Largest first: the order Windows tools conventionally use in .ico files.
SIZES = (256, 128, 96, 72, 64, 48, 32, 24, 16)


# ---------------------------------------------------------------------------
# Signed distance functions, in pixels (negative inside).  Distances rather
# than inside/outside tests give anti-aliased edges from a single evaluation
# per sample.

def sd_round_rect(x, y, x0, y0, x1, y1, r):
    cx = (x0 + x1) * 0.5
    cy = (y0 + y1) * 0.5
    qx = abs(x - cx) - ((x1 - x0) * 0.5 - r)
    qy = abs(y - cy) - ((y1 - y0) * 0.5 - r)
    ox = qx if qx > 0.0 else 0.0
    oy = qy if qy > 0.0 else 0.0
    inside = qx if qx > qy else qy
    return math.sqrt(ox * ox + oy * oy) + (inside if inside < 0.0 else 0.0) - r


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_segment(x, y, ax, ay, bx, by, half_width):
    """Capsule: a stroke of the given half width from a to b."""
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    h = (px * dx + py * dy) / (dx * dx + dy * dy)
    h = 0.0 if h < 0.0 else (1.0 if h > 1.0 else h)
    return math.hypot(px - dx * h, py - dy * h) - half_width


def sd_shackle(x, y, cx, cy, radius, half_width, left_end, right_end, round_ends):
    """A padlock shackle: the upper half of a ring around (cx, cy) whose two
    legs run straight down to y = left_end and y = right_end."""
    if y <= cy:
        arc = abs(math.hypot(x - cx, y - cy) - radius) - half_width
    else:
        arc = float("inf")
    legs = []
    for leg_x, end in ((cx - radius, left_end), (cx + radius, right_end)):
        if round_ends:
            legs.append(sd_segment(x, y, leg_x, cy, leg_x, end, half_width))
        else:
            # Square ends land on pixel rows; round caps one pixel across
            # would only smear.
            legs.append(max(abs(x - leg_x) - half_width, cy - y, y - end))
    return min(arc, legs[0], legs[1])


# ---------------------------------------------------------------------------
# Colours

def rgb(hex_colour):
    v = int(hex_colour.lstrip("#"), 16)
    return ((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0


def mix(a, b, t):
    t = 0.0 if t < 0.0 else (1.0 if t > 1.0 else t)
    return (a[0] + (b[0] - a[0]) * t,
            a[1] + (b[1] - a[1]) * t,
            a[2] + (b[2] - a[2]) * t)


def vertical_gradient(top_colour, bottom_colour, y0, y1):
    def colour(x, y):
        return mix(top_colour, bottom_colour, (y - y0) / (y1 - y0))
    return colour


def flat(c):
    return lambda x, y: c


PALETTES = {
    # Closed lock on a night sky: the program's own icon.
    "main": {
        "bezel": rgb("#14203F"),
        "sky_top": rgb("#1C2C6E"),
        "sky_bottom": rgb("#1D9AA3"),
        "moon": rgb("#FFF1C1"),
        "star": rgb("#DCE9FF"),
        "hill_back": rgb("#137A80"),
        "hill_front": rgb("#0C5563"),
        "shackle": rgb("#DDE5EF"),
        "shackle_shade": rgb("#AEBBCB"),
        "body_top": rgb("#FFCC4D"),
        "body_bottom": rgb("#F5A623"),
        "body_lip": rgb("#C97A12"),
        "keyhole": rgb("#5B3A0E"),
    },
    # Open lock on a dawn sky: the alternative icon.
    "alt": {
        "bezel": rgb("#2A1640"),
        "sky_top": rgb("#3A2378"),
        "sky_bottom": rgb("#F0865E"),
        "moon": rgb("#FFE08A"),
        "star": rgb("#F3E6FF"),
        "hill_back": rgb("#8E3D6E"),
        "hill_front": rgb("#5A2352"),
        "shackle": rgb("#DDE5EF"),
        "shackle_shade": rgb("#AEBBCB"),
        "body_top": rgb("#5EE3A6"),
        "body_bottom": rgb("#25B979"),
        "body_lip": rgb("#16845A"),
        "keyhole": rgb("#0D4A33"),
    },
}


# ---------------------------------------------------------------------------
# Scene: a list of layers, back to front.  A layer is
# (operation, sdf, colour, bbox) with operation "paint" or "erase"; bbox lets
# the rasteriser skip the distance function where the shape cannot reach.

def layout(size, opened):
    """Geometry in pixels for one size.  Designed on a 256 grid; small sizes
    snap edges to whole pixels and keep strokes at least a pixel or two wide
    so they stay crisp instead of blurring into half-covered pixels."""
    k = size / 256.0
    snap = size <= 48

    def edge(v):
        return float(round(v * k)) if snap else v * k

    def width(v, minimum):
        w = v * k
        if snap:
            w = float(max(minimum, round(w)))
        return max(w, minimum)

    g = {}
    g["screen"] = (edge(4), edge(16), edge(252), edge(196))
    g["screen_r"] = max(1.5, 30 * k)
    g["bezel"] = width(9, 1.0)
    g["gap"] = width(7, 1.0)

    body = (edge(70), edge(132), edge(186), edge(246))
    g["body"] = body
    g["body_r"] = max(1.0, 18 * k)
    g["lip"] = width(13, 1.0)

    stroke = width(24, 2.0)
    cx = (body[0] + body[2]) * 0.5
    # Legs sit a fixed share inside the body edges so the shackle reads as
    # part of the lock at every size.
    inset = width(14, 1.0)
    radius = (body[2] - body[0]) * 0.5 - inset - stroke * 0.5
    lift = width(38, 2.0) if opened else 0.0
    cy = body[1] - radius * 0.95 - lift
    if snap:
        # A whole-pixel arc centre puts the top of the shackle on a pixel edge.
        cy = float(round(cy))
    half = stroke * 0.5
    closed_end = body[1] + stroke  # hidden inside the body
    if opened:
        # The free leg stops clearly above the body, leaving a visible slot.
        free_end = body[1] - g["gap"] - width(20, 1.0)
        if not snap:
            free_end -= half  # room for the round cap
        free_end = max(free_end, cy)
    else:
        free_end = closed_end
    g["shackle"] = (cx, cy, radius, half, closed_end, free_end)

    # Keyhole: a round head over a slot.  Its centre sits a little above the
    # middle of the face, where the eye expects it.
    hole_cy = body[1] + (body[3] - body[1] - g["lip"]) * 0.42
    g["keyhole"] = (cx, hole_cy, max(1.0, 13 * k), max(0.5, 6 * k),
                    hole_cy + max(1.5, 30 * k))
    return g


def build_scene(size, variant):
    p = PALETTES[variant]
    g = layout(size, opened=(variant == "alt"))
    k = size / 256.0
    detail = size >= 32
    fine = size >= 64
    layers = []

    sx0, sy0, sx1, sy1 = g["screen"]
    sr = g["screen_r"]
    b = g["bezel"]
    ix0, iy0, ix1, iy1 = sx0 + b, sy0 + b, sx1 - b, sy1 - b
    ir = max(0.5, sr - b)

    def screen(x, y):
        return sd_round_rect(x, y, sx0, sy0, sx1, sy1, sr)

    def inner(x, y):
        return sd_round_rect(x, y, ix0, iy0, ix1, iy1, ir)

    layers.append(("paint", screen, flat(p["bezel"]), (sx0, sy0, sx1, sy1)))
    layers.append(("paint", inner,
                   vertical_gradient(p["sky_top"], p["sky_bottom"], iy0, iy1),
                   (ix0, iy0, ix1, iy1)))

    # Sky details only where there are enough pixels to show them.
    if detail and variant == "main":
        mx, my, mr = 56 * k, 60 * k, max(2.0, 16 * k)
        if fine:
            # A crescent: the moon minus an offset disc.
            ox, oy = mx + mr * 0.55, my - mr * 0.35

            def moon(x, y):
                return max(sd_circle(x, y, mx, my, mr),
                           -sd_circle(x, y, ox, oy, mr * 0.85))
        else:
            def moon(x, y):
                return sd_circle(x, y, mx, my, mr)
        layers.append(("paint", moon, flat(p["moon"]),
                       (mx - mr, my - mr, mx + mr, my + mr)))
    if detail and variant == "alt":
        # A sun rising behind the far hill.
        ux, uy, ur = 54 * k, 126 * k, max(3.0, 24 * k)
        layers.append(("paint",
                       lambda x, y: max(sd_circle(x, y, ux, uy, ur), inner(x, y)),
                       flat(p["moon"]), (ux - ur, uy - ur, ux + ur, uy + ur)))
    if fine:
        stars = ((104, 44, 3.2), (200, 50, 2.8), (226, 92, 2.4), (30, 104, 2.2))
        if variant == "alt":
            stars = stars[:3]  # dawn: only the brightest remain
        for (stx, sty, str_) in stars:
            stx, sty, str_ = stx * k, sty * k, max(0.7, str_ * k)
            layers.append(("paint",
                           (lambda a, c, r: lambda x, y: sd_circle(x, y, a, c, r))(stx, sty, str_),
                           flat(p["star"]),
                           (stx - str_, sty - str_, stx + str_, sty + str_)))

    # Hills: big discs clipped to the screen, so their tops are gentle arcs
    # that stay visible on both sides of the lock.
    hills = [(30, 290, 162, "hill_back"), (238, 300, 152, "hill_front")]
    for hx, hy, hr, key in hills:
        hx, hy, hr = hx * k, hy * k, hr * k
        layers.append(("paint",
                       (lambda a, c, r: lambda x, y: max(sd_circle(x, y, a, c, r), inner(x, y)))(hx, hy, hr),
                       flat(p[key]),
                       (max(ix0, hx - hr), max(iy0, hy - hr), min(ix1, hx + hr), iy1)))

    bx0, by0, bx1, by1 = g["body"]
    br = g["body_r"]
    scx, scy, srad, shw, lend, rend = g["shackle"]
    gap = g["gap"]

    def body(x, y):
        return sd_round_rect(x, y, bx0, by0, bx1, by1, br)

    round_ends = size > 48  # the sizes layout() does not snap

    def shackle(x, y):
        return sd_shackle(x, y, scx, scy, srad, shw, lend, rend, round_ends)

    lock_box = (min(bx0, scx - srad - shw), scy - srad - shw, bx1, by1)

    # Cut a transparent moat around the lock so it stands clear of the
    # screen on any background, instead of relying on an outline colour.
    # The opening inside the shackle is spared, so the sky still shows
    # through it even where it is only two pixels wide; below an open
    # shackle's free leg the moat stays, so the leg visibly clears the body.
    low = by0 + 1.0

    def shackle_hull(x, y):
        top = max(sd_circle(x, y, scx, scy, srad + shw), y - scy)
        # Overlaps the half disc so no seam shows where the two meet.
        between = sd_round_rect(x, y, scx - srad, scy - srad * 0.5,
                                scx + srad - shw, low, 0.0)
        return min(top, between)

    def moat(x, y):
        around = min(body(x, y), shackle(x, y)) - gap
        opening = max(shackle_hull(x, y), -shackle(x, y))
        return max(around, -opening)

    layers.append(("erase", moat, None,
                   (lock_box[0] - gap, lock_box[1] - gap, lock_box[2] + gap, lock_box[3] + gap)))

    shackle_box = (scx - srad - shw, scy - srad - shw, scx + srad + shw, max(lend, rend) + shw)
    layers.append(("paint", shackle, flat(p["shackle"]), shackle_box))
    if fine:
        # A darker inner edge gives the bar some roundness without a gradient
        # that would turn muddy when small.
        def shackle_shade(x, y):
            return max(shackle(x, y),
                       -sd_shackle(x, y, scx, scy, srad + shw * 0.45, shw,
                                   lend + shw, rend + shw * 0.5, True))
        layers.append(("paint", shackle_shade, flat(p["shackle_shade"]), shackle_box))

    # Body: the darker lip is the full body; the face covers all but its
    # bottom strip, giving a flat two-tone look that also separates the body
    # from white backgrounds.
    layers.append(("paint", body, flat(p["body_lip"]), (bx0, by0, bx1, by1)))
    lip = g["lip"]
    layers.append(("paint",
                   lambda x, y: max(body(x, y), y - (by1 - lip)),
                   vertical_gradient(p["body_top"], p["body_bottom"], by0, by1 - lip),
                   (bx0, by0, bx1, by1 - lip)))

    hcx, hcy, hr, hw, hend = g["keyhole"]
    if size > 24:
        def keyhole(x, y):
            return min(sd_circle(x, y, hcx, hcy, hr),
                       sd_segment(x, y, hcx, hcy, hcx, hend, hw))
        box = (hcx - hr, hcy - hr, hcx + hr, hend + hw)
    else:
        # A two-pixel slot on the pixel grid, centred on the even-width body.
        kx = float(round(hcx - 1.0))
        ky = float(round(hcy - 1.0))
        kh = 2.0 if size <= 16 else 3.0

        def keyhole(x, y):
            return sd_round_rect(x, y, kx, ky, kx + 2.0, ky + kh, 0.0)
        box = (kx, ky, kx + 2.0, ky + kh)
    layers.append(("paint", keyhole, flat(p["keyhole"]), box))
    return layers


# ---------------------------------------------------------------------------
# Rasteriser.  Each sample's coverage comes from its signed distance (an
# analytic one-pixel ramp), which alone anti-aliases the large sizes well;
# smaller sizes also take several samples per pixel, where thin features
# would otherwise be judged from a single point.

def render(size, layers):
    # More samples where the picture is small: edges are a larger share of
    # it there, and pure Python can afford it.
    ss = 1 if size >= 128 else (2 if size >= 64 else 4)
    step = 1.0 / ss
    offsets = [(i + 0.5) * step for i in range(ss)]
    inv = 1.0 / (ss * ss)
    out = bytearray(size * size * 4)
    pad = 1.0
    boxes = [(op, sdf, col, (bx[0] - pad, bx[1] - pad, bx[2] + pad, bx[3] + pad))
             for op, sdf, col, bx in layers]
    for py in range(size):
        sample_rows = []
        for oy in offsets:
            y = py + oy
            sample_rows.append((y, [l for l in boxes if l[3][1] <= y <= l[3][3]]))
        for px in range(size):
            ar = ag = ab = aa = 0.0
            for y, row_layers in sample_rows:
                for ox in offsets:
                    x = px + ox
                    r = g = b = a = 0.0  # premultiplied
                    for op, sdf, col, bx in row_layers:
                        if x < bx[0] or x > bx[2]:
                            continue
                        cov = 0.5 - sdf(x, y) * ss
                        if cov <= 0.0:
                            continue
                        if cov > 1.0:
                            cov = 1.0
                        if op == "erase":
                            keep = 1.0 - cov
                            r *= keep; g *= keep; b *= keep; a *= keep
                        else:
                            c = col(x, y)
                            keep = 1.0 - cov
                            r = c[0] * cov + r * keep
                            g = c[1] * cov + g * keep
                            b = c[2] * cov + b * keep
                            a = cov + a * keep
                    ar += r; ag += g; ab += b; aa += a
            i = (py * size + px) * 4
            alpha = aa * inv
            if alpha <= 0.5 / 255:
                continue  # fully transparent pixels stay all zero
            # Icons store straight (not premultiplied) alpha.
            out[i] = min(255, int(ar / aa * 255 + 0.5))
            out[i + 1] = min(255, int(ag / aa * 255 + 0.5))
            out[i + 2] = min(255, int(ab / aa * 255 + 0.5))
            out[i + 3] = min(255, int(alpha * 255 + 0.5))
    return out


# ---------------------------------------------------------------------------
# Encoders

def png_bytes(size, rgba):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    stride = size * 4
    raw = b"".join(b"\x00" + bytes(rgba[y * stride:(y + 1) * stride]) for y in range(size))
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib_bytes(size, rgba):
    """Classic icon image: BITMAPINFOHEADER with doubled height (colour plus
    mask), bottom-up BGRA rows, then the 1-bit AND mask that old renderers
    use where they ignore alpha."""
    xor = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            i = (y * size + x) * 4
            xor += bytes((rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(size):
            if rgba[(y * size + x) * 4 + 3] == 0:
                row[x >> 3] |= 0x80 >> (x & 7)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def ico_bytes(images):
    """images: list of (size, encoded image bytes), in file order."""
    offset = 6 + 16 * len(images)
    head = struct.pack("<HHH", 0, 1, len(images))
    entries = b""
    for size, data in images:
        dim = 0 if size >= 256 else size  # 0 means 256 in a one-byte field
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return head + entries + b"".join(data for _, data in images)


def draw_icon(variant):
    images = []
    for size in SIZES:
        rgba = render(size, build_scene(size, variant))
        # PNG for 256 keeps the file small; older loaders expect DIBs below.
        data = png_bytes(size, rgba) if size >= 256 else dib_bytes(size, rgba)
        images.append((size, data))
    return ico_bytes(images)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: python3 draw_icons.py OUT_DIR\n")
        return 2
    out_dir = argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for name, variant in (("Quorvane.ico", "main"), ("QuorvaneAlt.ico", "alt")):
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(draw_icon(variant))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
