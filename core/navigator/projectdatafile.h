#pragma once

#include <domainBim/navigatorprojectinfo.h>

#include <QList>
#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <memory>
#include <vector>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace db {
class ConnectionData;
}
namespace domainBim {
struct Document;
}
namespace domainGeometry3DGL {
class PainterOptions;
}
namespace xqtgl {
struct AnimationKeyframe;
class xQGLAnimation;
class xQGLWidgetOptions;
} // namespace xqtgl

namespace velmarCore {

// The elements of the project data file (".pfs") that the navigator reads and writes. Readers
// stand on their element's start tag and leave the reader on its end tag (or at the end of the
// input); what they read before a break in the input stays.

// "true" in any letter case, with spaces around it, or "1".
bool readXmlBool(const QString& text);
// A UUID with or without braces and dashes; the null UUID when the text is none.
QUuid uuidFromString(const QString& text);

// "projectInfo": identifiers, descriptions, the cloud account without its password and, when
// given, the thumbnail as Base64 PNG.
void writeProjectInfoElement(QXmlStreamWriter& writer, const domainBim::NavigatorProjectInfo& info,
    const QByteArray& thumbnailPng);
void readProjectInfoAttributes(QXmlStreamReader& reader, domainBim::NavigatorProjectInfo& info);

// "visoptions": the view's display options and the painter options with four colours.
void writeViewOptions(QXmlStreamWriter& writer, const xqtgl::xQGLWidgetOptions& options,
    const domainGeometry3DGL::PainterOptions& painter);
void readViewOptions(QXmlStreamReader& reader, xqtgl::xQGLWidgetOptions& options,
    domainGeometry3DGL::PainterOptions& painter);

// "lights": lights 0 to 5 of the options.
void writeLights(QXmlStreamWriter& writer, const xqtgl::xQGLWidgetOptions& options);
void readLights(QXmlStreamReader& reader, xqtgl::xQGLWidgetOptions& options);

// "animationlist": one "animation" per animation.
void writeAnimationListElement(
    QXmlStreamWriter& writer, const QList<const xqtgl::xQGLAnimation*>& animations);
// "animation": name, frame count and one "keyframe" per camera position with its viewpoint.
void writeAnimationElement(QXmlStreamWriter& writer, const xqtgl::xQGLAnimation& animation);
// "animationlist": every animation read whole, in file order; a damaged one is left out.
std::vector<std::unique_ptr<xqtgl::xQGLAnimation>> readAnimationList(QXmlStreamReader& reader);
// "animation": name, frame count and camera positions; null when one of its viewpoints breaks
// off. A reader that stands on another element gives an empty animation.
std::unique_ptr<xqtgl::xQGLAnimation> readAnimation(QXmlStreamReader& reader);
// "keyframe": the place on the animation's axis and the viewpoint (of several the last; none
// keeps the fresh one the position was made with). False when a viewpoint breaks off.
bool readKeyframe(QXmlStreamReader& reader, xqtgl::AnimationKeyframe& keyframe);

// "RemoteData": the address ("Url") of its last link element; found is false without one.
QString readRemoteData(QXmlStreamReader& reader, bool& found);
// "createObjectOptions": the element as a variant map, its attributes as keys.
QVariantMap readCreateObjectOptions(QXmlStreamReader& reader);

// "documentlist": each "document" read by the document entry reader, in file order.
QList<domainBim::Document*> readDocumentList(QXmlStreamReader& reader);
// Whether some document's metadata has that project file name (case-sensitive).
bool documentListHasFile(const QList<domainBim::Document*>& documents, const QString& fileName);

// The project information of a project data file, without opening the project; for a missing
// file only its error message.
domainBim::NavigatorProjectInfo readProjectInfo(const QString& fileName);
// Version, saved stamp, documents, project information and database connection of a project
// data file: 0 read, -1 no such file. The caller owns the documents.
int readProjectFileInfo(const QString& fileName, QList<domainBim::Document*>& documents,
    domainBim::NavigatorProjectInfo& info, db::ConnectionData& connection);
// The "version" and "saved" attributes of the root element.
void readProjectStamp(QXmlStreamReader& reader, domainBim::NavigatorProjectInfo& info);

} // namespace velmarCore
