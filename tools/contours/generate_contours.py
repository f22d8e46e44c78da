#!/usr/bin/env python3
"""Writes pet/shaders/scene_paths.glsl: the fixed outlines of the drawing (ground shadow, body, belly,
hind legs and feet with their fold lines, computer mouse) as quadratic Bezier segments.

Shapes are authored as point lists in the TrueType manner: on-curve points (On) and control points
(Off); two consecutive control points imply an on-curve point halfway between them, so a list of
control points alone is a smooth closed curve without corners. Each path is then split at t = 1/2
(which leaves the curve unchanged) until it has the segment count its slot in the table requires.

It also writes pet/render/logic/contour_boxes.h, each path's box and offset as the table holds them,
for the renderer's logic that bounds where the scene can paint.

Usage: generate_contours.py [table file [header file]]
       (defaults: pet/shaders/scene_paths.glsl and pet/render/logic/contour_boxes.h of this checkout)
"""
import math
import os
import sys

OUTLINE = (0.094118, 0.121569, 0.184314)
FUR = (0.625, 0.65, 0.738)
CREAM = (1.0, 0.912, 0.77)


class On:
    def __init__(self, x, y, w=0.0):
        self.x, self.y, self.w, self.on = x, y, w, True


class Off:
    def __init__(self, x, y, w=0.0):
        self.x, self.y, self.w, self.on = x, y, w, False


def mid(a, b):
    return On((a.x + b.x) / 2, (a.y + b.y) / 2, (a.w + b.w) / 2)


def to_segments(points, closed):
    """Point list -> [(A, C, B, s0, s1)] with A, C, B as (x, y)."""
    pts = list(points)
    if closed:
        if not any(p.on for p in pts):
            pts.insert(0, mid(pts[-1], pts[0]))
        while not pts[0].on:
            pts.append(pts.pop(0))
        pts.append(pts[0])
    expanded = [pts[0]]
    for p in pts[1:]:
        if not p.on and not expanded[-1].on:
            expanded.append(mid(expanded[-1], p))
        expanded.append(p)
    segments = []
    i = 0
    while i < len(expanded) - 1:
        a = expanded[i]
        if expanded[i + 1].on:
            b = expanded[i + 1]
            c = mid(a, b)
            i += 1
        else:
            c, b = expanded[i + 1], expanded[i + 2]
            i += 2
        segments.append(((a.x, a.y), (c.x, c.y), (b.x, b.y), a.w, b.w))
    return segments


def split(segment):
    (a, c, b, s0, s1) = segment
    ac = ((a[0] + c[0]) / 2, (a[1] + c[1]) / 2)
    cb = ((c[0] + b[0]) / 2, (c[1] + b[1]) / 2)
    m = ((ac[0] + cb[0]) / 2, (ac[1] + cb[1]) / 2)
    sm = (s0 + s1) / 2
    return [(a, ac, m, s0, sm), (m, cb, b, sm, s1)]


def length(segment):
    (a, c, b, _, _) = segment
    return math.dist(a, c) + math.dist(c, b)


def refine(segments, count):
    if len(segments) > count:
        raise SystemExit(f"path has {len(segments)} segments, its slot holds {count}")
    while len(segments) < count:
        i = max(range(len(segments)), key=lambda k: length(segments[k]))
        segments[i:i + 1] = split(segments[i])
    return segments


def mirror(segments):
    return [((1670 - a[0], a[1]), (1670 - c[0], c[1]), (1670 - b[0], b[1]), s0, s1)
            for (a, c, b, s0, s1) in segments]


def box(segments):
    xs = [p[0] for s in segments for p in s[:3]]
    ys = [p[1] for s in segments for p in s[:3]]
    return (min(xs), min(ys), max(xs), max(ys))


