// The DXF reading of the drawing layer on a generated drawing of 500,000 entities (about
// 50 MB), against ezdxf on the same file in the same run, and at an eighth, a quarter and half
// of the entities for the growth of the cost; and the whole import a user waits for (the model
// objects made from the drawing), interleaved with GDAL's DXF driver reading every feature's
// geometry through its library, with its peak memory against the file's size, on the
// generated drawing and on real drawings tiled to about 70 MB:
// the mixed one (3D faces, a block insert, hatches, multi-line texts and extended data, the
// entities of the shared sample drawings in one), and each sample drawing's own entities; and
// on 50,000 solid hatches with a hole each, on splines alone, on nested turned inserts with
// splines and bulges, and on a floor plan of rooms and doors nested three deep whose hatches,
// splines and inserts vary from one to the next.

#include "../benchmemory.h"
#include "../benchsamples.h"
#include "benchapplication.h"

#include <datamodelDWG/datadwg.h>
#include <datamodelDWG/factorybase.h>

#include <drawing/drawingdatabase.h>

#include <basic/parallel.h>

#include <benchmark/benchmark.h>

#include <gdal.h>
#include <ogr_api.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <QHash>
#include <QVector>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <vector>

namespace {

// The header, eight layers L0-L7 and the model space's block record of an R2000 drawing with
// handles, up to the opening of its entities section.
void appendDrawingStart(QByteArray& out)
{
    out += "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n";
    out += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n70\n8\n";
    for (int layer = 0; layer < 8; ++layer)
        out += QByteArray("0\nLAYER\n5\n") + QByteArray::number(16 + layer, 16)
            + "\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nL"
            + QByteArray::number(layer) + "\n70\n0\n62\n" + QByteArray::number(layer + 1)
            + "\n6\nCONTINUOUS\n";
    out += "0\nENDTAB\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n70\n1\n"
           "0\nBLOCK_RECORD\n5\n1F\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
           "2\n*Model_Space\n0\nENDTAB\n0\nENDSEC\n";
    out += "0\nSECTION\n2\nENTITIES\n";
}

// Lines, arcs, circles and points on eight layers in model space, R2000 with handles.
QByteArray generatedDrawing(int entities)
{
    QByteArray out;
    out.reserve(entities * 110 + 4096);
    appendDrawingStart(out);
    char buffer[256];
    for (int i = 0; i < entities; ++i) {
        const double x = (i % 1000) * 1.5;
        const double y = (i / 1000) * 1.5;
        const int layer = i % 8;
        const int handle = 0x100 + i;
        int length = 0;
        switch (i % 4) {
        case 0:
        case 1:
            length = std::snprintf(buffer, sizeof buffer,
                "0\nLINE\n5\n%X\n330\n1F\n100\nAcDbEntity\n8\nL%d\n100\nAcDbLine\n10\n%.4f\n20\n"
                "%.4f\n30\n0.0\n11\n%.4f\n21\n%.4f\n31\n0.0\n",
                handle, layer, x, y, x + 1.0, y + 0.5);
            break;
        case 2:
            length = std::snprintf(buffer, sizeof buffer,
                "0\nCIRCLE\n5\n%X\n330\n1F\n100\nAcDbEntity\n8\nL%d\n100\nAcDbCircle\n10\n%.4f\n"
                "20\n%.4f\n30\n0.0\n40\n0.5\n",
                handle, layer, x, y);
            break;
        default:
            length = std::snprintf(buffer, sizeof buffer,
                "0\nARC\n5\n%X\n330\n1F\n100\nAcDbEntity\n8\nL%d\n100\nAcDbCircle\n10\n%.4f\n"
                "20\n%.4f\n30\n0.0\n40\n0.7\n100\nAcDbArc\n50\n15.0\n51\n200.0\n",
                handle, layer, x, y);
            break;
        }
        out.append(buffer, length);
    }
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}

// Solid hatches with a hole: a square outline and a full circle inside it (68 points, meshed
// into 68 triangles), on eight layers in model space, R2000 with handles.
QByteArray generatedHatches(int hatches)
{
    QByteArray out;
    out.reserve(hatches * 400 + 4096);
    appendDrawingStart(out);
    char buffer[512];
    for (int i = 0; i < hatches; ++i) {
        const double x = (i % 250) * 3.0;
        const double y = (i / 250) * 3.0;
        const int length = std::snprintf(buffer, sizeof buffer,
            "0\nHATCH\n5\n%X\n330\n1F\n100\nAcDbEntity\n8\nL%d\n100\nAcDbHatch\n10\n0.0\n"
            "20\n0.0\n30\n0.0\n210\n0.0\n220\n0.0\n230\n1.0\n2\nSOLID\n70\n1\n71\n0\n"
            "91\n2\n92\n3\n72\n0\n73\n1\n93\n4\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n"
            "10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n97\n0\n92\n16\n93\n1\n72\n2\n"
            "10\n%.3f\n20\n%.3f\n40\n0.6\n50\n0.0\n51\n360.0\n73\n1\n97\n0\n75\n1\n"
            "76\n1\n98\n0\n",
            0x100 + i, i % 8, x, y, x + 2.0, y, x + 2.0, y + 2.0, x, y + 2.0, x + 1.0, y + 1.0);
        out.append(buffer, length);
    }
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}

// Splines alone, as a drawing of smooth outlines holds them: cubic splines of eight to
// nineteen control points (five to sixteen knot spans) in model space, each third rational,
// their knots uniform and clamped.
QByteArray generatedSplines(int splines)
{
    QByteArray out;
    out.reserve(splines * 720 + 4096);
    out += "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n";
    out += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n70\n1\n"
           "0\nLAYER\n5\n10\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\n0\n"
           "70\n0\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n";
    out += "0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n70\n1\n0\nBLOCK_RECORD\n5\n1F\n"
           "100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Model_Space\n"
           "0\nENDTAB\n0\nENDSEC\n";
    out += "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n5\n20\n330\n1F\n100\nAcDbEntity\n8\n0\n"
           "100\nAcDbBlockBegin\n2\n*Model_Space\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n"
           "3\n*Model_Space\n1\n\n0\nENDBLK\n5\n21\n330\n1F\n100\nAcDbEntity\n8\n0\n"
           "100\nAcDbBlockEnd\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    char buffer[256];
    quint32 handle = 0x100;
    for (int i = 0; i < splines; ++i) {
        const int count = 8 + i % 12;
        const bool rational = i % 3 == 0;
        const double x = (i % 300) * 10.0;
        const double y = (i / 300) * 10.0;
        int length = std::snprintf(buffer, sizeof buffer,
            "0\nSPLINE\n5\n%X\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbSpline\n210\n0.0\n"
            "220\n0.0\n230\n1.0\n70\n%d\n71\n3\n72\n%d\n73\n%d\n74\n0\n",
            handle++, rational ? 12 : 8, count + 4, count);
        out.append(buffer, length);
        for (int k = 0; k < count + 4; ++k) {
            const int knot = std::clamp(k - 3, 0, count - 3);
            length = std::snprintf(buffer, sizeof buffer, "40\n%d.0\n", knot);
            out.append(buffer, length);
        }
        if (rational) {
            for (int k = 0; k < count; ++k) {
                length = std::snprintf(buffer, sizeof buffer, "41\n%.2f\n", 1.0 + 0.25 * (k % 3));
                out.append(buffer, length);
            }
        }
        for (int k = 0; k < count; ++k) {
            const double angle = 0.7 * k + 0.01 * (i % 97);
            length = std::snprintf(buffer, sizeof buffer, "10\n%.4f\n20\n%.4f\n30\n0.0\n",
                x + 0.6 * k + std::cos(angle) * 2.0, y + std::sin(angle) * (1.5 + 0.1 * (k % 4)));
            out.append(buffer, length);
        }
    }
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}

// Nested turned inserts, splines and bulged polylines: a block of a line, a spline and a bulged
// polyline placed four times, turned and scaled, in a second block, which model space places
// `inserts` times turned; beside them as many splines and bulged polylines of model space.
QByteArray generatedInserts(int inserts)
{
    QByteArray out;
    out.reserve(inserts * 900 + 8192);
    out += "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n";
    out += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n70\n2\n"
           "0\nLAYER\n5\n10\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\n0\n"
           "70\n0\n62\n7\n6\nCONTINUOUS\n"
           "0\nLAYER\n5\n11\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nL0\n"
           "70\n0\n62\n3\n6\nCONTINUOUS\n0\nENDTAB\n";
    out += "0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n70\n3\n";
    const char* const records[][2] = {{"1F", "*Model_Space"}, {"20", "LEAF"}, {"21", "BRANCH"}};
    for (const auto& record : records)
        out += QByteArray("0\nBLOCK_RECORD\n5\n") + record[0]
            + "\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n" + record[1] + "\n";
    out += "0\nENDTAB\n0\nENDSEC\n";
    char buffer[1024];
    quint32 handle = 0x100;
    const auto spline = [&](const char* owner, double x, double y) {
        const int length = std::snprintf(buffer, sizeof buffer,
            "0\nSPLINE\n5\n%X\n330\n%s\n100\nAcDbEntity\n8\nL0\n100\nAcDbSpline\n210\n0.0\n"
            "220\n0.0\n230\n1.0\n70\n8\n71\n3\n72\n8\n73\n4\n74\n0\n40\n0.0\n40\n0.0\n"
            "40\n0.0\n40\n0.0\n40\n1.0\n40\n1.0\n40\n1.0\n40\n1.0\n10\n%.3f\n20\n%.3f\n30\n0.0\n"
            "10\n%.3f\n20\n%.3f\n30\n0.0\n10\n%.3f\n20\n%.3f\n30\n0.0\n10\n%.3f\n20\n%.3f\n"
            "30\n0.0\n",
            handle++, owner, x, y, x + 0.4, y + 0.9, x + 0.9, y - 0.3, x + 1.3, y + 0.5);
        out.append(buffer, length);
    };
    const auto polyline = [&](const char* owner, double x, double y) {
        const int length = std::snprintf(buffer, sizeof buffer,
            "0\nLWPOLYLINE\n5\n%X\n330\n%s\n100\nAcDbEntity\n8\nL0\n100\nAcDbPolyline\n90\n4\n"
            "70\n1\n10\n%.3f\n20\n%.3f\n42\n0.4\n10\n%.3f\n20\n%.3f\n10\n%.3f\n20\n%.3f\n"
            "42\n-0.3\n10\n%.3f\n20\n%.3f\n",
            handle++, owner, x, y, x + 1.0, y, x + 1.0, y + 0.6, x, y + 0.6);
        out.append(buffer, length);
    };
    const auto insert = [&](const char* owner, const char* block, double x, double y,
                            double scale, double angle) {
        const int length = std::snprintf(buffer, sizeof buffer,
            "0\nINSERT\n5\n%X\n330\n%s\n100\nAcDbEntity\n8\nL0\n100\nAcDbBlockReference\n"
            "2\n%s\n10\n%.3f\n20\n%.3f\n30\n0.0\n41\n%.3f\n42\n%.3f\n43\n1.0\n50\n%.3f\n",
            handle++, owner, block, x, y, scale, scale, angle);
        out.append(buffer, length);
    };
    const auto block = [&](const char* record, const char* name, const auto& entities) {
        int length = std::snprintf(buffer, sizeof buffer,
            "0\nBLOCK\n5\n%X\n330\n%s\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\n%s\n"
            "70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n3\n%s\n1\n\n",
            handle++, record, name, name);
        out.append(buffer, length);
        entities();
        length = std::snprintf(buffer, sizeof buffer,
            "0\nENDBLK\n5\n%X\n330\n%s\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n",
            handle++, record);
        out.append(buffer, length);
    };
    out += "0\nSECTION\n2\nBLOCKS\n";
    block("1F", "*Model_Space", [] {});
    block("20", "LEAF", [&] {
        const int length = std::snprintf(buffer, sizeof buffer,
            "0\nLINE\n5\n%X\n330\n20\n100\nAcDbEntity\n8\nL0\n100\nAcDbLine\n10\n0.0\n"
            "20\n0.0\n30\n0.0\n11\n1.0\n21\n0.2\n31\n0.0\n",
            handle++);
        out.append(buffer, length);
        spline("20", 0.0, 0.3);
        polyline("20", 0.0, -0.8);
    });
    block("21", "BRANCH", [&] {
        for (int k = 0; k < 4; ++k)
            insert("21", "LEAF", 1.5 * k, 0.3 * k, 0.5 + 0.25 * k, 22.5 * k);
    });
    out += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < inserts; ++i) {
        const double x = (i % 200) * 8.0;
        const double y = (i / 200) * 8.0;
        insert("1F", "BRANCH", x, y, 1.0, double(i % 360));
        spline("1F", x + 2.0, y + 4.0);
        polyline("1F", x + 4.0, y + 5.0);
    }
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}

