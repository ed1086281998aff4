#!/usr/bin/env python3
"""Writes a drawing of many block references for dxfBench's importGivenBesideGdal.

The shared sample ASCII_R12_blockinsert.dxf gives the geometry: its model space's lines and its
anonymous block (a text) become the block PART, beside a circle, an arc and an attribute
definition. PART is placed turned, scaled and mirrored in the block GROUP (with a bulged
polyline), GROUP and an array of PART in the block CLUSTER; model space places PART, GROUP and
CLUSTER at site coordinates (millions of metres), turned, scaled, mirrored, as arrays of rows and
columns and with attributes, in an order that varies from one to the next.

    insert_drawing.py SAMPLE OUT [MEGABYTES]
"""

import sys


def pairs(data):
    lines = data.split(b"\n")
    return [(lines[i].strip(), lines[i + 1].rstrip(b"\r")) for i in range(0, len(lines) - 1, 2)]


def section(groups, name):
    """The group pairs of the named section, without its SECTION and ENDSEC."""
    for i in range(len(groups) - 1):
        if groups[i] == (b"0", b"SECTION") and groups[i + 1] == (b"2", name):
            end = groups.index((b"0", b"ENDSEC"), i)
            return groups[i + 2:end]
    return []


def entities_of_block(blocks, name):
    out, inside = [], False
    for i, (code, value) in enumerate(blocks):
        if code == b"0" and value == b"BLOCK":
            inside = any(c == b"2" and v == name for c, v in blocks[i + 1:i + 8])
            continue
        if code == b"0" and value == b"ENDBLK":
            inside = False
        if inside and (out or code == b"0"):
            out.append((code, value))
    return out