def ellipse(cx, cy, rx, ry, n, start=math.pi, squash=1.0):
    """Closed curve through n on-curve points of a (super)ellipse, control points on its tangents."""
    pts = []
    for k in range(n):
        t = start + 2 * math.pi * k / n
        c, s = math.cos(t), math.sin(t)
        pts.append((cx + rx * math.copysign(abs(c) ** squash, c), cy + ry * math.copysign(abs(s) ** squash, s)))
    points = []
    for k in range(n):
        a, b = pts[k], pts[(k + 1) % n]
        ta = start + 2 * math.pi * k / n
        tb = start + 2 * math.pi * (k + 1) / n
        tm = (ta + tb) / 2
        # control point: where the tangents at a and b meet, approximated by the scaled midpoint
        scale = 1 / math.cos(math.pi / n)
        cm, sm = math.cos(tm), math.sin(tm)
        ctl = (cx + rx * scale * math.copysign(abs(cm) ** squash, cm),
               cy + ry * scale * math.copysign(abs(sm) ** squash, sm))
        points.append(On(*a))
        points.append(Off(*ctl))
    return points


# ---- the drawing ------------------------------------------------------------------------------

def ground_shadow():
    # A thin contact shadow: under the body it stays tucked behind the body's lower edge (a line no
    # wider than the outline shows between the feet), and only under the hind feet, where they rest
    # on the ground, does it reach out a little below them.
    pts = [On(612, 720.1), Off(612.3096, 716.7734), Off(650, 707.5), Off(740, 704.42), On(835, 704.42),
           Off(960, 704.42), Off(1040, 707.6), On(1061.69, 720.1), Off(1061.69, 731.5), Off(1020, 736.76),
           On(975, 736.76), Off(925, 736.76), Off(905, 716), On(835, 711.5), Off(765, 716),
           Off(745, 736.76), On(695, 736.76), Off(650, 736.76), Off(612, 731.0)]
    return to_segments(pts, True)


def body():
    # Pear: round shoulders straight under the chin (no neck), full and heavy where it sits.
    pts = [Off(835, 327), Off(912, 329), Off(944, 392), Off(940, 470), Off(958.1562, 590),
           Off(954, 702), Off(880, 710.6312), Off(790, 710.6312), Off(714, 702), Off(709.2812, 590),
           Off(730, 470), Off(726, 392), Off(758, 329)]
    return to_segments(pts, True)


def belly():
    pts = [Off(835, 430.97), Off(866, 433), Off(893, 482), Off(912.64, 592), Off(896, 672),
           Off(835, 675.53), Off(774, 672), Off(757.36, 592), Off(777, 482), Off(804, 433)]
    return to_segments(pts, True)


def thigh():
    # Left haunch: a round mass against the body's side; its inner edge hides under the belly.
    pts = [Off(738, 488.37), Off(762, 502), Off(766, 590), Off(760, 668), Off(728, 701.1382),
           Off(668, 701.1382), Off(627, 682), Off(624.7, 618), Off(648, 552), Off(700, 498)]
    return to_segments(pts, True)


def stroke_along(segments, first, count, width):
    """An open stroke over `count` consecutive segments of a closed contour, from segment `first`
    on: it lies exactly on the contour and tapers to nothing at both ends."""
    run = [segments[(first + k) % len(segments)] for k in range(count)]
    total = sum(length(r) for r in run)
    out, walked = [], 0.0
    for (a, c, b, _, _) in run:
        s0 = walked / total
        walked += length((a, c, b, 0, 0))
        s1 = walked / total
        taper = lambda u: width * min(1.0, 5.0 * u, 5.0 * (1.0 - u))
        out.append((a, c, b, taper(s0), taper(s1)))
    return out


def hop(a, b):
    """A hidden straight piece joining two strokes of one open path."""
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    return (a, mid, b, -6.0, -6.0)


def thigh_folds():
    # The haunch's visible outline, on its contour from where it leaves the body round its back to
    # where the foot covers it, then the knee crease.
    outline = stroke_along(thigh(), 4, 7, 4.6)
    crease = to_segments([On(718, 604, 1.0), Off(717.5, 621), On(711, 637, 3.4), Off(704, 652), On(692, 662, 1.0)],
                         False)
    return outline + [hop(outline[-1][2], crease[0][0])] + crease


