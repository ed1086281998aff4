#!/usr/bin/python3
"""Writes the DXF fixtures of the drawing import tests with ezdxf, then the reference of every
fixture and sample drawing: the entities per layer of the model space as GDAL's DXF driver
counts them, the box of every model-space entity as ezdxf's bbox module gives it and, for
dimensions and leaders, the pieces ezdxf explodes them into. The DGN v7 fixture is written by
GDAL's DGN driver, which also reads it back as its reference. The drawings that once hung the
import are written as seeds of the DXF fuzz target (tests/data/fuzz/dxf).

ezdxf lists the classes of a drawing in an order of its own from run to run: a fixture whose
only change is that order is better left as it was.

Run from anywhere: /usr/bin/python3 tests/data/formats/dxf/generate.py
Needs the Debian packages python3-ezdxf, python3-gdal and gdal-bin.
"""

import binascii
import csv
import io
import json
import math
import os
import re
import struct
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf import bbox, recover

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
SAMPLES = os.path.join(HERE, "samples")
REFERENCE = os.path.join(HERE, "reference")
FUZZ_SEEDS = os.path.join(HERE, "..", "..", "fuzz", "dxf")


def layers(doc):
    doc.layers.add("Walls", color=1)
    doc.layers.add("Doors", color=3)


def entities_r2018():
    doc = ezdxf.new("R2018")
    doc.header["$INSUNITS"] = 6
    layers(doc)
    msp = doc.modelspace()
    msp.add_line((0, 0, 0), (10, 5, 1), dxfattribs={"layer": "Walls"})
    msp.add_line((2, 2, 0), (12, 2, 0), dxfattribs={"layer": "Walls", "color": 5})
    msp.add_arc((5, 5), 3, 30, 100, dxfattribs={"layer": "Walls"})
    msp.add_arc((1, 2, 3), 2, 200, 350, dxfattribs={"layer": "Doors", "extrusion": (1, 1, 1)})
    msp.add_circle((20, 0, 1), 4, dxfattribs={"layer": "Doors"})
    msp.add_circle((0, 20, 0), 2.5, dxfattribs={"layer": "Doors", "extrusion": (0.6, 0, 0.8)})
    msp.add_circle((30, 30, 0), 1.5, dxfattribs={"layer": "Walls", "thickness": 3})
    msp.add_ellipse((40, 0, 0), major_axis=(6, 2, 0), ratio=0.5, dxfattribs={"layer": "Doors"})
    msp.add_ellipse((40, 20, 0), major_axis=(0, 5, 0), ratio=0.3, start_param=0.5,
                    end_param=2.5, dxfattribs={"layer": "Doors"})
    msp.add_open_spline([(0, 40, 0), (5, 48, 2), (10, 38, 0), (15, 45, 1), (20, 40, 0)],
                        degree=3, dxfattribs={"layer": "Walls"})
    msp.add_point((3, 3, 3), dxfattribs={"layer": "Walls"})
    msp.add_lwpolyline([(50, 0, 0, 0, 0.5), (60, 0, 0, 0, 0), (60, 10, 0, 0, -1.0), (50, 10)],
                       format="xyseb", close=True, dxfattribs={"layer": "Walls"})
    msp.add_3dface([(70, 0, 0), (75, 0, 1), (75, 5, 2), (70, 5, 1)], dxfattribs={"layer": "0"})
    msp.add_text("Wall A", dxfattribs={"layer": "Walls", "height": 0.25, "insert": (1, 1)})
    msp.add_line((0, 0, 0), (1, 0, 0), dxfattribs={"layer": "Walls", "true_color": 0x336699})
    return doc


def units_mm():
    doc = ezdxf.new("R2010")
    doc.header["$INSUNITS"] = 4
    msp = doc.modelspace()
    msp.add_line((0, 0), (1000, 0))
    msp.add_circle((500, 500), 500)
    return doc


def map_mm():
    doc = ezdxf.new("R2013")
    doc.header["$INSUNITS"] = 4
    msp = doc.modelspace()
    msp.reset_extents((349000, 5799000, 0), (350000, 5800000, 50))
    msp.add_line((349000, 5799000, 0), (350000, 5800000, 50))
    msp.add_circle((349500, 5799500, 0), 10)
    return doc


def hidden_layers():
    doc = ezdxf.new("R2007")
    doc.layers.add("Shown", color=2)
    off = doc.layers.add("Off", color=4)
    off.off()
    frozen = doc.layers.add("Frozen", color=6)
    frozen.freeze()
    msp = doc.modelspace()
    for index, name in enumerate(["Shown", "Off", "Frozen"]):
        msp.add_line((0, index, 0), (5, index, 0), dxfattribs={"layer": name})
    return doc


