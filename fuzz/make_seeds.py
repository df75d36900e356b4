#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/<target>/: a few small inputs per target, typical
and edge cases, in the layout each target reads. Rerun after changing a target's layout."""
import pathlib
import re
import shutil
import struct

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"
MEDIA = pathlib.Path(__file__).resolve().parent.parent / "media"
POLL_TABLE = pathlib.Path(__file__).resolve().parent.parent / "board" / "PollCycle.h"

# FuzzedDataProvider's strings end at a backslash followed by any other byte; "\\" is one backslash.
END = b"\\\n"


def fdp_string(text: bytes) -> bytes:
    return text.replace(b"\\", b"\\\\") + END


def integer_reader():
    return [b"0", b"1023", b"-1", b"+42", b" \t-17abc", b"$FFFF", b"$ffff", b"%101", b"-$8000000000000000",
            b"9223372036854775807", b"9223372036854775808", b"-9223372036854775809",
            b"123456789012345678901234567890", b"", b"abc", b"$", b"%2", b"1023\r\n", b"- 5"]


def decimal_reader():
    # 0.49999999999999994 and 4503599627370497 (2^52 + 1) were once rounded up by one.
    return [b"0", b"3.14", b"-0.1", b"1e400", b"-1e400", b"1e-400", b"-1e-400", b".5", b"5.",
            b"1023\r\n", b"  +2.5E+3x", b"0.49999999999999994", b"4503599627370497", b"1,5",
            b"inf", b"nan", b"0x1p3", b"1e", b"1e+", b"-.e1", b"123456789012345678901234567890",
            b"2.5000000000000000001", b"0.00000000005", b"1e99999999999999999999"]


def received_text():
    seeds = []
    for content, capacity, n, allocated in [
        (b"1023\r\n", 100, 6, 1), (b"OK\0garbage", 100, 10, 1), (b"x" * 150, 100, 150, 1),
        (b"", 0, 5, 1), (b"abc", 100, -1, 1), (b"abc", 100, 0, 1), (b"abc", 100, 3, 0),
        (bytes(range(256)), 1000, 2**31 - 1, 1),
    ]:
        # FuzzedDataProvider takes its numbers from the end: the flag, the capacity, then n.
        trailer = struct.pack(">i", n)[::-1] + struct.pack("<H", capacity)[::-1] + bytes([allocated])
        seeds.append(content + trailer)
    return seeds


def poll_commands():
    """The poll's commands in the order the program's table sends them: the fuzzer answers them
    in that order, so the seeds follow the table rather than a copy of it."""
    text = POLL_TABLE.read_text()
    return re.findall(r'^\s*\{"([^"]+) \\\\r\\\\n",', text, re.MULTILINE)


def poll(replies):
    """One poll's replies, given by command, in the table's order; a command without one stays
    silent."""
    return b"".join(fdp_string(replies.get(command, b"")) for command in poll_commands())


TYPICAL = {"Version": b"AVR-NET-IO 1.03\r\n", "Getip": b"10.1.2.90\r\n", "Getgw": b"192.168.1.1\r\n",
           "Getmask": b"255.255.255.0\r\n", "Getstatus": b"S00001011\r\n", "GETADC 1": b"1023\r\n",
           "GETADC 2": b"0\r\n", "GETPORT 1": b"1\r\n", "GETPORT 2": b"0\r\n"}


def poll_replies():
    changed = dict(TYPICAL, **{"GETADC 1": b"12\r\n", "GETPORT 1": b"0\r\n", "GETPORT 2": b"1\r\n"})
    odd = dict(zip(TYPICAL, [b"", b"\0\0\0", b"x" * 1000, b"<img src=x>", b"S1111", b"1e400", b"-0.1",
                             b"$FFFF", b"%101"]))
    garbage = {command: bytes(range(i, 256, 9)) for i, command in enumerate(TYPICAL)}
    digits = dict.fromkeys(TYPICAL, b"9" * 30)
    return [poll(TYPICAL), poll(TYPICAL) + poll(changed) + poll(TYPICAL), poll(odd),
            poll(garbage), poll(digits), poll(TYPICAL) + poll(odd) + poll(digits)]