def foot():
    # Left hind foot lying on the ground, toes towards the viewer and outwards.
    pts = [Off(700, 652.0626), Off(742, 654), Off(766.5278, 676), Off(764, 712), Off(734, 723.8865),
           Off(680, 723.8865), Off(632, 718), Off(628.4531, 690), Off(648, 660)]
    return to_segments(pts, True)


def foot_folds():
    # The foot's outline where it does not meet the haunch, then three toe creases.
    outline = stroke_along(foot(), 1, 7, 4.6)
    toes = [to_segments([On(x, 701, 1.0), Off(x + 0.8, 706), On(x + 2, 711, 3.0), Off(x + 3.2, 716), On(x + 4, 720, 1.8)],
                        False)
            for x in (667, 698, 729)]
    segments = list(outline)
    for toe in toes:
        segments.append(hop(segments[-1][2], toe[0][0]))
        segments += toe
    return segments


def mouse_paths():
    """Paths 11-19 in the mouse's own frame: one unit per camera unit, origin at its home position.
    A slim wireless mouse on the desk, seen at the keyboard's slant: its top is foreshortened and
    narrower at the back (up on screen, under the cat's palm), and its front wall shows below the
    buttons, which are at its front, towards the viewer."""
    shell = [Off(0, -31), Off(26, -30), Off(44, -16), Off(51, 10), Off(52, 36), Off(50, 58), Off(42, 74),
             Off(24, 82), Off(0, 84), Off(-24, 82), Off(-42, 74), Off(-50, 58), Off(-52, 36), Off(-51, 10),
             Off(-44, -16), Off(-26, -30)]
    # the front wall, between the top's front edge and the shell's lower outline
    front = [On(-51, 42), Off(-46, 62), Off(-25, 71), On(0, 72.5), Off(25, 71), Off(46, 62), On(51, 42),
             Off(51.5, 56), Off(43, 73), Off(24, 81.5), On(0, 83.5), Off(-24, 81.5), Off(-43, 73),
             Off(-51.5, 56)]
    # buttons: screen right is the cat's left button; they end at the top's front edge
    button_left = [On(2.2, 14), Off(24, 12.6), Off(43, 18), Off(48.5, 30), On(48, 43), Off(44, 60),
                   Off(24, 68.5), On(2.2, 70)]
    button_right = [(On(-p.x, p.y) if p.on else Off(-p.x, p.y)) for p in reversed(button_left)]
    wheel_slot = [Off(0, 19.5), Off(6, 20), Off(6.6, 30), Off(6, 40), Off(0, 40.5), Off(-6, 40), Off(-6.6, 30),
                  Off(-6, 20)]
    wheel = [Off(0, 22.5), Off(3.6, 23), Off(4, 30), Off(3.6, 37), Off(0, 37.5), Off(-3.6, 37), Off(-4, 30),
             Off(-3.6, 23)]
    # the seam where the buttons meet the back of the shell
    seam = [On(-48, 24), Off(-30, 12), Off(0, 9.6), Off(30, 12), On(48, 24), Off(30, 15.2), Off(0, 12.8),
            Off(-30, 15.2)]
    highlight = [Off(-32, -6), Off(-24, -20), Off(-10, -22), Off(-10, -12), Off(-22, 4), Off(-33, 8), Off(-37, 0)]
    # the soft contact shadow on the desk, drawn first, under the shell: light from the upper left
    # throws it a little to the right and towards the viewer
    contact = ellipse(5, 78, 60, 19, 8)
    parts = [
        (shell, 26, CREAM), (front, 14, CREAM), (button_left, 14, CREAM), (button_right, 14, CREAM),
        (wheel_slot, 10, CREAM), (wheel, 10, CREAM), (seam, 16, CREAM), (highlight, 8, CREAM),
        (contact, 10, CREAM)]
    return parts


def hind_foot_heights():
    # 17 rising heights, ankle to an imagined toe line beyond the ground; the foot colours fade along it.
    return [675.0001 + (766 - 675.0001) * (k / 16) ** 1.35 for k in range(17)]