def paper_space():
    doc = ezdxf.new("R2004")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0))
    msp.add_circle((5, 5), 2)
    doc.layouts.get("Layout1").add_line((0, 0), (100, 100))
    second = doc.layouts.new("Second")
    second.add_circle((1, 1), 1)
    second.add_line((0, 0), (1, 1))
    return doc


def block_twice():
    doc = ezdxf.new("R2000")
    layers(doc)
    block = doc.blocks.new("Window", base_point=(1, 0, 0))
    block.add_line((0, 0), (2, 0))
    block.add_line((2, 0), (2, 1))
    block.add_circle((1, 0.5), 0.25)
    msp = doc.modelspace()
    msp.add_blockref("Window", (10, 0), dxfattribs={"layer": "Walls"})
    msp.add_blockref("Window", (20, 5), dxfattribs={"layer": "Doors", "xscale": 2, "yscale": 2,
                                                     "rotation": 90})
    msp.add_line((0, 0), (1, 1), dxfattribs={"layer": "Walls"})
    return doc


def binary():
    doc = ezdxf.new("R2018")
    layers(doc)
    msp = doc.modelspace()
    msp.add_line((0, 0, 0), (4, 3, 0), dxfattribs={"layer": "Walls"})
    msp.add_arc((0, 0), 5, 0, 270, dxfattribs={"layer": "Doors"})
    msp.add_circle((1, 1), 1, dxfattribs={"layer": "Doors"})
    msp.add_point((7, 7, 7))
    return doc


def r12():
    doc = ezdxf.new("R12")
    doc.layers.add("Walls", color=1)
    msp = doc.modelspace()
    msp.add_line((0, 0), (3, 4), dxfattribs={"layer": "Walls"})
    msp.add_circle((2, 2), 1, dxfattribs={"layer": "Walls"})
    msp.add_arc((0, 0), 2, 0, 90)
    msp.add_line((1, 1), (2, 1), dxfattribs={"layer": "Missing"})
    return doc


def polylines_meshes():
    doc = ezdxf.new("R2018")
    layers(doc)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, 0), (10, 10, 0, 0, -1.0), (0, 10)],
                       format="xyseb", close=True, dxfattribs={"layer": "Walls"})
    msp.add_lwpolyline([(20, 0, 0, 0, 0), (30, 0, 0, 0, 0), (30, 5)], format="xyseb",
                       dxfattribs={"layer": "Walls", "elevation": 2, "extrusion": (0, 0.6, 0.8)})
    msp.add_polyline2d([(40, 0, 0, 0, 1.0), (50, 0, 0, 0, 0), (50, 8)], format="xyseb",
                       close=True, dxfattribs={"layer": "Doors"})
    msp.add_polyline3d([(0, 20, 0), (5, 25, 3), (10, 20, 6), (15, 30, 1)],
                       dxfattribs={"layer": "Doors"})
    msp.add_polyline3d([(20, 20, 0), (25, 20, 0), (25, 25, 4)], close=True,
                       dxfattribs={"layer": "Doors"})
    face_mesh = msp.add_polyface(dxfattribs={"layer": "Walls"})
    face_mesh.append_faces([[(60, 0, 0), (64, 0, 0), (64, 4, 0), (60, 4, 0)],
                            [(60, 0, 0), (64, 0, 0), (62, 2, 5)]])
    grid = msp.add_polymesh((3, 4), dxfattribs={"layer": "Walls"})
    grid.close(m_close=True, n_close=False)
    for m in range(3):
        for n in range(4):
            grid.set_mesh_vertex((m, n), (70 + 2 * n, 3 * m, math.sin(m + n)))
    mesh = msp.add_mesh(dxfattribs={"layer": "Doors"})
    with mesh.edit_data() as data:
        data.vertices = [(80, 0, 0), (84, 0, 0), (84, 4, 0), (80, 4, 0), (82, 2, 3)]
        data.faces = [[0, 1, 4], [1, 2, 4], [2, 3, 4], [3, 0, 4], [0, 3, 2, 1]]
    msp.add_mline([(0, 40), (10, 40), (10, 50)], dxfattribs={"layer": "Walls"})
    msp.add_3dface([(90, 0, 0), (95, 0, 1), (95, 5, 2)], dxfattribs={"layer": "0"})
    msp.add_solid([(100, 0), (104, 0), (100, 3), (104, 3)], dxfattribs={"layer": "Walls"})
    msp.add_trace([(110, 0), (114, 1), (110, 3)], dxfattribs={"layer": "Walls"})
    return doc


