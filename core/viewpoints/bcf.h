#pragma once

#include <geometry/point3d.h>

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace basic {
struct XmlKeyCounter;
}
namespace domainGeometry {
class LocationData;
}

// BCF topic archives as the viewpoint list writes and reads them.
//
// An archive (".bcf" for BCF 2.1, ".bcfzip" for 1.0 and 2.0) holds "bcf.version" (2.x only) and
// one folder per topic, named by the topic GUID (the viewpoint's identifier), with
// "markup.bcf", "viewpoint.bcfv", "snapshot.png" and the program's own "extension.velmar.xml"
// (the exact viewpoint: camera, clip options, redlining, measure items) and, for 1.0,
// "visibleObjects.velmar.xml" (the visible elements, which 1.0 visualisations do not carry).
// Points in BCF files are model coordinates plus (global - model reference point) of the
// project's location; directions are not shifted.
//
// The BCF version code is an int: 10 for 1.0, 20 for 2.0, 21 for 2.1.
namespace velmarCore {

// File names of a topic folder.
extern const QString bcfMarkupFileName;
extern const QString bcfViewpointFileName;
extern const QString bcfSnapshotFileName;
extern const QString bcfExtensionFileName;
extern const QString bcfVisibleObjectsFileName;
// The key separator of the keyed maps the files are built from.
extern const QString bcfKeySeparator;

// The 22-character IFC GlobalId of an element identifier: the part after "::" when it is one
// already or a GUID text (in IFC mode from its first 22, 38, 36 or 32 characters), else with
// derive the derived GlobalId of the whole identifier, else empty.
QString toBcfIfcGuid(const QString& id, bool ifcMode, bool derive);
// A GlobalId made from the SHA-1 of the identifier, ending in "zrbcf".
QString derivedBcfIfcGuid(const QString& id);
// One "Component" per identifier, in the given order: "IfcGuid", with visibilityMode 1 or 0
// "Visible" "true" or "false" (2 none), in mode 1 "Selected" "true" on selected ones, and
// "OriginatingSystem" with "AuthoringToolId" when the identifier is no GlobalId itself.
void addBcfComponents(QVariantMap& map, const QStringList& ids, int visibilityMode,
    const QSet<QString>& selected, basic::XmlKeyCounter& keys);

// The status number of a BCF comment status: "Error" 1, "Warning" 2, "Info" 3 in exactly this
// letter case, 0 for any other text.
int bcfStatusFromText(const QString& text);

// Subtracts (global - model reference point) of the location from a BCF point.
void bcfPointToModel(geometry3D::Point& point, const domainGeometry::LocationData* location);
// The default visibility of a BCF 2.0 "Components" element: true without entries or when one
// entry is marked invisible, false when all entries are visible.
bool bcfComponentsDefaultVisible(const QVariantMap& components);
// The clip-plane slot of a plane normal: 0/1 within 45 degrees of +X/-X, 2/3 of +Y/-Y, 4/5 of
// +Z/-Z, tested in this order; -1 otherwise and for a zero normal.
int clipPlaneSlotOfNormal(const geometry3D::Point& normal);

} // namespace velmarCore