// A floor plan of rooms: a door block (two splines of several spans, one rational, a bulged
// polyline and a solid hatch of a bulged outline with a round hole) placed turned and scaled
// in a room block, the room placed in a floor block, each three times or twice; model space
// places floors, rooms and doors turned by odd angles, with hatches of one or two holes
// (a circle; lines closed by an arc), splines, bulged polylines, texts, multi-line texts and
// 3D faces between them, `units` groups of them on four layers. The numbers come from a fixed
// sequence, so that every run writes the same drawing.
QByteArray generatedPlan(int units)
{
    QByteArray out;
    out.reserve(units * 700 + 8192);
    quint64 state = 7;
    const auto uniform = [&state](double low, double high) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return low + (high - low) * double(state >> 11) / double(1ULL << 53);
    };
    out += "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n";
    out += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n70\n5\n"
           "0\nLAYER\n5\n10\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\n0\n"
           "70\n0\n62\n7\n6\nCONTINUOUS\n";
    for (int layer = 0; layer < 4; ++layer)
        out += QByteArray("0\nLAYER\n5\n") + QByteArray::number(0x11 + layer, 16)
            + "\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nA"
            + QByteArray::number(layer) + "\n70\n0\n62\n" + QByteArray::number(layer + 1)
            + "\n6\nCONTINUOUS\n";
    out += "0\nENDTAB\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n70\n4\n";
    const char* const records[][2]
        = {{"1F", "*Model_Space"}, {"30", "DOOR"}, {"31", "ROOM"}, {"32", "FLOOR"}};
    for (const auto& record : records)
        out += QByteArray("0\nBLOCK_RECORD\n5\n") + record[0]
            + "\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n" + record[1] + "\n";
    out += "0\nENDTAB\n0\nENDSEC\n";
    quint32 handle = 0x200;
    char buffer[1024];
    const auto put = [&](const char* format, auto... values) {
        const int length = std::snprintf(buffer, sizeof buffer, format, values...);
        out.append(buffer, length);
    };
    const auto entity
        = [&](const char* type, const char* owner, const char* layer, const char* className) {
              put("0\n%s\n5\n%X\n330\n%s\n100\nAcDbEntity\n8\n%s\n100\n%s\n", type, ++handle, owner,
                  layer, className);
          };
    const auto spline
        = [&](const char* owner, double x, double y, const char* layer, bool rational) {
              const int count = 5 + int(uniform(0, 6));
              entity("SPLINE", owner, layer, "AcDbSpline");
              put("210\n0.0\n220\n0.0\n230\n1.0\n70\n%d\n71\n3\n72\n%d\n73\n%d\n74\n0\n",
                  rational ? 12 : 8, count + 4, count);
              for (int k = 0; k < count + 4; ++k)
                  put("40\n%d.0\n", std::clamp(k - 3, 0, count - 3));
              for (int k = 0; k < count; ++k) {
                  put("10\n%.4f\n20\n%.4f\n30\n0.0\n", x + 0.4 * k + uniform(-0.1, 0.1),
                      y + uniform(-0.6, 0.6));
                  if (rational)
                      put("41\n%.4f\n", uniform(0.5, 2.0));
              }
          };
    const auto polyline = [&](const char* owner, double x, double y, const char* layer) {
        const int count = 4 + int(uniform(0, 5));
        entity("LWPOLYLINE", owner, layer, "AcDbPolyline");
        put("90\n%d\n70\n%d\n", count, int(uniform(0, 2)));
        for (int k = 0; k < count; ++k) {
            const double a = 2.0 * M_PI * k / count;
            put("10\n%.4f\n20\n%.4f\n", x + std::cos(a), y + 0.7 * std::sin(a));
            if (uniform(0, 1) < 0.5)
                put("42\n%.4f\n", uniform(-0.8, 0.8));
        }
    };
    const auto hatch = [&](const char* owner, double x, double y, const char* layer) {
        const int holes = uniform(0, 1) < 0.5 ? 1 : 2;
        entity("HATCH", owner, layer, "AcDbHatch");
        put("10\n0.0\n20\n0.0\n30\n0.0\n210\n0.0\n220\n0.0\n230\n1.0\n2\nSOLID\n70\n1\n71\n0\n"
            "91\n%d\n92\n3\n72\n1\n73\n1\n93\n6\n",
            1 + holes);
        for (int k = 0; k < 6; ++k)
            put("10\n%.4f\n20\n%.4f\n42\n%s\n", x + 3.0 * std::cos(M_PI * k / 3.0),
                y + 3.0 * std::sin(M_PI * k / 3.0), k % 2 ? "0.15" : "0.0");
        put("97\n0\n92\n16\n93\n1\n72\n2\n10\n%.4f\n20\n%.4f\n40\n%.4f\n50\n0.0\n51\n360.0\n"
            "73\n1\n97\n0\n",
            x - 1.0, y, uniform(0.5, 0.8));
        if (holes == 2) {
            const double cx = x + 1.0;
            const double cy = y + 0.2;
            put("92\n16\n93\n3\n72\n1\n10\n%.4f\n20\n%.4f\n11\n%.4f\n21\n%.4f\n"
                "72\n1\n10\n%.4f\n20\n%.4f\n11\n%.4f\n21\n%.4f\n"
                "72\n2\n10\n%.4f\n20\n%.4f\n40\n%.6f\n50\n%.6f\n51\n%.6f\n73\n1\n97\n0\n",
                cx, cy, cx + 1.0, cy, cx + 1.0, cy, cx + 0.5, cy + 0.8, cx + 0.25, cy + 0.4,
                std::hypot(0.25, 0.4), std::atan2(0.4, 0.25) * 180.0 / M_PI,
                360.0 + std::atan2(-0.4, -0.25) * 180.0 / M_PI);
        }
        put("75\n1\n76\n1\n98\n0\n");
    };
    const auto insert = [&](const char* owner, const char* block, double x, double y, double sx,
                            double sy, double angle, const char* layer) {
        entity("INSERT", owner, layer, "AcDbBlockReference");
        put("2\n%s\n10\n%.4f\n20\n%.4f\n30\n0.0\n41\n%.4f\n42\n%.4f\n43\n1.0\n50\n%.4f\n", block, x,
            y, sx, sy, angle);
    };
    const auto text = [&](const char* owner, double x, double y, const char* layer, int number) {
        entity("TEXT", owner, layer, "AcDbText");
        put("10\n%.4f\n20\n%.4f\n30\n0.0\n40\n0.25\n1\nRoom %d\n50\n%.4f\n100\nAcDbText\n", x, y,
            number, uniform(0, 90));
    };
    const auto block = [&](const char* record, const char* name, const auto& entities) {
        put("0\nBLOCK\n5\n%X\n330\n%s\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\n%s\n70\n0\n"
            "10\n0.0\n20\n0.0\n30\n0.0\n3\n%s\n1\n\n",
            ++handle, record, name, name);
        entities();
        put("0\nENDBLK\n5\n%X\n330\n%s\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n", ++handle,
            record);
    };
    out += "0\nSECTION\n2\nBLOCKS\n";
    block("1F", "*Model_Space", [] {});
    block("30", "DOOR", [&] {
        spline("30", 0.0, 0.0, "0", false);
        spline("30", 0.0, 1.0, "0", true);
        polyline("30", 0.5, -0.5, "0");
        hatch("30", 0.0, 3.0, "0");
    });
    block("31", "ROOM", [&] {
        for (int k = 0; k < 3; ++k)
            insert("31", "DOOR", 2.0 * k, 0.5 * k, 0.7 + 0.2 * k, 0.9, 17.0 * k + 5.0, "0");
        polyline("31", 0.0, -2.0, "0");
        text("31", 0.0, -3.0, "0", 0);
    });
    block("32", "FLOOR", [&] {
        for (int k = 0; k < 2; ++k)
            insert("32", "ROOM", 8.0 * k, 3.0 * k, 1.0, 1.0 + 0.3 * k, 33.0 * k + 11.0, "0");
        spline("32", -2.0, -2.0, "0", false);
    });
    out += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < units; ++i) {
        const double x = (i % 150) * 12.0;
        const double y = (i / 150) * 12.0;
        const QByteArray layer = "A" + QByteArray::number(i % 4);
        const char* const on = layer.constData();
        switch (i % 6) {
        case 0:
            insert("1F", "FLOOR", x, y, 0.5, 0.5, (i % 360) + 0.5, on);
            break;
        case 1:
            hatch("1F", x, y, on);
            hatch("1F", x + 6.0, y, on);
            break;
        case 2:
            spline("1F", x, y, on, i % 12 == 2);
            spline("1F", x, y + 3.0, on, false);
            polyline("1F", x + 5.0, y + 5.0, on);
            break;
        case 3:
            insert("1F", "ROOM", x, y, 1.0, 1.0, double((7 * i) % 360), on);
            text("1F", x, y - 1.0, on, i);
            break;
        case 4:
            entity("MTEXT", "1F", on, "AcDbMText");
            put("10\n%.4f\n20\n%.4f\n30\n0.0\n40\n0.2\n41\n4.0\n71\n1\n1\nArea %d\\Pline two\n", x,
                y, i);
            entity("3DFACE", "1F", on, "AcDbFace");
            put("10\n%.4f\n20\n%.4f\n30\n0.0\n11\n%.4f\n21\n%.4f\n31\n0.5\n12\n%.4f\n22\n%.4f\n"
                "32\n1.0\n13\n%.4f\n23\n%.4f\n33\n0.2\n",
                x + 2.0, y + 2.0, x + 3.0, y + 2.0, x + 3.0, y + 3.0, x + 2.0, y + 3.0);
            break;
        default:
            insert("1F", "DOOR", x, y, 1.2, 0.8, double((13 * i) % 360), on);
            hatch("1F", x + 5.0, y + 5.0, on);
            break;
        }
    }
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}