def blocks_attributes():
    doc = ezdxf.new("R2018")
    layers(doc)
    frame = doc.blocks.new("Frame")
    frame.add_line((0, 0), (0, 2), dxfattribs={"color": 0})
    frame.add_line((0, 2), (1, 2), dxfattribs={"color": 5})
    door = doc.blocks.new("Door", base_point=(1, 0, 0))
    door.add_line((0, 0), (2, 0))
    door.add_3dface([(0, 0, 0), (2, 0, 0), (2, 0, 2), (0, 0, 2)])
    door.add_xline((0, 0), (1, 1))
    door.add_blockref("Frame", (0, 0), dxfattribs={"color": 0})
    door.add_attdef("TYPE", (0, -1), dxfattribs={"height": 0.5})
    door.add_attdef("NOTE", (0, -2), dxfattribs={"height": 0.5})
    msp = doc.modelspace()
    first = msp.add_blockref("Door", (10, 0), dxfattribs={"layer": "Walls", "color": 1})
    first.add_attrib("TYPE", "A1", (10, -1), dxfattribs={"height": 0.5})
    first.add_attrib("NOTE", "", (10, -2), dxfattribs={"height": 0.5})
    second = msp.add_blockref("Door", (20, 5), dxfattribs={"layer": "Doors", "xscale": 2,
                                                           "yscale": 3, "rotation": 90})
    second.add_attrib("TYPE", "B2", (20, 4), dxfattribs={"height": 0.5, "color": 0})
    doc.add_xref_def("xref_part.dxf", "Part")
    msp.add_blockref("Part", (100, 0), dxfattribs={"layer": "Walls"})
    return doc


def dimensions():
    doc = ezdxf.new("R2018")
    layers(doc)
    msp = doc.modelspace()
    msp.add_linear_dim(base=(0, 3), p1=(0, 0), p2=(10, 0),
                       dxfattribs={"layer": "Walls"}).render()
    msp.add_radius_dim(center=(20, 0), radius=4, angle=45,
                       dxfattribs={"layer": "Doors"}).render()
    return doc


def hatches():
    doc = ezdxf.new("R2018")
    layers(doc)
    msp = doc.modelspace()
    # A filled square with a square island.
    filled = msp.add_hatch(color=1, dxfattribs={"layer": "Walls"})
    filled.paths.add_polyline_path([(0, 0), (10, 0), (10, 10), (0, 10)], is_closed=True,
                                   flags=ezdxf.const.BOUNDARY_PATH_EXTERNAL)
    filled.paths.add_polyline_path([(3, 3), (7, 3), (7, 7), (3, 7)], is_closed=True,
                                   flags=ezdxf.const.BOUNDARY_PATH_OUTERMOST)
    # A dashed pattern on a rectangle with a round island given as an edge.
    pattern = msp.add_hatch(dxfattribs={"layer": "Doors"})
    pattern.set_pattern_fill("ANSI33", scale=0.5)
    pattern.paths.add_polyline_path([(20, 0), (30, 0), (30, 6), (20, 6)], is_closed=True,
                                    flags=ezdxf.const.BOUNDARY_PATH_EXTERNAL)
    island = pattern.paths.add_edge_path(flags=ezdxf.const.BOUNDARY_PATH_OUTERMOST)
    island.add_arc((25, 3), 1.5, 0, 360)
    # A filled arch of lines and an arc, raised to 2.
    arch = msp.add_hatch(color=3, dxfattribs={"layer": "Walls", "elevation": (0, 0, 2)})
    edges = arch.paths.add_edge_path()
    edges.add_line((40, 0), (50, 0))
    edges.add_line((50, 0), (50, 5))
    edges.add_arc((45, 5), 5, 0, 180)
    edges.add_line((40, 5), (40, 0))
    # A filled bow tie, whose sides cross: it does not mesh.
    bow = msp.add_hatch(color=2, dxfattribs={"layer": "Walls"})
    bow.paths.add_polyline_path([(60, 0), (66, 4), (66, 0), (60, 3)], is_closed=True)
    # A filled multi-polygon with a hole.
    polygon = msp.add_mpolygon(dxfattribs={"layer": "Doors"})
    polygon.dxf.solid_fill = 1
    polygon.paths.add_polyline_path([(80, 0), (90, 0, 0.5), (90, 8), (80, 8)], is_closed=True)
    polygon.paths.add_polyline_path([(83, 2), (87, 2), (87, 5), (83, 5)], is_closed=True)
    return doc