def main():
    sample, target = sys.argv[1], sys.argv[2]
    megabytes = float(sys.argv[3]) if len(sys.argv) > 3 else 14.0
    groups = pairs(open(sample, "rb").read())
    model = [(c, v) for c, v in section(groups, b"ENTITIES") if not (c == b"5")]
    lines = []
    keep = False
    for code, value in model:
        if code == b"0":
            keep = value == b"LINE"
        if keep:
            lines.append((code, b"0" if code == b"8" else value))
    text = [(c, v) for c, v in entities_of_block(section(groups, b"BLOCKS"), b"*U1") if c != b"5"]

    out = bytearray()

    def put(*items):
        for code, value in zip(items[::2], items[1::2]):
            out.extend(b"%d\n" % code)
            out.extend(value if isinstance(value, bytes) else str(value).encode())
            out.extend(b"\n")

    def put_pairs(items):
        for code, value in items:
            out.extend(code + b"\n" + value + b"\n")

    def insert(block, x, y, sx=1.0, sy=1.0, angle=0.0, layer="0", columns=1, rows=1, dx=0.0,
               dy=0.0, attribute=None):
        put(0, "INSERT", 8, layer)
        if attribute is not None:
            put(66, 1)
        put(2, block, 10, "%.4f" % x, 20, "%.4f" % y, 30, "0.0")
        if sx != 1.0 or sy != 1.0:
            put(41, "%.4f" % sx, 42, "%.4f" % sy, 43, "1.0")
        if angle:
            put(50, "%.3f" % angle)
        if columns > 1 or rows > 1:
            put(70, columns, 71, rows, 44, "%.3f" % dx, 45, "%.3f" % dy)
        if attribute is not None:
            put(0, "ATTRIB", 8, layer, 10, "%.4f" % (x + 10.0), 20, "%.4f" % (y + 12.0),
                30, "0.0", 40, "0.25", 1, attribute, 2, "ID", 70, 0)
            put(0, "SEQEND", 8, layer)

    put(0, "SECTION", 2, "HEADER", 9, "$ACADVER", 1, "AC1009", 0, "ENDSEC")
    put(0, "SECTION", 2, "TABLES", 0, "TABLE", 2, "LAYER", 70, 3)
    for name, colour in (("0", 7), ("SITE", 3), ("TREES", 5)):
        put(0, "LAYER", 2, name, 70, 0, 62, colour, 6, "CONTINUOUS")
    put(0, "ENDTAB", 0, "ENDSEC")

    put(0, "SECTION", 2, "BLOCKS")
    put(0, "BLOCK", 8, "0", 2, "*U1", 70, 1, 10, "0.0", 20, "0.0", 30, "0.0", 3, "*U1")
    put_pairs(text)
    put(0, "ENDBLK", 8, "0")
    put(0, "BLOCK", 8, "0", 2, "PART", 70, 2, 10, "10.0", 20, "12.0", 30, "0.0", 3, "PART")
    put_pairs(lines)
    insert("*U1", 0.0, 0.0)
    put(0, "CIRCLE", 8, "0", 62, 0, 10, "12.0", 20, "15.0", 30, "0.0", 40, "1.2")
    put(0, "ARC", 8, "0", 10, "16.0", 20, "14.0", 30, "0.0", 40, "2.5", 50, "20.0", 51, "160.0")
    put(0, "ATTDEF", 8, "0", 10, "10.0", 20, "12.0", 30, "0.0", 40, "0.25", 1, "", 3, "ID?",
        2, "ID", 70, 0)
    put(0, "ENDBLK", 8, "0")
    put(0, "BLOCK", 8, "0", 2, "GROUP", 70, 0, 10, "0.0", 20, "0.0", 30, "0.0", 3, "GROUP")
    for k in range(6):
        insert("PART", 9.0 * k, 2.0 * (k % 3), -1.0 if k % 2 else 1.0, 0.6 + 0.15 * k,
               15.0 * k + 7.5)
    put(0, "POLYLINE", 8, "0", 66, 1, 10, "0.0", 20, "0.0", 30, "0.0", 70, 1)
    for x, y, bulge in ((0.0, 0.0, 0.4), (20.0, 0.0, 0.0), (20.0, 8.0, -0.3), (0.0, 8.0, 0.0)):
        put(0, "VERTEX", 8, "0", 10, "%.1f" % x, 20, "%.1f" % y, 30, "0.0", 42, "%.1f" % bulge)
    put(0, "SEQEND", 8, "0")
    put(0, "ENDBLK", 8, "0")
    put(0, "BLOCK", 8, "0", 2, "CLUSTER", 70, 0, 10, "5.0", 20, "5.0", 30, "0.0", 3, "CLUSTER")
    for k in range(3):
        insert("GROUP", 0.0, 25.0 * k, 1.0, -1.0 if k == 1 else 1.0, 90.0 * k)
    insert("PART", 60.0, 0.0, 0.5, 0.5, 12.0, columns=2, rows=3, dx=6.0, dy=7.0)
    put(0, "ENDBLK", 8, "0")
    put(0, "ENDSEC")

    put(0, "SECTION", 2, "ENTITIES")
    limit = int(megabytes * 1e6)
    i = 0
    while len(out) < limit:
        x = 3500000.0 + (i % 250) * 90.0 + (i * 37 % 11) * 0.37
        y = 5800000.0 + (i // 250) * 70.0 + (i * 53 % 13) * 0.29
        angle = (i * 47) % 360 + 0.25
        kind = i % 10
        layer = ("0", "SITE", "TREES")[i % 3]
        if kind < 4:
            insert("PART", x, y, 1.0 + 0.1 * (i % 5), 1.0 + 0.1 * (i % 5), angle, layer,
                   attribute="P%d" % i)
        elif kind < 6:
            insert("PART", x, y, -1.0, 1.0, angle, layer)
        elif kind < 8:
            insert("GROUP", x, y, 0.8, 0.8 if kind == 6 else -0.8, angle, layer)
        elif kind == 8:
            insert("PART", x, y, 0.7, 0.7, angle, layer, columns=3, rows=2, dx=8.0, dy=9.0)
        else:
            insert("CLUSTER", x, y, 0.5, 0.5, angle, layer)
        i += 1
    put(0, "ENDSEC", 0, "EOF")
    open(target, "wb").write(out)
    print("%d references, %.1f MB" % (i, len(out) / 1e6))


if __name__ == "__main__":
    main()
