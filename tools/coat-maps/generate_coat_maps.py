#!/usr/bin/env python3
"""Generates the coat-pattern maps of the built-in skins (PNG, 8-bit RGBA).

Map channels: red is the weight of the skin's primary pattern colour, green the weight of its
secondary colour, both over the base colour of the region (fur, paw, tail); blue is 0 and alpha is
opaque. Weights are smooth at pattern edges so that filtered samples stay clean.

Layouts (square tiles of side h, left to right):
- coat map, 2 tiles: tile 0 the head, tile 1 the body. Each tile is a window on the stage:
  head tile centred on stage (835, 213), body tile centred on (835, 520), both TILE_SPAN stage
  units wide, u to the right and v downwards.
- limb map, 5 tiles: forearms (0 left, 1 right), front paws (2 left, 3 right), tail (4). u runs
  across the limb, v along it from its root (0) to its tip (1).
- hind map, 6 tiles: thighs (0, 1), shins (2, 3), hind feet (4, 5), as the limb map.

Run from the repository root: python3 tools/coat-maps/generate_coat_maps.py
The output lands in skins/ and is committed with this script.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SKINS = os.path.normpath(os.path.join(HERE, "..", "..", "skins"))

COAT_SIDE = 256
LIMB_SIDE = 128
TILE_SPAN = 480.0
HEAD_CENTRE = (835.0, 213.0)
BODY_CENTRE = (835.0, 520.0)


def smoothstep(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3.0 - 2.0 * t)


def hash2(ix, iy, seed):
    n = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFFFF) / float(0xFFFFFF)


def value_noise(x, y, seed):
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a, b = hash2(ix, iy, seed), hash2(ix + 1, iy, seed)
    c, d = hash2(ix, iy + 1, seed), hash2(ix + 1, iy + 1, seed)
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy


def gradient_noise(x, y, seed):
    """Smooth gradient noise in -1..1 (quintic fade): no blocky value-noise lattice."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy

    def corner(cx, cy):
        angle = 2.0 * math.pi * hash2(ix + cx, iy + cy, seed)
        return math.cos(angle) * (fx - cx) + math.sin(angle) * (fy - cy)

    sx = fx * fx * fx * (fx * (fx * 6 - 15) + 10)
    sy = fy * fy * fy * (fy * (fy * 6 - 15) + 10)
    top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * sx
    bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * sx
    return 1.4 * (top + (bottom - top) * sy)


def crisp_region(field, x, y, ramp=4.0):
    """Weight of the region field > 0 with an edge ramp of the same width everywhere (2 * ramp stage
    units), from the field's value over its slope: the shader re-steepens such even ramps to the pixel,
    and a field that only grazes zero leaves no faint wash."""
    e = 0.75
    f = field(x, y)
    gx = (field(x + e, y) - field(x - e, y)) / (2 * e)
    gy = (field(x, y + e) - field(x, y - e)) / (2 * e)
    return smoothstep(-ramp, ramp, f / max(math.hypot(gx, gy), 1e-6))


def fractal(x, y, seed, octaves=3, noise=value_noise):
    total, amplitude, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += amplitude * noise(x * (2 ** o), y * (2 ** o), seed + 17 * o)
        norm += amplitude
        amplitude *= 0.5
    return total / norm


def stage_point(tile_centre, u, v):
    return tile_centre[0] + (u - 0.5) * TILE_SPAN, tile_centre[1] + (v - 0.5) * TILE_SPAN


def ellipse(x, y, cx, cy, rx, ry):
    """0 at the centre, 1 on the rim."""
    return math.hypot((x - cx) / rx, (y - cy) / ry)


# ----------------------------------------------------------------------------- shared regions

def ear_weight(x, y):
    """The two ears (stage units), fading into the head."""
    best = 0.0
    for cx in (835.0 - 135.0, 835.0 + 135.0):
        best = max(best, 1.0 - smoothstep(0.75, 1.05, ellipse(x, y, cx, 75.0, 75.0, 95.0)))
    return best


def muzzle_weight(x, y):
    """The light muzzle and chin below the nose."""
    return 1.0 - smoothstep(0.7, 1.0, ellipse(x, y, 835.0, 285.0, 95.0, 70.0))


def belly_weight(x, y):
    return 1.0 - smoothstep(0.75, 1.0, ellipse(x, y, 835.0, 560.0, 95.0, 140.0))