def leaders():
    doc = ezdxf.new("R2018", setup=True)
    layers(doc)
    msp = doc.modelspace()
    msp.add_leader([(0, 0), (3, 2), (6, 2)], dxfattribs={"layer": "Walls"})
    msp.add_leader([(10, 0), (12, 3)], dxfattribs={"layer": "Doors", "has_arrowhead": 0})
    from ezdxf.math import Vec2
    from ezdxf.render import mleader
    builder = msp.add_multileader_mtext("Standard", dxfattribs={"layer": "Walls"})
    builder.set_content("Note A", char_height=0.5)
    builder.add_leader_line(mleader.ConnectionSide.left, [Vec2(15, -3)])
    builder.add_leader_line(mleader.ConnectionSide.left, [Vec2(14, 4), Vec2(16, 2)])
    builder.build(insert=Vec2(20, 0))
    return doc


def xref_part():
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    msp.add_line((0, 0), (4, 0))
    msp.add_circle((2, 2), 1)
    return doc


def strip_handles(path):
    """Removes every handle group and the handle seed, as drawings saved without handles have
    none, and switches the handling off."""
    with open(path, encoding="cp1252") as stream:
        lines = stream.read().splitlines()
    pairs = [(lines[i], lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
    out = []
    skip_value = False
    handling = False
    for code, value in pairs:
        key = code.strip()
        if skip_value:
            skip_value = False
            continue
        if key == "9" and value.strip() == "$HANDSEED":
            skip_value = True
            continue
        if key in ("5", "105"):
            continue
        if handling and key == "70":
            value = "     0"
        handling = key == "9" and value.strip() == "$HANDLING"
        out.append((code, value))
    with open(path, "w", encoding="cp1252", newline="\r\n") as stream:
        for code, value in out:
            stream.write(code + "\n" + value + "\n")


def block_arrays():
    """A multiple insert of two rows and three columns, turned and scaled, with an attribute;
    one whose column spacing is zero, which places its columns on one another."""
    doc = ezdxf.new("R2018")
    layers(doc)
    post = doc.blocks.new("Post", base_point=(0.5, 0, 0))
    post.add_line((0, 0), (1, 0))
    post.add_3dface([(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)])
    post.add_attdef("NO", (0, -1), dxfattribs={"height": 0.25})
    msp = doc.modelspace()
    grid = msp.add_blockref("Post", (10, 0), dxfattribs={
        "layer": "Walls", "xscale": 2, "rotation": 30, "column_count": 3, "row_count": 2,
        "column_spacing": 5, "row_spacing": 4})
    grid.add_attrib("NO", "P1", (10, -1), dxfattribs={"height": 0.25})
    msp.add_blockref("Post", (0, 30), dxfattribs={
        "layer": "Doors", "column_count": 4, "column_spacing": 0, "row_count": 2,
        "row_spacing": 3})
    return doc


def text_codes():
    """Texts with the special characters and a multi-line text with paragraph and column
    breaks and formatting codes."""
    doc = ezdxf.new("R2018")
    layers(doc)
    msp = doc.modelspace()
    msp.add_text("45%%d %%c20 %%p0.5 100%%% %%uA%%u %%065", dxfattribs={
        "layer": "Walls", "height": 0.5, "insert": (0, 0)})
    msp.add_mtext("First %%c8\\PSecond {\\fArial|b1;bold}\\NThird \\H2x;big\\S1/2;",
                  dxfattribs={"layer": "Doors", "char_height": 0.5, "insert": (0, 10)})
    return doc


def leader_arrows():
    """Leaders whose arrowheads are blocks (a filled box, an oblique stroke), one of them of a
    text with a hook line, a dimension whose arrowheads are blocks of a circle and a line, and
    a multileader of two leader lines with filled boxes."""
    doc = ezdxf.new("R2018", setup=True)
    layers(doc)
    msp = doc.modelspace()
    msp.add_leader([(0, 0), (3, 2), (6, 2)], override={"dimldrblk": "BOXFILLED"},
                   dxfattribs={"layer": "Walls", "annotation_type": 0, "has_hookline": 1,
                               "text_width": 2.0, "horizontal_direction": (1, 0, 0)})
    msp.add_leader([(10, 0), (12, 3)], override={"dimldrblk": "OBLIQUE", "dimasz": 0.5},
                   dxfattribs={"layer": "Doors"})
    msp.add_linear_dim(base=(0, 8), p1=(0, 5), p2=(10, 5), override={"dimblk": "ORIGIN"},
                       dxfattribs={"layer": "Walls"}).render()
    from ezdxf.math import Vec2
    from ezdxf.render import mleader
    builder = msp.add_multileader_mtext("Standard", dxfattribs={"layer": "Doors"})
    builder.set_content("Note B", char_height=0.5)
    builder.set_arrow_properties(name="BOXFILLED", size=0.4)
    builder.add_leader_line(mleader.ConnectionSide.left, [Vec2(15, -3)])
    builder.add_leader_line(mleader.ConnectionSide.left, [Vec2(14, 4)])
    builder.build(insert=Vec2(20, 0))
    return doc


def write_fuzz_seeds():
    """Drawings that once hung the import, kept as seeds of the DXF fuzz target: blocks that
    insert themselves, directly and through one another, and a text too long and too tall to
    draw."""
    os.makedirs(FUZZ_SEEDS, exist_ok=True)
    doc = ezdxf.new("R2018")
    layers(doc)
    loop = doc.blocks.new("Loop")
    loop.add_line((0, 0), (1, 0))
    loop.add_blockref("Loop", (2, 0))
    ping = doc.blocks.new("Ping")
    ping.add_line((0, 0), (0, 1))
    ping.add_blockref("Pong", (0, 2))
    pong = doc.blocks.new("Pong")
    pong.add_line((0, 0), (1, 1))
    pong.add_blockref("Ping", (2, 2))
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "Walls"})
    msp.add_blockref("Loop", (0, 5), dxfattribs={"layer": "Walls"})
    msp.add_blockref("Ping", (0, 10), dxfattribs={"layer": "Doors"})
    doc.saveas(os.path.join(FUZZ_SEEDS, "block_cycle.dxf"))
    doc = ezdxf.new("R2018")
    layers(doc)
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "Walls"})
    msp.add_text("W" * 100000, dxfattribs={"layer": "Walls", "height": 1e30})
    msp.add_text("M" * 100000, dxfattribs={"layer": "Doors", "height": 1.0, "insert": (0, 5)})
    msp.add_mtext("T" * 100000, dxfattribs={"layer": "Doors", "char_height": 1e30})
    doc.saveas(os.path.join(FUZZ_SEEDS, "long_text.dxf"))


