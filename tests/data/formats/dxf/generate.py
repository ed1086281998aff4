#!/usr/bin/python3
"""Writes the DXF fixtures of the drawing import tests with ezdxf, then the reference of every
fixture and sample drawing: the entities per layer of the model space as GDAL's DXF driver
counts them, and the box of every model-space entity as ezdxf's bbox module gives it.

Run from anywhere: /usr/bin/python3 tests/data/formats/dxf/generate.py
Needs the Debian packages python3-ezdxf and gdal-bin.
"""

import csv
import io
import json
import math
import os
import re
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf import bbox, recover

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
SAMPLES = os.path.join(HERE, "samples")
REFERENCE = os.path.join(HERE, "reference")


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


def write_fixtures():
    os.makedirs(FIXTURES, exist_ok=True)
    for name, make in [("entities_r2018", entities_r2018), ("units_mm", units_mm),
                       ("map_mm", map_mm), ("hidden_layers", hidden_layers),
                       ("paper_space", paper_space), ("block_twice", block_twice),
                       ("polylines_meshes", polylines_meshes),
                       ("blocks_attributes", blocks_attributes), ("xref_part", xref_part),
                       ("dimensions", dimensions)]:
        make().saveas(os.path.join(FIXTURES, name + ".dxf"))
    binary().saveas(os.path.join(FIXTURES, "binary_r2018.dxf"), fmt="bin")
    path = os.path.join(FIXTURES, "r12_nohandles.dxf")
    r12().saveas(path)
    strip_handles(path)


UNICODE = re.compile(r"\\U\+([0-9A-Fa-f]{4})")


def decode(name):
    return UNICODE.sub(lambda m: chr(int(m.group(1), 16)), name)


def gdal_counts(path, doc):
    """Model-space entities per layer as GDAL's DXF driver reads them, blocks not inlined. GDAL
    reads no binary DXF: a binary drawing is counted in its ASCII form."""
    with open(path, "rb") as stream:
        if stream.read(22) == b"AutoCAD Binary DXF\r\n\x1a\x00":
            with tempfile.TemporaryDirectory() as folder:
                ascii_path = os.path.join(folder, "ascii.dxf")
                doc.saveas(ascii_path)
                return gdal_counts(ascii_path, doc)
    dimensions = [e for e in doc.modelspace() if e.dxftype() == "DIMENSION"]
    if dimensions:
        # GDAL breaks a dimension into the pieces of its picture: the rest is counted by GDAL
        # on a copy without dimensions, the dimensions themselves one each.
        with tempfile.TemporaryDirectory() as folder:
            copy = ezdxf.readfile(path)
            for entity in [e for e in copy.modelspace() if e.dxftype() == "DIMENSION"]:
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
          "MESH"}
NO_BOX = {"TEXT", "MTEXT", "ATTRIB", "ATTDEF", "MULTILEADER", "VIEWPORT", "3DSOLID", "BODY",
          "REGION", "XLINE", "RAY"}


def read_by_gdal(entity):
    """GDAL's DXF driver reads neither sub-division meshes nor polygon meshes: their entities
    are left out of its counts."""
    kind = entity.dxftype()
    return kind != "MESH" and not (kind == "POLYLINE" and entity.dxf.flags & 16)


def measurable(entities):
    """The entities whose extents do not depend on fonts, block references and dimensions
    resolved into their pieces."""
    for entity in entities:
        kind = entity.dxftype()
        if kind in NO_BOX:
            continue
        if kind in ("INSERT", "DIMENSION"):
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
        if not read_by_gdal(entity):
            record["gdal"] = False
        entities.append(record)
    return {"file": os.path.basename(path), "layers": gdal_counts(path, doc), "entities": entities}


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
    write_references()