// The generated drawings, by entity count, written once into a folder of the run.
const QString& drawingFile(int entities)
{
    static QTemporaryDir folder;
    static std::map<int, QString> files;
    auto found = files.find(entities);
    if (found != files.end())
        return found->second;
    const QString path = folder.filePath(QStringLiteral("generated-%1.dxf").arg(entities));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(generatedDrawing(entities)) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    file.close();
    return files.emplace(entities, path).first->second;
}

// A sample drawing of the shared samples as DXF group pairs; empty when the file is not found.
struct Group
{
    int code = 0;
    QByteArray value;
};
using Groups = QVector<Group>;

Groups sampleGroups(const QString& name, bool latin1)
{
    QFile file(benchSamples::samplePath(QStringLiteral("dxf/") + name));
    Groups groups;
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        QByteArray value = lines[i + 1];
        if (value.endsWith('\r'))
            value.chop(1);
        // The merged drawing is UTF-8, as the newer drawings are.
        if (latin1)
            value = QString::fromLatin1(value).toUtf8();
        groups.append(Group {lines[i].trimmed().toInt(), value});
    }
    return groups;
}

// The range [first, last) of a section's groups after its name; both 0 when it has none.
std::pair<int, int> sectionBody(const Groups& groups, const char* name)
{
    for (int i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i].code == 0 && groups[i].value == "SECTION" && groups[i + 1].value == name) {
            int end = i + 2;
            while (end < groups.size() && !(groups[end].code == 0 && groups[end].value == "ENDSEC"))
                ++end;
            return {i + 2, end};
        }
    }
    return {0, 0};
}