def write_fixtures():
    os.makedirs(FIXTURES, exist_ok=True)
    for name, make in [("entities_r2018", entities_r2018), ("units_mm", units_mm),
                       ("map_mm", map_mm), ("hidden_layers", hidden_layers),
                       ("paper_space", paper_space), ("block_twice", block_twice),
                       ("polylines_meshes", polylines_meshes),
                       ("blocks_attributes", blocks_attributes), ("xref_part", xref_part),
                       ("dimensions", dimensions), ("hatches", hatches),
                       ("leaders", leaders), ("block_arrays", block_arrays),
                       ("text_codes", text_codes),
                       ("leader_arrows", leader_arrows)]:
        make().saveas(os.path.join(FIXTURES, name + ".dxf"))
    binary().saveas(os.path.join(FIXTURES, "binary_r2018.dxf"), fmt="bin")
    path = os.path.join(FIXTURES, "r12_nohandles.dxf")
    r12().saveas(path)
    strip_handles(path)
    write_proxies(os.path.join(FIXTURES, "proxies.dxf"))


def proxy_record(kind, payload):
    return struct.pack("<2L", 8 + len(payload), kind) + payload


def proxy_points(kind, points):
    return proxy_record(kind, struct.pack("<L", len(points))
                        + b"".join(struct.pack("<3d", *p) for p in points))


def proxy_shell(points, faces):
    entries = sum(1 + len(face) for face in faces)
    data = struct.pack("<L", len(points)) + b"".join(struct.pack("<3d", *p) for p in points)
    data += struct.pack("<L", entries)
    for face in faces:
        data += struct.pack("<l", len(face)) + b"".join(struct.pack("<L", i) for i in face)
    # No edge, face or vertex traits.
    data += struct.pack("<2L", 0, 0)
    return proxy_record(9, data)


def proxy_graphics(records):
    body = b"".join(records)
    return struct.pack("<2L", 8 + len(body), len(records)) + body


def proxy_entity(handle, class_id, layer, graphics):
    text = binascii.hexlify(graphics).decode().upper()
    chunks = "".join("310\n%s\n" % text[i:i + 254] for i in range(0, len(text), 254))
    return ("  0\nACAD_PROXY_ENTITY\n  5\n%s\n330\n%s\n100\nAcDbEntity\n  8\n%s\n"
            "100\nAcDbProxyEntity\n 90\n498\n 91\n%d\n 92\n%d\n%s 93\n0\n 94\n0\n 95\n0\n"
            " 70\n0\n" % (handle, "{owner}", layer, class_id, len(graphics), chunks))