def build():
    paths = []  # (segments, colour, weight, flag, offset)
    paths.append((refine(ground_shadow(), 16), FUR, 0.2, 0, 0.0))
    paths.append((refine(body(), 27), FUR, 1.0, 1, 9.5))
    paths.append((refine(belly(), 16), CREAM, 1.0, 1, 0.0))
    left = [(refine(thigh(), 25), FUR, 1.0, 1, 0.0),
            (refine(thigh_folds(), 25), OUTLINE, 0.0, 1, -9.3),
            (refine(foot(), 20), FUR, 1.0, 1, 0.0),
            (refine(foot_folds(), 37), OUTLINE, 0.0, 1, -9.2998)]
    paths += left
    paths += [(mirror(s), c, wt, f, o) for (s, c, wt, f, o) in left]
    for (points, count, colour) in mouse_paths():
        paths.append((refine(to_segments(points, True), count), colour, 1.0, 0, 0.0))
    return paths


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "pet", "shaders", "scene_paths.glsl")
    header = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "pet", "render", "logic", "contour_boxes.h")
    paths = build()
    segments = [s for (segs, *_rest) in paths for s in segs]
    assert len(paths) == 20 and len(segments) == 395, (len(paths), len(segments))
    rows = []
    for (a, c, b, s0, s1) in segments:
        rows.append((a[0], a[1], c[0], c[1]))
    for (a, c, b, s0, s1) in segments:
        rows.append((b[0], b[1], s0, s1))
    for (segs, colour, weight, flag, offset) in paths:
        rows.append((*colour, weight))
    first = 0
    for (segs, colour, weight, flag, offset) in paths:
        rows.append((first, len(segs), flag, offset))
        first += len(segs)
    for (segs, *_rest) in paths:
        rows.append(box(segs))
    heights = hind_foot_heights()
    for k in range(17):
        rows.append((heights[k], 0, 0, 0))
    assert len(rows) == 867

    def num(v):
        text = f"{v:.4f}".rstrip("0").rstrip(".")
        return "0" if text in ("-0", "") else text

    lines = ["// Generated by tools/contours/generate_contours.py; edit the generator, not this file.",
             "// Entries 0-394: segment A.xy, C.xy; 395-789: B.xy and the stroke half-widths at A and B;",
             "// 790-809: path colour and weight; 810-829: first segment, count, deformation flag, offset;",
             "// 830-849: path boxes; 850-866: hind-foot heights (x).",
             "const int kSegmentCount = 395;",
             "const int kPathColours = 790;",
             "const int kPathRanges = 810;",
             "const int kPathBoxes = 830;",
             "const int kFootHeights = 850;",
             "const vec4 kContours[867] = vec4[867]("]
    body_lines = [f"  vec4({num(r[0])}, {num(r[1])}, {num(r[2])}, {num(r[3])})" for r in rows]
    lines.append(",\n".join(body_lines))
    lines.append(");")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")

    # The same rounded numbers as the table, so both sides test the same boxes.
    def cpp(v):
        text = num(v)
        return (text if "." in text else text + ".0") + "f"

    entries = []
    for k, (segs, colour, weight, flag, offset) in enumerate(paths):
        x0, y0, x1, y1 = (cpp(v) for v in box(segs))
        entries.append(f"    {{{x0}, {y0}, {x1}, {y1}, {cpp(offset)}}},  // path {k}")
    header_lines = ["// Generated by tools/contours/generate_contours.py; edit the generator, not this file.",
                    "#pragma once",
                    "",
                    "// A path of the scene's contour table: its box in table units and its offset (negative",
                    "// for a stroked path), as the table's entries 830-849 and 810-829 hold them.",
                    "struct ContourBox {",
                    "  float x0, y0, x1, y1;",
                    "  float offset;",
                    "};",
                    "",
                    f"inline constexpr ContourBox kContourBoxes[{len(paths)}] = {{",
                    "\n".join(entries),
                    "};"]
    with open(header, "w") as f:
        f.write("\n".join(header_lines) + "\n")


if __name__ == "__main__":
    main()