bool isHandleCode(int code)
{
    return code == 5 || code == 105 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399)
        || code == 480 || code == 481 || code == 1005;
}

// Writes the groups [first, last) with fresh handles for the objects they define and for what
// they refer to: `fixed` where it names the reference, the reference itself when `keepOthers`
// (the drawing's own objects), else a fresh handle of its own.
void appendCopy(QByteArray& out, const Groups& groups, int first, int last,
    const QHash<QByteArray, QByteArray>& fixed, bool keepOthers, quint64& next)
{
    QHash<QByteArray, QByteArray> fresh;
    for (int i = first; i < last; ++i) {
        if (groups[i].code == 5)
            fresh.insert(groups[i].value.trimmed(), QByteArray::number(next++, 16).toUpper());
    }
    for (int i = first; i < last; ++i) {
        const Group& group = groups[i];
        QByteArray value = group.value;
        const QByteArray handle = value.trimmed();
        if (isHandleCode(group.code) && handle != "0") {
            if (fresh.contains(handle))
                value = fresh.value(handle);
            else if (fixed.contains(handle))
                value = fixed.value(handle);
            else if (!keepOthers)
                value = fresh[handle] = QByteArray::number(next++, 16).toUpper();
        }
        out += QByteArray::number(group.code) + '\n' + value + '\n';
    }
}