def write_proxies(path):
    """Proxy entities, which ezdxf reads but does not write: their graphics written here in the
    layout that ezdxf's proxy graphic reader takes, the entities put into an ezdxf drawing."""
    doc = ezdxf.new("R2000")
    layers(doc)
    doc.modelspace().add_line((0, -5), (1, -5), dxfattribs={"layer": "Walls"})
    doc.saveas(path)
    with open(path, encoding="cp1252") as stream:
        text = stream.read()
    cube = [(20, 0, 0), (22, 0, 0), (22, 2, 0), (20, 2, 0), (20, 0, 2), (22, 0, 2), (22, 2, 2),
            (20, 2, 2)]
    faces = [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]]
    many = proxy_graphics([
        proxy_points(6, [(0, 0, 0), (5, 0, 0)]),
        proxy_record(14, struct.pack("<L", 3)),
        proxy_points(6, [(0, 1, 0), (5, 1, 0)]),
        proxy_record(14, struct.pack("<L", 0)),
        proxy_points(6, [(0, 2, 0), (5, 2, 1)]),
        proxy_record(14, struct.pack("<L", 256)),
        proxy_record(16, struct.pack("<L", 1)),
        proxy_points(6, [(0, 4, 0), (2, 5, 0), (4, 4, 1), (6, 6, 0)]),
        proxy_points(7, [(10, 0, 0), (12, 0, 0), (12, 2, 0), (10, 2, 0)]),
        proxy_points(7, [(10, 3, 0), (12, 3, 0), (11, 5, 1)]),
        proxy_record(2, struct.pack("<3dd3d", 15, 5, 0, 1.5, 0, 0, 1)),
        proxy_record(4, struct.pack("<3dd3d3ddL", 15, 0, 0, 2, 0, 0, 1, 1, 0, 0,
                                    math.pi / 2, 0)),
        proxy_shell(cube, faces),
        proxy_record(10, struct.pack("<3d3d3d3d", 0, -2, 0, 0, 0, 1, 1, 0, 0, 0.5, 1, 0)
                     + b"Proxy\0\0\0"),
    ])
    single = proxy_graphics([proxy_shell(cube, faces)])
    # The application's class, the 501st of the classes section: 500 + the classes before it.
    at = text.index("CLASSES\n")
    end = text.index("  0\nENDSEC\n", at)
    class_id = 500 + text.count("  0\nCLASS\n", at, end)
    text = (text[:end] + "  0\nCLASS\n  1\nTESTCUBE\n  2\nTestCube\n  3\nTest Application\n"
            " 90\n0\n 91\n2\n280\n1\n281\n1\n" + text[end:])
    owner = doc.modelspace().block_record_handle
    entities = (proxy_entity("4A0", class_id, "Walls", many)
                + proxy_entity("4B0", class_id, "Doors", single)).replace("{owner}", owner)
    at = text.index("ENTITIES\n")
    end = text.index("  0\nENDSEC\n", at)
    text = text[:end] + entities + text[end:]
    with open(path, "w", encoding="cp1252", newline="\r\n") as stream:
        stream.write(text)


UNICODE = re.compile(r"\\U\+([0-9A-Fa-f]{4})")


def decode(name):
    return UNICODE.sub(lambda m: chr(int(m.group(1), 16)), name)


BROKEN_BY_GDAL = {"DIMENSION", "LEADER", "MULTILEADER"}


def gdal_counts(path, doc):
    """Model-space entities per layer as GDAL's DXF driver reads them, blocks not inlined. GDAL
    reads no binary DXF: a binary drawing is counted in its ASCII form."""
    with open(path, "rb") as stream:
        if stream.read(22) == b"AutoCAD Binary DXF\r\n\x1a\x00":
            with tempfile.TemporaryDirectory() as folder:
                ascii_path = os.path.join(folder, "ascii.dxf")
                doc.saveas(ascii_path)
                return gdal_counts(ascii_path, doc)
    def broken(entity):
        return entity.dxftype() in BROKEN_BY_GDAL or (
            entity.dxftype() == "INSERT" and entity.mcount > 1)

    dimensions = [e for e in doc.modelspace() if broken(e)]
    if dimensions:
        # GDAL breaks a dimension or a leader into the pieces of its picture, and a multiple
        # insert into one feature per cell: the rest is counted by GDAL on a copy without
        # them, they themselves one each.
        with tempfile.TemporaryDirectory() as folder:
            copy = ezdxf.readfile(path)
            for entity in [e for e in copy.modelspace() if broken(e)]:
                copy.modelspace().delete_entity(entity)
            rest_path = os.path.join(folder, "rest.dxf")
            copy.saveas(rest_path)
            counts = gdal_counts(rest_path, copy)
        for entity in dimensions:
            layer = decode(entity.dxf.get("layer", "0"))
            counts[layer] = counts.get(layer, 0) + 1
        return counts
    out = subprocess.run(
        ["ogr2ogr", "--config", "DXF_INLINE_BLOCKS", "FALSE", "-f", "CSV", "/vsistdout/", path,
         "entities", "-select", "Layer,PaperSpace"],
        check=True, capture_output=True).stdout.decode("utf-8")
    counts = {}
    for row in csv.DictReader(io.StringIO(out)):
        if row["PaperSpace"] in ("1", "true", "True"):
            continue
        layer = decode(row["Layer"])
        counts[layer] = counts.get(layer, 0) + 1
    return counts


