#!/usr/bin/env python3
"""Writes tiny.e57 byte by byte after the layout of the E57 standard (ASTM E2807), apart from
the program's own code: a 48-byte header, pages of 1020 bytes each followed by the CRC-32C of
those bytes (most significant byte first), one compressed-vector binary section (32-byte header,
one data packet whose byte streams hold the bit-packed records) and the XML section."""
import struct, sys

def crc32c(data):
    crc = 0xFFFFFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0x82F63B78 if crc & 1 else crc >> 1
    return crc ^ 0xFFFFFFFF

def physical(logical):
    return logical // 1020 * 1024 + logical % 1020

def pack(values, bits):
    acc, n, out = 0, 0, bytearray()
    for v in values:
        acc |= v << n
        n += bits
        while n >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            n -= 8
    if n:
        out.append(acc & 0xFF)
    return bytes(out)

points = [(-0.5, 0.25, 1.0, 255, 0, 0), (0.0, -1.0, 0.125, 0, 128, 0), (0.75, 0.5, -0.25, 0, 0, 255)]
streams = []
for axis in range(3):  # scaled integers: minimum -1000, maximum 1000, scale 0.001: 11 bits
    streams.append(pack([round(p[axis] / 0.001) + 1000 for p in points], 11))
for channel in range(3, 6):  # integers 0..255: 8 bits
    streams.append(pack([p[channel] for p in points], 8))

packet = struct.pack('<BBHH', 1, 0, 0, len(streams)) + b''.join(struct.pack('<H', len(s)) for s in streams)
packet += b''.join(streams)
packet += b'\0' * (-len(packet) % 4)
packet = packet[:2] + struct.pack('<H', len(packet) - 1) + packet[4:]

section_start = 48
section = struct.pack('<B7xQQQ', 1, 32 + len(packet), physical(section_start + 32), 0)
body = section + packet
xml_start = section_start + len(body)
xml_start += -xml_start % 4
fields = ''.join('<cartesian%s type="ScaledInteger" minimum="-1000" maximum="1000" scale="1e-3"/>' % a for a in 'XYZ')
fields += ''.join('<color%s type="Integer" minimum="0" maximum="255"/>' % c for c in ('Red', 'Green', 'Blue'))
xml = ('<?xml version="1.0" encoding="UTF-8"?>\n'
       '<e57Root type="Structure" xmlns="http://www.astm.org/COMMIT/E57/2010-e57-v1.0">'
       '<formatName type="String"><![CDATA[ASTM E57 3D Imaging Data File]]></formatName>'
       '<data3D type="Vector" allowHeterogeneousChildren="1"><vectorChild type="Structure">'
       '<points type="CompressedVector" fileOffset="%d" recordCount="3">'
       '<prototype type="Structure">%s</prototype><codecs type="Vector" allowHeterogeneousChildren="1"/>'
       '</points></vectorChild></data3D></e57Root>\n' % (physical(section_start), fields)).encode()

logical = bytearray(48) + body
logical += b'\0' * (xml_start - len(logical)) + xml
logical += b'\0' * (-len(logical) % 1020)
pages = len(logical) // 1020
logical[0:48] = b'ASTM-E57' + struct.pack('<IIQQQQ', 1, 0, pages * 1024, physical(xml_start), len(xml), 1024)
out = bytearray()
for p in range(pages):
    payload = bytes(logical[p * 1020:(p + 1) * 1020])
    out += payload + struct.pack('>I', crc32c(payload))
open(sys.argv[1] if len(sys.argv) > 1 else 'tiny.e57', 'wb').write(out)