// The block records of a drawing by their names in upper case.
QHash<QByteArray, QByteArray> recordHandles(const Groups& groups)
{
    QHash<QByteArray, QByteArray> handles;
    const auto tables = sectionBody(groups, "TABLES");
    for (int i = tables.first; i < tables.second; ++i) {
        if (groups[i].code != 0 || groups[i].value != "BLOCK_RECORD")
            continue;
        QByteArray handle;
        QByteArray name;
        for (int j = i + 1; j < tables.second && groups[j].code != 0; ++j) {
            if (groups[j].code == 5)
                handle = groups[j].value.trimmed();
            else if (groups[j].code == 2)
                name = groups[j].value.trimmed().toUpper();
        }
        handles.insert(name, handle);
    }
    return handles;
}

// Where the table of that name ends (its "0 ENDTAB"), and its handle.
int tableEnd(const Groups& groups, const char* name, QByteArray& handle)
{
    const auto tables = sectionBody(groups, "TABLES");
    for (int i = tables.first; i + 1 < tables.second; ++i) {
        if (groups[i].code == 0 && groups[i].value == "TABLE" && groups[i + 1].value == name) {
            for (int j = i + 2; j < tables.second; ++j) {
                if (groups[j].code == 5 && handle.isEmpty())
                    handle = groups[j].value.trimmed();
                if (groups[j].code == 0 && groups[j].value == "ENDTAB")
                    return j;
            }
        }
    }
    return -1;
}