CURVED = {"ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "HATCH", "INSERT", "DIMENSION",
          "MPOLYGON", "ACAD_PROXY_ENTITY", "LEADER",
          "MESH"}
NO_BOX = {"TEXT", "MTEXT", "ATTRIB", "ATTDEF", "VIEWPORT", "3DSOLID", "BODY",
          "REGION", "XLINE", "RAY"}


def read_by_gdal(entity):
    """GDAL's DXF driver reads neither sub-division meshes nor polygon meshes, multi-polygons
    or proxy entities: their entities are left out of its counts."""
    kind = entity.dxftype()
    if kind in ("MESH", "MPOLYGON", "ACAD_PROXY_ENTITY"):
        return False
    return not (kind == "POLYLINE" and entity.dxf.flags & 16)


def measurable(entities):
    """The entities whose extents do not depend on fonts, block references and dimensions
    resolved into their pieces."""
    for entity in entities:
        kind = entity.dxftype()
        if kind in NO_BOX:
            continue
        if kind == "INSERT" and entity.mcount > 1:
            yield from measurable(entity.multi_insert())
        elif kind in ("INSERT", "DIMENSION", "ACAD_PROXY_ENTITY", "MULTILEADER"):
            try:
                yield from measurable(entity.virtual_entities())
            except Exception:
                continue
        else:
            yield entity


def reference_box(entity):
    box = bbox.extents(list(measurable([entity])))
    if not box.has_data:
        return None
    lo = list(box.extmin)
    hi = list(box.extmax)
    thickness = entity.dxf.get("thickness", 0) if entity.dxf.hasattr("thickness") else 0
    if thickness:
        extrusion = entity.dxf.get("extrusion", (0, 0, 1))
        length = math.sqrt(sum(c * c for c in extrusion))
        shift = [c / length * thickness for c in extrusion]
        lo = [min(a, a + s) for a, s in zip(lo, shift)]
        hi = [max(a, a + s) for a, s in zip(hi, shift)]
    return lo + hi


def polygon_area(points):
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(points, points[1:] + points[:1]))) / 2


def inside(point, ring):
    result = False
    for a, b in zip(ring, ring[1:] + ring[:1]):
        if (a[1] > point[1]) != (b[1] > point[1]) and \
                point[0] < (b[0] - a[0]) * (point[1] - a[1]) / (b[1] - a[1]) + a[0]:
            result = not result
    return result


def fill_reference(entity):
    """What a hatch or multi-polygon fills as ezdxf sees it: the area of a solid fill (its loops
    flattened finely, islands alternating), or the count and length of the dashes of its
    pattern by ezdxf's hatching."""
    from ezdxf import path as ezpath
    from ezdxf.render import hatching
    if entity.dxf.solid_fill:
        rings = []
        for boundary in entity.paths:
            flat = [(v.x, v.y) for v in ezpath.from_hatch_boundary_path(boundary).flattening(1e-5)]
            if len(flat) > 1 and math.isclose(flat[0][0], flat[-1][0]) and \
                    math.isclose(flat[0][1], flat[-1][1]):
                flat.pop()
            rings.append(flat)
        area = 0.0
        for ring in rings:
            depth = sum(1 for other in rings if other is not ring and inside(ring[0], other))
            area += polygon_area(ring) * (-1) ** depth
        return {"area": area}
    segments = [(a, b) for a, b in hatching.hatch_entity(entity) if not a.isclose(b)]
    return {"patternSegments": len(segments),
            "patternLength": sum((b - a).magnitude for a, b in segments)}


def exploded(entities):
    """The simple pieces of annotation entities as ezdxf draws them, block references (the
    arrowheads) followed into their blocks."""
    for entity in entities:
        if entity.dxftype() in ("INSERT", "DIMENSION", "LEADER", "MULTILEADER"):
            yield from exploded(entity.virtual_entities())
        else:
            yield entity