def console_framing():
    return [fdp_string(b"GETADC 1") + b"1023\r\n", fdp_string(b"WriteLCD 1 Hallo") + b"ACK\r\n",
            fdp_string(b"wRiTeLcD 2 " + b"x" * 120) + b"ACK", fdp_string(b"") + b"",
            fdp_string(b"writelcd\0 1 x") + b"\0", fdp_string(b"SETPORT 1.1") + b"A" * 150,
            fdp_string(b"Version") + b"AVR-NET-IO\0hidden\r\n", fdp_string(b"back\\slash \\r\\n")]


def cp1252():
    return [bytes(range(256)), b"Gr\xfc\xdfe \x80 \x81\x8d\x8f\x90\x9d", "Grüße € ☃ 𝄞".encode(),
            b"line\r\nnext\rlast\n", b"\x00\xd8\x00\xdc\x3d\xd8", b"?"]


def wave(bits=8, channels=1, rate=8000, samples=b"\x80\x80", extra=b""):
    frame = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * frame, frame, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra
    body += b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wave_file():
    odd_chunk = b"LIST" + struct.pack("<I", 3) + b"abc\0"
    return [wave(), wave(16, 2, 44100, b"\0" * 8), wave(extra=odd_chunk), wave()[:30],
            wave(samples=b"\x01\x02\x03")[:-1], wave(bits=24), (MEDIA / "click.wav").read_bytes()]


def bitmap(width=2, height=2, pixel_offset=54, file_size=None, data_size=0, rows=None):
    row = (width * 3 + 3) & ~3
    pixels = b"\x10" * (row * (abs(height) if rows is None else rows))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, data_size, 2835, 2835, 0, 0)
    size = file_size if file_size is not None else pixel_offset + len(pixels)
    header = b"BM" + struct.pack("<IHHI", size, 0, 0, pixel_offset)
    return header + info + b"\0" * (pixel_offset - 54) + pixels


def bitmap_file():
    return [bitmap(), bitmap(3, -2), bitmap(1, 1, pixel_offset=60), bitmap(2, 2)[:60],
            bitmap(2, -2147483648, rows=0), bitmap(32767, 1, rows=0), bitmap(data_size=16),
            (MEDIA / "icon.bmp").read_bytes()]


def sim_command_framer():
    lcd_block = b"WriteLCD 1 Hallo\0".ljust(100, b" ")
    streams = [b"GETSTATUS \\r\\nGETADC 1 \\r\\n", b"SETPORT 1.1\r\nGETPORT 1\n\r\n",
               lcd_block + b"VERSION \\r\\n", b"writelcd 2 abc\r\nGETIP \\r\\n",
               b"x" * 5000 + b" \\r\\n", b" \r\n\r\n \\r\\n", b"wRiTeLcD\0\r\n" + b" " * 95,
               b"SETIP 10.0.0.1 \\r\\nSETMASK 255.0.0.0 \\r\\nRESET \\r\\n"]
    # The last four bytes seed the cut points.
    return [s + bytes([i * 37 % 256, 1, 2, 3]) for i, s in enumerate(streams)]


def settings_text():
    return [b"host = 192.0.2.10\nport = 50290\ndesktop-notifications = true\n",
            b"\xef\xbb\xbf# comment\r\n; other\r\n\thost\t=\tboard \r\n",
            b"port = 1\n[section]\nport = 2\nno equals\n = x\nb\xf6rd = 1\n"]


def main():
    for target in [integer_reader, decimal_reader, received_text, poll_replies, console_framing,
                   cp1252, wave_file, bitmap_file, sim_command_framer, settings_text]:
        folder = CORPUS / target.__name__
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for index, seed in enumerate(target()):
            (folder / f"seed-{index:02}").write_bytes(seed)


if __name__ == "__main__":
    main()
