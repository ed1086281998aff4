#pragma once

#include <geometry/boundingbox.h>

#include <testSupport/testsupport.h>

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace dxfTest {

// What ezdxf and GDAL say of one drawing (written by tests/data/formats/dxf/generate.py): the
// model-space entities per layer as GDAL's DXF driver counts them, and per model-space entity
// its type, layer and box as ezdxf's bbox module gives it (none for texts, whose extents
// depend on fonts).
struct ReferenceEntity
{
    QString type;
    QString layer;
    bool hasBox = false;
    bool curved = false;
    // False for the kinds that GDAL does not read, which its counts leave out.
    bool readByGdal = true;
    geometry3D::BoundingBox box;
    // Dimensions and leaders: the simple pieces ezdxf explodes them into, by kind (the blocks
    // of their arrowheads followed), and the box of their solids.
    QHash<QString, int> pieces;
    bool hasSolidBox = false;
    geometry3D::BoundingBox solidBox;
};

struct Reference
{
    QHash<QString, int> layers;
    QList<ReferenceEntity> entities;
};

inline QString fixturePath(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/dxf/fixtures/") + name);
}

inline QString samplePath(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/dxf/samples/") + name);
}

inline QStringList sampleNames()
{
    return QDir(testSupport::dataPath(QStringLiteral("formats/dxf/samples")))
        .entryList({QStringLiteral("*.dxf")}, QDir::Files, QDir::Name);
}

inline QStringList fixtureNames()
{
    return QDir(testSupport::dataPath(QStringLiteral("formats/dxf/fixtures")))
        .entryList({QStringLiteral("*.dxf")}, QDir::Files, QDir::Name);
}

// The path of a drawing by name, fixture or sample.
inline QString drawingPath(const QString& name)
{
    const QString fixture = fixturePath(name);
    return QFile::exists(fixture) ? fixture : samplePath(name);
}

inline Reference loadReference(const QString& drawingName)
{
    Reference reference;
    QString base = drawingName;
    base.chop(4);
    QFile file(testSupport::dataPath(
        QStringLiteral("formats/dxf/reference/") + base + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly))
        return reference;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject layers = root.value(QStringLiteral("layers")).toObject();
    for (auto it = layers.begin(); it != layers.end(); ++it)
        reference.layers.insert(it.key(), it.value().toInt());
    for (const QJsonValue& value : root.value(QStringLiteral("entities")).toArray()) {
        const QJsonObject object = value.toObject();
        ReferenceEntity entity;
        entity.type = object.value(QStringLiteral("type")).toString();
        entity.layer = object.value(QStringLiteral("layer")).toString();
        entity.curved = object.value(QStringLiteral("curved")).toBool();
        entity.readByGdal = object.value(QStringLiteral("gdal")).toBool(true);
        const auto readBox = [](const QJsonArray& box, geometry3D::BoundingBox& into) {
            if (box.size() != 6)
                return false;
            into = geometry3D::BoundingBox(
                geometry3D::Point(box[0].toDouble(), box[1].toDouble(), box[2].toDouble()),
                geometry3D::Point(box[3].toDouble(), box[4].toDouble(), box[5].toDouble()));
            return true;
        };
        entity.hasBox = readBox(object.value(QStringLiteral("box")).toArray(), entity.box);
        entity.hasSolidBox
            = readBox(object.value(QStringLiteral("solidBox")).toArray(), entity.solidBox);
        const QJsonObject pieces = object.value(QStringLiteral("pieces")).toObject();
        for (auto it = pieces.begin(); it != pieces.end(); ++it)
            entity.pieces.insert(it.key(), it.value().toInt());
        reference.entities.append(entity);
    }
    return reference;
}

// The scale of a box for relative comparisons: its diagonal or its largest coordinate.
inline double boxScale(const geometry3D::BoundingBox& box)
{
    const double coordinates = std::max({std::fabs(box.minX), std::fabs(box.minY),
        std::fabs(box.minZ), std::fabs(box.maxX), std::fabs(box.maxY), std::fabs(box.maxZ)});
    return std::max({box.diagonal(), coordinates, 1e-9});
}

// Every bound within the relative tolerance of the other box's.
inline bool sameBox(const geometry3D::BoundingBox& a, const geometry3D::BoundingBox& b, double tol)
{
    return geometry3D::BoundingBox::isEqual(a, b, tol * boxScale(b));
}

// The inner box within the outer one (widened by the relative tolerance) and no side of it
// further than the fraction of the outer box's diagonal inside.
inline bool boxWithin(const geometry3D::BoundingBox& inner, const geometry3D::BoundingBox& outer,
    double tol, double fraction)
{
    const double slack = tol * boxScale(outer);
    const double near = fraction * std::max(outer.diagonal(), 1e-9);
    const double in[6] = {inner.minX, inner.minY, inner.minZ, inner.maxX, inner.maxY, inner.maxZ};
    const double out[6] = {outer.minX, outer.minY, outer.minZ, outer.maxX, outer.maxY, outer.maxZ};
    for (int i = 0; i < 3; ++i) {
        if (in[i] < out[i] - slack || in[i] > out[i] + near)
            return false;
        if (in[i + 3] > out[i + 3] + slack || in[i + 3] < out[i + 3] - near)
            return false;
    }
    return true;
}

inline QString boxText(const geometry3D::BoundingBox& box)
{
    return QStringLiteral("(%1 %2 %3)-(%4 %5 %6)")
        .arg(box.minX, 0, 'g', 17)
        .arg(box.minY, 0, 'g', 17)
        .arg(box.minZ, 0, 'g', 17)
        .arg(box.maxX, 0, 'g', 17)
        .arg(box.maxY, 0, 'g', 17)
        .arg(box.maxZ, 0, 'g', 17);
}

} // namespace dxfTest