def piece_reference(entity):
    """The pieces of a dimension, leader or multileader by kind, and the box of its solids (its arrowheads),
    as ezdxf explodes it."""
    pieces = {}
    solids = []
    for piece in exploded([entity]):
        kind = piece.dxftype()
        pieces[kind] = pieces.get(kind, 0) + 1
        if kind == "SOLID":
            solids.append(piece)
    result = {"pieces": pieces}
    if solids:
        box = bbox.extents(solids)
        result["solidBox"] = list(box.extmin) + list(box.extmax)
    return result


def reference(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception:
        doc, _ = recover.readfile(path)
    entities = []
    for index, entity in enumerate(doc.modelspace()):
        kind = entity.dxftype()
        record = {"index": index, "type": kind, "layer": decode(entity.dxf.get("layer", "0"))}
        if kind not in NO_BOX:
            try:
                record["box"] = reference_box(entity)
            except Exception:
                record["box"] = None
        record["curved"] = kind in CURVED
        if kind in ("HATCH", "MPOLYGON"):
            record.update(fill_reference(entity))
        if kind in ("DIMENSION", "LEADER", "MULTILEADER"):
            record.update(piece_reference(entity))
        if not read_by_gdal(entity):
            record["gdal"] = False
        entities.append(record)
    return {"file": os.path.basename(path), "layers": gdal_counts(path, doc), "entities": entities}


def write_dgn():
    """A DGN v7 drawing written by GDAL (lines, line strings, shapes, a complex chain and a
    complex shape, texts with their size), and what GDAL reads back from it: per element its
    type, box and text."""
    from osgeo import ogr
    path = os.path.join(FIXTURES, "plan_v7.dgn")
    if os.path.exists(path):
        os.remove(path)
    source = ogr.GetDriverByName("DGN").CreateDataSource(path, options=["3D=YES"])
    layer = source.CreateLayer("elements")
    for wkt, style in [
            ("LINESTRING (0 0 0,10 5 1)", None),
            ("LINESTRING (0 10 0,5 12 0,8 10 2,12 15 0)", None),
            ("POLYGON ((20 0 0,30 0 0,30 6 0,20 6 0,20 0 0))", None),
            ("POINT (1 1 0)", 'LABEL(t:"Wall A",s:2.5g)'),
            ("POINT (40 20 3)", 'LABEL(t:"Door",s:0.5g)'),
            # More vertices than one element holds: written as a complex chain and a complex
            # shape, which GDAL reads back as one feature each.
            ("LINESTRING (%s)" % ",".join("%g %g 1" % (i * 0.1, math.sin(i / 10.0))
                                          for i in range(300)), None),
            ("POLYGON ((%s,60 0 0))" % ",".join(
                "%.6f %.6f 0" % (50 + 10 * math.cos(i * math.pi / 100), 10 * math.sin(i * math.pi / 100))
                for i in range(200)), None)]:
        feature = ogr.Feature(layer.GetLayerDefn())
        feature.SetGeometry(ogr.CreateGeometryFromWkt(wkt))
        if style:
            feature.SetStyleString(style)
        layer.CreateFeature(feature)
    source = None
    elements = []
    written = ogr.Open(path)
    for feature in written.GetLayer(0):
        geometry = feature.GetGeometryRef()
        lo_x, hi_x, lo_y, hi_y, lo_z, hi_z = geometry.GetEnvelope3D()
        elements.append({"type": feature.GetField("Type"), "level": feature.GetField("Level"),
                         "text": feature.GetField("Text") or "",
                         "style": feature.GetStyleString() or "",
                         "box": [lo_x, lo_y, lo_z, hi_x, hi_y, hi_z]})
    with open(os.path.join(REFERENCE, "plan_v7.json"), "w") as stream:
        json.dump({"file": "plan_v7.dgn", "elements": elements}, stream, indent=1, sort_keys=True)
        stream.write("\n")


def write_references():
    os.makedirs(REFERENCE, exist_ok=True)
    for folder in (FIXTURES, SAMPLES):
        for name in sorted(os.listdir(folder)):
            if not name.lower().endswith(".dxf"):
                continue
            data = reference(os.path.join(folder, name))
            with open(os.path.join(REFERENCE, name[:-4] + ".json"), "w") as stream:
                json.dump(data, stream, indent=1, sort_keys=True)
                stream.write("\n")


if __name__ == "__main__":
    # The same files in every run: fixed time stamps and identifiers.
    ezdxf.options.write_fixed_meta_data_for_testing = True
    if "--references-only" not in sys.argv:
        write_fixtures()
        write_dgn()
        write_fuzz_seeds()
    write_references()