// A drawing of real entities about `bytes` long: the base drawing whole, its entity section
// repeated, and the entity sections of the other drawings after each copy of the base's, each
// copy with handles of its own. The other drawings' layers join the layer table and their
// blocks (other than the spaces) the blocks, as a drawing editor pasting them would add them;
// their entities belong to the base's spaces of their names.
QByteArray tiledRealDrawing(const QString& baseName, const QStringList& otherNames, qint64 bytes)
{
    const Groups base = sampleGroups(baseName, false);
    const auto baseEntities = sectionBody(base, "ENTITIES");
    if (base.isEmpty() || baseEntities.first == 0)
        return {};
    QByteArray layerHandle;
    QByteArray recordHandle;
    const int layersEnd = tableEnd(base, "LAYER", layerHandle);
    const int recordsEnd = tableEnd(base, "BLOCK_RECORD", recordHandle);
    const auto baseBlocks = sectionBody(base, "BLOCKS");
    const QHash<QByteArray, QByteArray> baseRecords = recordHandles(base);
    quint64 next = 0x100000;

    QSet<QByteArray> layerNames;
    for (int i = 0; i + 1 < base.size(); ++i) {
        if (base[i].code == 0 && base[i].value == "LAYER" && base[i + 1].code == 5) {
            for (int j = i + 1; j < base.size() && base[j].code != 0; ++j) {
                if (base[j].code == 2)
                    layerNames.insert(base[j].value.toUpper());
            }
        }
    }
    struct Other
    {
        Groups groups;
        std::pair<int, int> entities;
        QHash<QByteArray, QByteArray> fixed;
    };
    std::vector<Other> others;
    QByteArray addedLayers;
    QByteArray addedRecords;
    QByteArray addedBlocks;
    for (const QString& name : otherNames) {
        Other other;
        other.groups = sampleGroups(name, name.contains(QLatin1String("R12")));
        other.entities = sectionBody(other.groups, "ENTITIES");
        if (other.entities.first == 0)
            continue;
        const Groups& groups = other.groups;
        // The spaces are the base's.
        const QHash<QByteArray, QByteArray> records = recordHandles(groups);
        for (auto record = records.begin(); record != records.end(); ++record) {
            if (record.key().startsWith("*MODEL_SPACE") || record.key().startsWith("*PAPER_SPACE"))
                other.fixed.insert(record.value(), baseRecords.value(record.key()));
        }
        // The layers its entities are drawn on.
        for (int i = other.entities.first; i < other.entities.second; ++i) {
            const QByteArray layer = groups[i].value.trimmed();
            if (groups[i].code != 8 || layerNames.contains(layer.toUpper()))
                continue;
            layerNames.insert(layer.toUpper());
            addedLayers += "0\nLAYER\n5\n" + QByteArray::number(next++, 16).toUpper() + "\n330\n"
                + layerHandle + "\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\n"
                + layer + "\n70\n0\n62\n7\n6\nContinuous\n";
        }
        // Its blocks, each with a record of the base's block table.
        const auto blocks = sectionBody(groups, "BLOCKS");
        for (int i = blocks.first; i < blocks.second; ++i) {
            if (groups[i].code != 0 || groups[i].value != "BLOCK")
                continue;
            int end = i + 1;
            while (end < blocks.second && !(groups[end].code == 0 && groups[end].value == "ENDBLK"))
                ++end;
            while (end + 1 < blocks.second && groups[end + 1].code != 0)
                ++end;
            QByteArray name;
            QByteArray record;
            for (int j = i + 1; j < end && groups[j].code != 0; ++j) {
                if (groups[j].code == 2)
                    name = groups[j].value.trimmed();
                else if (groups[j].code == 330)
                    record = groups[j].value.trimmed();
            }
            if (name.startsWith('*')
                && (name.toUpper().startsWith("*MODEL_SPACE")
                    || name.toUpper().startsWith("*PAPER_SPACE")))
                continue;
            if (name.startsWith('$'))
                continue;
            const QByteArray handle = QByteArray::number(next++, 16).toUpper();
            addedRecords += "0\nBLOCK_RECORD\n5\n" + handle + "\n330\n" + recordHandle
                + "\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n" + name + '\n';
            QHash<QByteArray, QByteArray> fixed = other.fixed;
            if (!record.isEmpty())
                fixed.insert(record, handle);
            QByteArray block;
            appendCopy(block, groups, i, end + 1, fixed, false, next);
            // A block without its record's handle (R12) is given it.
            if (record.isEmpty())
                block.replace("0\nBLOCK\n", "0\nBLOCK\n330\n" + handle + '\n');
            addedBlocks += block;
            i = end;
        }
        others.push_back(std::move(other));
    }

    QByteArray entities;
    entities.reserve(int(std::min<qint64>(bytes + (1 << 20), 1 << 30)));
    const QHash<QByteArray, QByteArray> none;
    while (entities.size() < bytes) {
        appendCopy(entities, base, baseEntities.first, baseEntities.second, none, true, next);
        for (const Other& other : others)
            appendCopy(entities, other.groups, other.entities.first, other.entities.second,
                other.fixed, false, next);
    }
    QByteArray out;
    out.reserve(entities.size() + base.size() * 16);
    const auto write = [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            QByteArray value = base[i].value;
            if (i > 0 && base[i - 1].code == 9 && base[i - 1].value == "$HANDSEED")
                value = QByteArray::number(next, 16).toUpper();
            out += QByteArray::number(base[i].code) + '\n' + value + '\n';
        }
    };
    write(0, layersEnd);
    out += addedLayers;
    write(layersEnd, recordsEnd);
    out += addedRecords;
    write(recordsEnd, baseBlocks.second);
    out += addedBlocks;
    write(baseBlocks.second, baseEntities.first);
    out += entities;
    write(baseEntities.second, base.size());
    return out;
}