# ----------------------------------------------------------------------------- patterns
# Each pattern gives (primary, secondary) weights for one tile.

def calico_tile(centre, seed, amount):
    """Orange and black patches on white, with clean even edges; the muzzle and the belly stay white
    (the patches recede from them instead of fading into a wash)."""
    def keep_white(x, y):
        return max(muzzle_weight(x, y), belly_weight(x, y))

    def orange_field(x, y):
        return fractal(x / 110.0, y / 110.0, seed, 2, gradient_noise) - 0.12 + amount - 0.9 * keep_white(x, y)

    def black_field(x, y):
        return fractal(x / 90.0 + 31.7, y / 90.0 - 12.3, seed + 5, 2, gradient_noise) - 0.2 + amount - 0.9 * keep_white(x, y)

    def pattern(u, v):
        x, y = stage_point(centre, u, v)
        orange = crisp_region(orange_field, x, y)
        black = crisp_region(black_field, x, y) * (1.0 - orange)
        return orange, black
    return pattern


def points_head(u, v):
    x, y = stage_point(HEAD_CENTRE, u, v)
    mask = 1.0 - smoothstep(0.55, 1.0, ellipse(x, y, 835.0, 262.0, 120.0, 95.0))
    return max(mask, ear_weight(x, y)), 0.0


def mitted_head(u, v):
    x, y = stage_point(HEAD_CENTRE, u, v)
    mask = 1.0 - smoothstep(0.55, 1.0, ellipse(x, y, 835.0, 240.0, 150.0, 110.0))
    chin = 1.0 - smoothstep(0.6, 1.0, ellipse(x, y, 835.0, 305.0, 55.0, 45.0))
    return max(mask, ear_weight(x, y)) * (1 - chin), chin


def shaded_body(u, v):
    x, y = stage_point(BODY_CENTRE, u, v)
    back = 1.0 - smoothstep(330.0, 600.0, y)
    return 0.8 * back * (1 - belly_weight(x, y)), 0.0


def shaded_head(u, v):
    x, y = stage_point(HEAD_CENTRE, u, v)
    crown = 1.0 - smoothstep(40.0, 200.0, y)
    return 0.7 * max(crown, 0.6 * ear_weight(x, y)) * (1 - muzzle_weight(x, y)), 0.0


def tabby_head(u, v):
    """An "M" on the forehead and two cheek lines each side."""
    x, y = stage_point(HEAD_CENTRE, u, v)
    weight = 0.0
    dx = abs(x - 835.0)
    if 60.0 < y < 175.0 and dx < 95.0:
        m_line = abs(dx - 40.0 - 0.35 * (y - 60.0)) if dx > 18 else abs(dx - 8.0)
        weight = max(weight, 1.0 - smoothstep(5.0, 10.0, m_line))
    for offset in (0.0, 38.0):
        line_y = 225.0 + offset + 0.25 * (dx - 110.0)
        if dx > 115.0:
            weight = max(weight, 1.0 - smoothstep(6.0, 11.0, abs(y - line_y)))
    crown = 1.0 - smoothstep(0.7, 1.0, ellipse(x, y, 835.0, 40.0, 120.0, 70.0))
    return max(weight, 0.6 * crown) * (1 - muzzle_weight(x, y)), 0.0


def mackerel_body(u, v):
    x, y = stage_point(BODY_CENTRE, u, v)
    dx = abs(x - 835.0)
    wave = math.sin((y + 0.35 * dx * dx / 60.0) / 30.0 * math.pi)
    stripes = smoothstep(0.35, 0.7, wave)
    spine = 1.0 - smoothstep(14.0, 26.0, dx)
    return max(stripes, spine) * (1 - belly_weight(x, y)), 0.0


def classic_tabby_body(u, v):
    """Blotched swirls on the flanks around a dark spine."""
    x, y = stage_point(BODY_CENTRE, u, v)
    weight = 0.0
    for cx in (835.0 - 95.0, 835.0 + 95.0):
        r = ellipse(x, y, cx, 540.0, 1.0, 1.2)
        ring = math.cos(r / 34.0 * math.pi)
        weight = max(weight, smoothstep(0.3, 0.7, ring) * (1 - smoothstep(100.0, 130.0, r)))
    spine = 1.0 - smoothstep(16.0, 30.0, abs(x - 835.0))
    return max(weight, spine) * (1 - belly_weight(x, y)), 0.0


