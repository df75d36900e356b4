#!/usr/bin/env python3
"""Draws the program's embedded assets: board.bmp, icon.bmp and click.wav.

Standard library only and free of randomness, so running it again gives the same files:
    python3 media/make_assets.py [output folder, default: this folder]
"""

import math
import os
import struct
import sys

WHITE = (255, 255, 255)


# ---------------------------------------------------------------- file formats


def bmp_bytes(width, height, pixel):
    """24-bit uncompressed Windows bitmap, bottom row first; pixel(x, y) gives (r, g, b)."""
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    pixels_per_metre = 2835  # 72 dpi
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels),
                       pixels_per_metre, pixels_per_metre, 0, 0)
    offset = 14 + len(info)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + pixels


def wav_bytes(samples, rate):
    """Mono 16-bit PCM RIFF/WAVE."""
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" +
            struct.pack("<I", len(data)) + data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


# ---------------------------------------------------------------- drawing helpers


def noise(x, y, seed=0):
    """Deterministic value in [-1, 1] for a pixel, in place of film grain."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return (h & 0xFFFF) / 32767.5 - 1.0


def shade(colour, factor):
    return tuple(max(0, min(255, c * factor)) for c in colour)


def in_rect(u, v, left, top, right, bottom):
    return left <= u < right and top <= v < bottom


def in_ellipse(u, v, cu, cv, ru, rv):
    return ((u - cu) / ru) ** 2 + ((v - cv) / rv) ** 2 <= 1.0


def near_segment(u, v, a, b, half_width):
    (au, av), (bu, bv) = a, b
    du, dv = bu - au, bv - av
    t = max(0.0, min(1.0, ((u - au) * du + (v - av) * dv) / (du * du + dv * dv)))
    return math.hypot(u - au - t * du, v - av - t * dv) <= half_width


def render(width, height, colour_at, supersample=4):
    """Averages supersample^2 points per pixel; a pixel that only sees background stays pure white."""
    step = 1.0 / supersample
    image = {}
    for y in range(height):
        for x in range(width):
            total = [0.0, 0.0, 0.0]
            for j in range(supersample):
                for i in range(supersample):
                    c = colour_at(x + (i + 0.5) * step, y + (j + 0.5) * step)
                    for k in range(3):
                        total[k] += c[k]
            n = supersample * supersample
            image[x, y] = tuple(int(round(t / n)) for t in total)
    return image


# ---------------------------------------------------------------- the board picture

BOARD_W, BOARD_H = 66.0, 106.0  # board-local units, about one pixel each
PCB = (28, 112, 52)
TERMINAL = (38, 86, 196)
METAL = (186, 188, 194)
CHIP = (28, 28, 32)


class BoardView:
    """The board tilted and slightly foreshortened, as a photo taken at an angle."""

    def __init__(self):
        angle = math.radians(-11)
        self.cos, self.sin = math.cos(angle), math.sin(angle)
        self.centre = (62.0, 80.0)
        self.squash = 0.93  # the board leans away from the camera
        self.zoom = 1.05

    def to_board(self, x, y):
        dx = (x - self.centre[0]) / self.zoom
        dy = (y - self.centre[1]) / (self.squash * self.zoom)
        u = self.cos * dx + self.sin * dy
        v = -self.sin * dx + self.cos * dy
        return u + BOARD_W / 2, v + BOARD_H / 2


def screw_terminals(u, v):
    if not in_rect(u, v, -6, 8, 7, 100):
        return None
    slot = int((v - 8) // 7.6)
    if slot % 4 == 3 and (v - 8) % 7.6 > 6.8:
        return shade(TERMINAL, 0.55)  # gap between blocks
    cv = 8 + slot * 7.6 + 3.8
    if in_ellipse(u, v, -1.5, cv, 2.6, 2.6):
        if abs(v - cv) < 0.5:
            return (70, 70, 76)  # screw slot
        return METAL
    if in_rect(u, v, 3, cv - 2.2, 6, cv + 2.2):
        return (20, 30, 70)  # wire entry
    return shade(TERMINAL, 1.0 - 0.02 * (u + 6))


def network_socket(u, v):
    if not in_rect(u, v, 22, -7, 46, 15):
        return None
    if in_rect(u, v, 27, -7, 41, 3):
        return (24, 24, 26)  # plug opening
    if in_rect(u, v, 24, 11, 27, 14):
        return (90, 220, 90)  # link LED
    if in_rect(u, v, 41, 11, 44, 14):
        return (235, 200, 60)  # activity LED
    return shade(METAL, 0.92 + 0.08 * math.cos(u * 1.3))


def sub_d_connector(u, v):
    if in_ellipse(u, v, 13, 105, 3.2, 3.2) or in_ellipse(u, v, 53, 105, 3.2, 3.2):
        return shade(METAL, 0.8)  # screw posts
    if not in_rect(u, v, 17, 98, 49, 113):
        return None
    inset = (v - 98) * 0.25  # the shell narrows towards its lower edge
    if not (17 + inset <= u < 49 - inset):
        return None
    if in_rect(u, v, 20 + inset, 101, 46 - inset, 110):
        row = 0 if v < 105.5 else 1
        pitch = 4.0
        first = 23.0 + row * pitch / 2
        k = round((u - first) / pitch)
        if 0 <= k <= 4 - row and in_ellipse(u, v, first + k * pitch, 103.3 + row * 4.5, 1.1, 1.1):
            return (200, 170, 90)  # gold pins
        return (22, 22, 40)
    return METAL


def dip_chip(u, v, left, top, width, pins):
    pitch = 2.54
    length = pins / 2 * pitch + 1.5
    if not in_rect(u, v, left - 1.3, top, left + width + 1.3, top + length):
        return None
    if not in_rect(u, v, left, top, left + width, top + length):
        k = (v - top - 0.75) % pitch  # legs along both long sides
        return METAL if k < 1.2 else None
    if in_ellipse(u, v, left + width / 2, top, 1.6, 1.6):
        return (12, 12, 14)  # pin-1 notch
    return CHIP


def small_parts(u, v):
    if in_ellipse(u, v, 32, 28, 4.5, 2.2):
        return (205, 205, 212)  # crystal
    if in_ellipse(u, v, 14, 88, 4.2, 4.2):
        return (30, 30, 90) if u > 15.5 else (200, 200, 210)  # electrolytic capacitor
    if in_rect(u, v, 54, 22, 62, 32):
        return (36, 36, 38) if v > 25 else METAL  # voltage regulator with its tab
    for i in range(4):
        if in_rect(u, v, 54, 40 + i * 6, 61, 42.5 + i * 6):
            return (214, 190, 140) if not 57 < u < 58 else (150, 60, 40)  # resistors
    return None


def traces(u, v):
    lines = [((12, 20), (12, 80)), ((12, 80), (30, 92)), ((48, 20), (58, 20)),
             ((58, 34), (58, 90)), ((8, 30), (18, 30)), ((40, 92), (40, 98))]
    return any(near_segment(u, v, a, b, 0.45) for a, b in lines)


def board_colour(u, v):
    for part in (screw_terminals, network_socket, sub_d_connector, small_parts):
        c = part(u, v)
        if c is not None:
            return c
    for left, top, width, pins in ((38, 36, 10, 40), (18, 40, 8, 28)):
        c = dip_chip(u, v, left, top, width, pins)
        if c is not None:
            return c
    if not in_rect(u, v, 0, 0, BOARD_W, BOARD_H):
        return None
    for hu, hv in ((4, 4), (BOARD_W - 4, 4), (4, BOARD_H - 4), (BOARD_W - 4, BOARD_H - 4)):
        if in_ellipse(u, v, hu, hv, 2.0, 2.0):
            return (150, 150, 150) if not in_ellipse(u, v, hu, hv, 1.0, 1.0) else (60, 60, 60)
    if traces(u, v):
        return (60, 150, 80)
    light = 0.88 + 0.22 * (1.0 - v / BOARD_H)  # lit from above
    return shade(PCB, light)


def board_picture_pixels():
    view = BoardView()

    def colour_at(x, y):
        c = board_colour(*view.to_board(x, y))
        if c is not None:
            return c
        if board_colour(*view.to_board(x - 2.5, y - 3.0)) is not None:
            return (214, 214, 216)  # the board's shadow on the table
        return WHITE

    image = render(120, 160, colour_at)
    for (x, y), c in image.items():
        if c != WHITE:  # grain only where the photo shows something
            g = 5 * noise(x, y)
            image[x, y] = tuple(int(max(0, min(254, round(k + g)))) for k in c)
    return image


# ---------------------------------------------------------------- the program icon


def icon_colour(x, y):
    ink = (250, 250, 240)
    if not in_rect(x, y, 1, 1, 46, 36):
        return (240, 240, 240)
    if in_rect(x, y, 1, 5, 5, 32):
        k = (y - 5) % 6.75
        return (150, 160, 170) if 2.2 < k < 4.6 and 2 < x < 4 else (38, 86, 196)  # terminals
    # relay: a coil box with its winding on the left, a switching contact on the right
    if near_segment(x, y, (9, 18.5), (13, 18.5), 0.8) or near_segment(x, y, (25, 18.5), (29, 18.5),
                                                                        0.8):
        return ink
    box = in_rect(x, y, 12, 11, 26, 26) and not in_rect(x, y, 13.6, 12.6, 24.4, 24.4)
    if box or near_segment(x, y, (13.6, 24.4), (24.4, 12.6), 0.75):
        return ink
    if near_segment(x, y, (31, 31), (31, 24), 0.8) or near_segment(x, y, (31, 24), (41, 12), 0.8):
        return ink  # contact arm, open
    if near_segment(x, y, (38, 6), (38, 13), 0.8) or near_segment(x, y, (38, 13), (42, 13), 0.8):
        return ink  # fixed contact
    if in_ellipse(x, y, 31, 24, 1.6, 1.6):
        return (240, 200, 60)
    dash = int(x) % 3 != 0
    if dash and near_segment(x, y, (26, 18.5), (35, 18.5), 0.5):
        return (200, 220, 200)  # linkage
    return shade(PCB, 1.15 - 0.3 * y / 37)


def icon_pixels():
    return render(47, 37, icon_colour)


# ---------------------------------------------------------------- the click


def click_samples():
    """680 samples at 22,050 Hz: a damped 2.8 kHz ring with a little grain, peaking at 0.1 full scale.

    The onset rises over a millisecond and the tail fades to exact silence, so neither end pops.
    """
    rate, count = 22050, 680
    raw = []
    grain = 0.0
    for n in range(count):
        t = n / rate
        attack = 0.5 - 0.5 * math.cos(math.pi * min(1.0, n / 24))
        fade = 0.5 + 0.5 * math.cos(math.pi * max(0.0, (n - 560) / 120))
        envelope = attack * math.exp(-t / 0.0045) * fade
        grain = 0.6 * grain + 0.4 * noise(n, 0, 7)  # softened noise, less hiss
        raw.append(envelope * (0.8 * math.sin(2 * math.pi * 2800 * t) + 0.5 * grain))
    peak = max(abs(s) for s in raw)
    scale = 0.1 * 32767 / peak
    return [int(round(s * scale)) for s in raw], rate


# ---------------------------------------------------------------- main


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    picture = board_picture_pixels()
    icon = icon_pixels()
    samples, rate = click_samples()
    outputs = {
        "board.bmp": bmp_bytes(120, 160, lambda x, y: picture[x, y]),
        "icon.bmp": bmp_bytes(47, 37, lambda x, y: icon[x, y]),
        "click.wav": wav_bytes(samples, rate),
    }
    for name, data in outputs.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        print("%s: %d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()