// The real drawings, by name, written once into the folder of the run.
const QString& realDrawingFile(const QString& name)
{
    static QTemporaryDir folder;
    static std::map<QString, QString> files;
    auto found = files.find(name);
    if (found != files.end())
        return found->second;
    const qint64 size = 70 * 1000 * 1000;
    QByteArray data;
    if (name == QLatin1String("hatches")) {
        data = generatedHatches(50000);
    } else if (name == QLatin1String("splines")) {
        data = generatedSplines(85000);
    } else if (name == QLatin1String("inserts")) {
        data = generatedInserts(40000);
    } else if (name == QLatin1String("plan")) {
        data = generatedPlan(30000);
    } else if (name == QLatin1String("sampleInserts")) {
        // Written by the script beside this file from the shared sample's blocks, a drawing this
        // benchmark was not tuned on: about 29,000 references at site coordinates, within the
        // expansion budget.
        const QString path = folder.filePath(name + QStringLiteral(".dxf"));
        QProcess script;
        script.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(VELMAR_SOURCE_DIR "/bench/formats/insert_drawing.py"),
                benchSamples::samplePath(QStringLiteral("dxf/ASCII_R12_blockinsert.dxf")), path,
                QStringLiteral("4")});
        if (!script.waitForFinished(-1) || script.exitCode() != 0)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return files.emplace(name, path).first->second;
    } else if (name == QLatin1String("mixed")) {
        data = tiledRealDrawing(QStringLiteral("3dface_R2018.dxf"),
            {QStringLiteral("hatches_2_R2018.dxf"), QStringLiteral("mtext_columns_R2000.dxf"),
                QStringLiteral("qcad_extendeddata_R2013.dxf"),
                QStringLiteral("ASCII_R12_blockinsert.dxf")},
            size);
    } else {
        data = tiledRealDrawing(name + QStringLiteral(".dxf"), {}, size);
    }
    const QString path = folder.filePath(name + QStringLiteral(".dxf"));
    QFile file(path);
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    file.close();
    return files.emplace(name, path).first->second;
}

// The real drawings, and beside them 50,000 solid hatches with holes, 85,000 splines alone,
// 40,000 nested turned inserts with as many splines and bulged polylines, the floor plan of
// 30,000 groups, and the shared sample's blocks placed 29,000 times by insert_drawing.py.
const char* const realDrawings[]
    = {"hatches", "splines", "inserts", "plan", "mixed", "3dface_R2018", "hatches_2_R2018",
        "mtext_columns_R2000", "qcad_extendeddata_R2013", "sampleInserts"};

void readWithDrawingLayer(benchmark::State& state)
{
    const QString& path = drawingFile(int(state.range(0)));
    size_t entities = 0;
    for (auto _ : state) {
        std::unique_ptr<drawing::Database> database;
        const drawing::Error error = drawing::readDrawing(path, database);
        if (!error.isOk()) {
            state.SkipWithError(qPrintable(error.description));
            return;
        }
        entities = database->blocks.front().entities.size();
        benchmark::DoNotOptimize(entities);
    }
    state.counters["entities"] = double(entities);
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
    state.SetComplexityN(state.range(0));
}

// The whole import of the drawing, with its peak memory against the file's size; `grouped`
// has the lines, arcs and polylines of a layer grouped into one object each (the default).
void importDrawing(benchmark::State& state, const QString& path, bool grouped)
{
    formatsBench::application();
    // What earlier benchmarks freed goes back to the system first: the import could take it
    // again without raising the peak.
    malloc_trim(0);
    const qint64 before = benchMemory::statusValue("VmRSS:");
    benchMemory::resetPeakMemory();
    int status = 0;
    qint64 model = 0;
    for (auto _ : state) {
        datamodelDWG::FactoryBase factory;
        factory.options.groupObjects = grouped;
        datamodelDWG::DataDWG reader;
        reader.importFile(&factory, path, status, nullptr);
        // The import ends with the model made; its deletion is not part of it.
        state.PauseTiming();
        malloc_trim(0);
        model = benchMemory::statusValue("VmRSS:") - before;
        factory.deleteModel();
        state.ResumeTiming();
        if (status != 1) {
            state.SkipWithError("the import failed");
            return;
        }
    }
    const double file = double(QFile(path).size());
    const double peak = double(benchMemory::statusValue("VmHWM:") - before);
    state.counters["MB"] = file / 1e6;
    state.counters["peakMB"] = peak / 1e6;
    state.counters["peakPerFile"] = peak / file;
    // What the model made holds, for the part of the peak that is the result itself.
    state.counters["modelMB"] = double(model) / 1e6;
}