def ticked_body(u, v):
    x, y = stage_point(BODY_CENTRE, u, v)
    spine = 1.0 - smoothstep(20.0, 60.0, abs(x - 835.0))
    ticks = 0.35 * smoothstep(0.55, 0.75, fractal(x / 6.0, y / 6.0, 91, 1))
    return max(0.7 * spine, ticks) * (1 - belly_weight(x, y)), 0.25 * belly_weight(x, y)


def rosettes(x, y, seed, scale, radius):
    """Bengal rosettes on a jittered grid of 44 stage units: the weights of the dark rims and of the
    rufous centres at (x, y). Each rosette's scale is scale[0] + scale[1] * a random 0..1; `radius` is
    its (across, up) radius at scale 1."""
    cell = 44.0
    gx, gy = math.floor(x / cell), math.floor(y / cell)
    rim, inner = 0.0, 0.0
    for ox in (-1, 0, 1):
        for oy in (-1, 0, 1):
            cx = (gx + ox + 0.2 + 0.6 * hash2(gx + ox, gy + oy, seed)) * cell
            cy = (gy + oy + 0.2 + 0.6 * hash2(gx + ox, gy + oy, seed + 1)) * cell
            size = scale[0] + scale[1] * hash2(gx + ox, gy + oy, seed + 2)
            r = math.hypot((x - cx) / (radius[0] * size), (y - cy) / (radius[1] * size))
            rim = max(rim, 1.0 - smoothstep(0.15, 0.3, abs(r - 1.0)))
            inner = max(inner, 1.0 - smoothstep(0.7, 0.9, r))
    return rim, inner


def rosette_tile(centre, seed):
    """Bengal rosettes on the head or body tile: dark rims (primary) around rufous centres (secondary)."""

    def pattern(u, v):
        x, y = stage_point(centre, u, v)
        rim, inner = rosettes(x, y, seed, (0.55, 0.35), (14.0, 11.0))
        keep = max(muzzle_weight(x, y), belly_weight(x, y)) if centre is HEAD_CENTRE else belly_weight(x, y)
        return rim * (1 - keep), inner * (1 - rim) * (1 - keep)
    return pattern


def rosette_limb(width, length, seed, dark_tip=False):
    """Rosettes laid on a limb tile as on the body: the tile's u spans `width` stage units across the
    limb and v `length` along it, so the rosettes keep their round shape on the drawn limb."""

    def pattern(u, v):
        rim, inner = rosettes(u * width, v * length, seed, (0.5, 0.3), (13.0, 11.0))
        if dark_tip:
            rim = max(rim, smoothstep(0.88, 0.96, v))
        return rim, inner * (1 - rim)
    return pattern


def van_head(u, v):
    x, y = stage_point(HEAD_CENTRE, u, v)
    caps = 0.0
    for cx in (835.0 - 95.0, 835.0 + 95.0):
        caps = max(caps, 1.0 - smoothstep(0.7, 1.0, ellipse(x, y, cx, 110.0, 80.0, 70.0)))
    blaze = 1.0 - smoothstep(12.0, 24.0, abs(x - 835.0))
    return max(caps, ear_weight(x, y)) * (1 - blaze), 0.0


def blank(u, v):
    return 0.0, 0.0


# ----------------------------------------------------------------------------- limb patterns

def fade(e0, e1, x):
    """A broad, nearly even fade from e0 to e1 (softened at its ends): the shader leaves such a
    gradient as painted instead of taking its steepest part for a patch edge."""
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return 0.75 * t + 0.25 * t * t * (3.0 - 2.0 * t)


def along(e0, e1):
    return lambda u, v: (fade(e0, e1, v), 0.0)


def full(u, v):
    return 1.0, 0.0


def rings(count, width=0.3):
    def pattern(u, v):
        phase = (v * count) % 1.0
        # edges about a texel and a half wide, as crisp as the body's stripes once drawn
        return 1.0 - smoothstep(width * 0.5, width * 0.5 + 0.3 / count, abs(phase - 0.5)), 0.0
    return pattern


def rings_dark_tip(count):
    ring = rings(count)
    return lambda u, v: (max(ring(u, v)[0], smoothstep(0.85, 0.95, v)), 0.0)


