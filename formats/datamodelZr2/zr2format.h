#pragma once

#include <geometry/point3d.h>

#include <QByteArray>
#include <QDataStream>
#include <QString>

namespace datamodelZr2 {

// The section tags of a zr2 stream, in the order in which they follow each other.
enum SectionTag : qint32 {
    HeaderSection = 1,
    IdMappingSection = 2,
    MaterialSection = 3,
    ObjectSection = 4,
    ObjectDataSection = 5,
    PropertySection = 6,
    SetSection = 7,
    // Optional, after the set section, in this order (datamodelZri::readIfcSections).
    IfcTypeSection = 8,
    IfcSetSection = 9,
};

// The kind codes of the object hierarchy records.
enum ObjectKind : qint32 {
    TopLevelContainerKind = 0,
    ContainerKind = 1,
    GenericKind = 2,
    SurfaceKind = 3,
    TextKind = 5,
    LinesKind = 7,
    ProxyKind = 10,
    PointKind = 11,
    AlignmentKind = 12,
};

// The kind codes of the object data records.
enum DataKind : qint32 {
    SurfaceData = 4,
    TextData = 6,
    LinesData = 8,
    AlignmentData = 13,
    EmptyData = 14,
    ContainerData = 15,
};

// The blocks of an alignment's data record.
enum AlignmentBlock : qint32 {
    AlignmentVertexBlock = 501,
    AlignmentPolylineBlock = 507,
    AlignmentSegmentBlock = 508,
};

// The two blocks of the property section.
enum PropertyBlock : qint32 {
    PropertyTypeBlock = 601,
    PropertyValueBlock = 602,
};

// The prefix of a header text or an alignment name that holds a JSON object.
const QString& jsonMarker();
// The separator of the header texts that carry two metadata fields.
const QString& fieldSeparator();
// The prefix of a texture field that names a file instead of holding image data.
const QByteArray& textureFileMarker();

// Compact JSON of the translation offset, behind the JSON marker.
QString translationText(const geometry3D::Point& offset);
// The translation of a header text; false, and the offset left alone, when the text does not
// begin with the JSON marker or what follows is no JSON object. Missing keys read as 0.
bool parseTranslationText(const QString& text, geometry3D::Point& offset);

// The name text of an alignment record: the JSON marker and a compact object of the name,
// the total length, the version and the type.
QString alignmentNameText(const QString& name, double totalLength, int version, int type);
struct AlignmentName
{
    QString name;
    double totalLength = 0.0;
    int version = 1;
    int type = 1;
};
// Reads a name text; one without the JSON marker is the plain name.
AlignmentName parseAlignmentNameText(const QString& text);

// The two fields of a header text joined by the separator; a text without it yields only the
// first field, and the second is then left alone.
void splitHeaderText(const QString& text, QString& first, QString* second);

} // namespace datamodelZr2