void importWholeDrawing(benchmark::State& state)
{
    importDrawing(state, drawingFile(int(state.range(0))), state.range(1) != 0);
}

// The real drawings tiled, by their index in realDrawings.
void importRealDrawing(benchmark::State& state)
{
    const QString name = QString::fromLatin1(realDrawings[state.range(0)]);
    state.SetLabel(qPrintable(name));
    importDrawing(state, realDrawingFile(name), state.range(1) != 0);
}

// One run of an outside reader on the file; skipped when the program is not there.
void runOutside(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    for (auto _ : state) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError(qPrintable(program + QStringLiteral(" failed: ")
                + QString::fromLocal8Bit(process.readAllStandardError())));
            return;
        }
    }
}

double secondsSince(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// GDAL's DXF driver through its library, in this process: every feature of every layer with
// its geometry (blocks inlined, as the driver does by default), each geometry's extent taken
// so that none is left unread. The features read, or -1 when GDAL cannot open the file.
qint64 readWithGdalLibrary(const QString& path)
{
    static const bool registered = [] {
        GDALAllRegister();
        return true;
    }();
    (void)registered;
    GDALDatasetH source = GDALOpenEx(
        QFile::encodeName(path).constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr,
        nullptr);
    if (!source)
        return -1;
    qint64 features = 0;
    OGREnvelope3D extent;
    for (int layerIndex = 0; layerIndex < GDALDatasetGetLayerCount(source); ++layerIndex) {
        OGRLayerH layer = GDALDatasetGetLayer(source, layerIndex);
        OGR_L_ResetReading(layer);
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
            if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature))
                OGR_G_GetEnvelope3D(geometry, &extent);
            ++features;
            OGR_F_Destroy(feature);
        }
    }
    benchmark::DoNotOptimize(extent);
    GDALClose(source);
    return features;
}

// The whole import (objects grouped by layer, the default) and GDAL's library reading every
// geometry, interleaved in three rounds on the same file; the medians, their ratio and the
// import's largest peak memory against the file's size.
void importBesideGdal(benchmark::State& state, const QString& path)
{
    formatsBench::application();
    const double file = double(QFile(path).size());
    for (auto _ : state) {
        std::vector<double> own;
        std::vector<double> gdal;
        std::vector<double> peaks;
        qint64 features = 0;
        for (int round = 0; round < 3; ++round) {
            // What the round before freed goes back to the system, from every thread's heap:
            // the import would take it again without raising the peak.
            basic::releaseHelperMemory();
            malloc_trim(0);
            const qint64 before = benchMemory::statusValue("VmRSS:");
            benchMemory::resetPeakMemory();
            int status = 0;
            auto start = std::chrono::steady_clock::now();
            {
                datamodelDWG::FactoryBase factory;
                datamodelDWG::DataDWG reader;
                reader.importFile(&factory, path, status, nullptr);
                own.push_back(secondsSince(start));
                peaks.push_back(double(benchMemory::statusValue("VmHWM:") - before));
                factory.deleteModel();
            }
            if (status != 1) {
                state.SkipWithError("the import failed");
                return;
            }
            malloc_trim(0);
            start = std::chrono::steady_clock::now();
            features = readWithGdalLibrary(path);
            gdal.push_back(secondsSince(start));
            if (features < 0) {
                state.SkipWithError("GDAL could not read the file");
                return;
            }
        }
        state.SetIterationTime(median(own));
        state.counters["ms"] = median(own) * 1e3;
        state.counters["gdalMs"] = median(gdal) * 1e3;
        state.counters["ratio"] = median(own) / median(gdal);
        state.counters["gdalFeatures"] = double(features);
        state.counters["MB"] = file / 1e6;
        // The largest: the allocator may keep what a round freed and hand it to the next
        // round without the system seeing it, which lowers the later rounds' peaks.
        state.counters["peakPerFile"] = *std::max_element(peaks.begin(), peaks.end()) / file;
    }
}

void importRealBesideGdal(benchmark::State& state)
{
    const QString name = QString::fromLatin1(realDrawings[state.range(0)]);
    state.SetLabel(qPrintable(name));
    importBesideGdal(state, realDrawingFile(name));
}

void importGeneratedBesideGdal(benchmark::State& state)
{
    importBesideGdal(state, drawingFile(int(state.range(0))));
}

void readWithEzdxf(benchmark::State& state)
{
    const QString& path = drawingFile(int(state.range(0)));
    runOutside(state, QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
            QStringLiteral("import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); "
                           "print(len(d.modelspace()))"),
            path});
}

} // namespace

BENCHMARK(readWithDrawingLayer)
    ->Arg(62500)
    ->Arg(125000)
    ->Arg(250000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(importWholeDrawing)
    ->Args({500000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(importRealDrawing)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(importRealBesideGdal)
    ->DenseRange(0, 9)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(importGeneratedBesideGdal)
    ->Arg(500000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(readWithEzdxf)->Arg(500000)->Iterations(1)->Unit(benchmark::kMillisecond);