def mitts(u, v):
    """The forearm's dark point runs on to a white mitt with a crisp edge."""
    sock = smoothstep(0.28, 0.42, v)
    return 1.0 - sock, sock


def haunch_stripes(u, v):
    """Tabby stripes curving round the haunch: arcs about the knee (tile of 141 x 213 stage units,
    u from the outer edge inwards, v downwards), fading out towards the inner side."""
    x, y = u * 141.0, v * 213.0
    r = math.hypot(x - 120.0, (y - 200.0) * 0.85)
    phase = (r / 38.0) % 1.0
    stripe = 1.0 - smoothstep(0.2, 0.2 + 0.12, abs(phase - 0.5))
    return stripe * smoothstep(30.0, 60.0, r) * (1.0 - smoothstep(0.75, 0.95, u)), 0.0


# ----------------------------------------------------------------------------- PNG output

def png_bytes(width, height, pixel):
    rows = bytearray()
    for j in range(height):
        rows.append(0)
        for i in range(width):
            r, g = pixel(i, j)
            rows += bytes((round(255 * min(max(r, 0), 1)), round(255 * min(max(g, 0), 1)), 0, 255))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def write_map(path, side, tiles):
    def pixel(i, j):
        tile, x = divmod(i, side)
        return tiles[tile]((x + 0.5) / side, (j + 0.5) / side)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png_bytes(side * len(tiles), side, pixel))
    print(os.path.relpath(path, SKINS))


def coat(path, head, body):
    write_map(os.path.join(SKINS, path), COAT_SIDE, [head, body])


def limbs(path, forearm, paw, tail):
    write_map(os.path.join(SKINS, path), LIMB_SIDE, [forearm, forearm, paw, paw, tail])


def hind(path, thigh, shin, foot):
    write_map(os.path.join(SKINS, path), LIMB_SIDE, [thigh, thigh, shin, shin, foot, foot])


def main():
    # Shared by every colour-point skin, and by the tabbies.
    limbs("_shared/points-limbs.png", along(0.35, 0.95), full, along(0.05, 0.55))
    hind("_shared/points-hind.png", blank, along(0.2, 0.9), full)
    limbs("_shared/mitted-limbs.png", along(0.35, 0.95), mitts, along(0.05, 0.55))
    hind("_shared/mitted-hind.png", blank, along(0.3, 0.9), lambda u, v: (0.0, 1.0))
    limbs("_shared/tabby-limbs.png", rings(4), rings(2), rings_dark_tip(7))
    # the shin tile is the lower half of the haunch's: the same arcs, so the hand-over between them is seamless
    hind("_shared/tabby-hind.png", haunch_stripes, lambda u, v: haunch_stripes(u, 0.5 + 0.5 * v), blank)
    coat("_shared/points-coat.png", points_head, blank)
    coat("_shared/shaded-coat.png", shaded_head, shaded_body)

    coat("domestic/chinese-calico-coat.png", calico_tile(HEAD_CENTRE, 7, 0.0), calico_tile(BODY_CENTRE, 7, 0.0))
    coat("japanese/japanese-bobtail-mike-coat.png", calico_tile(HEAD_CENTRE, 23, 0.05),
         calico_tile(BODY_CENTRE, 23, 0.08))
    coat("_shared/mitted-coat.png", mitted_head, blank)
    coat("_shared/mackerel-tabby-coat.png", tabby_head, mackerel_body)
    coat("american/american-silver-coat.png", tabby_head, classic_tabby_body)
    coat("abyssinian/abyssinian-ruddy-coat.png", tabby_head, ticked_body)
    # the bengal's haunches take the body's rosettes (no hind map), so the pattern flows across them
    coat("bengal/bengal-gold-coat.png", rosette_tile(HEAD_CENTRE, 41), rosette_tile(BODY_CENTRE, 43))
    limbs("bengal/bengal-gold-limbs.png", rosette_limb(80.0, 250.0, 47), rosette_limb(76.0, 66.0, 53),
          rosette_limb(52.0, 392.0, 59, dark_tip=True))
    coat("turkish-van/turkish-van-red-coat.png", van_head, blank)
    limbs("turkish-van/turkish-van-red-limbs.png", blank, blank, lambda u, v: (smoothstep(0.0, 0.08, v), 0.0))
    limbs("abyssinian/abyssinian-ruddy-limbs.png", blank, blank, along(0.8, 0.95))


if __name__ == "__main__":
    main()
