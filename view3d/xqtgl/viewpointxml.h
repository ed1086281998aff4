#pragma once

#include <geometry/plane.h>

#include <QMap>
#include <QString>
#include <QVector>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace xqtgl {

class xQGLView;
class xQGLViewModel;

// The XML form of viewpoints: an element "viewpointlist" with one "vpt" per viewpoint, which
// holds the viewpoint's identity, texts, preview images, camera, clipping options, six clip
// planes and redlining items. The enclosing files (the project's viewpoint file, the session's
// current view, animation key frames, the BCF extension file) open and position the reader or
// writer and own the document.
//
// Reading refuses damaged input: the end of the input inside an element, a number that is not
// finite or not whole where one is due, a missing coordinate. The reader is then left with an
// error (QXmlStreamReader::hasError, errorString, lineNumber) and nothing is changed.

// The start tag "viewpointlist", one "vpt" per viewpoint in list order, the end tag.
void writeViewpointList(const QVector<xQGLView*>& viewpoints, QXmlStreamWriter* writer);

// Entered on the start tag "viewpointlist", left on its end tag. Reads every "vpt" into a new
// viewpoint and, once the whole list was read, adds them to the model in document order, each
// with its preview handed to the model's image store. A viewpoint without an identifier, or with
// one that the model or an earlier viewpoint of the list uses already, gets a new one; the
// answer maps each identifier the model used already to its replacement (a later viewpoint of
// the same identifier overwrites the entry), for the enclosing file to re-key what it keeps by
// identifier. Damaged input adds the viewpoints read whole before the damage and answers an
// empty map, with the error on the reader.
QMap<QString, QString> readViewpointList(xQGLViewModel* model, QXmlStreamReader* reader);

// One "vpt" element; nothing for null.
void writeViewpoint(const xQGLView* viewpoint, QXmlStreamWriter* writer);

// Entered on a "vpt" start tag, left on its end tag. Fills a viewpoint that the caller made
// with its identifier, creator and creation time, through its setters, once the whole element
// was read; false for damaged input, which changes nothing. A BCF identifier read stays with
// the viewpoint unless it is the fingerprint of the viewpoint (under its own identifier or the
// one the element carries), which then follows the camera again.
bool readViewpoint(QXmlStreamReader* reader, xQGLView* viewpoint);

// One empty element "plane" with the active flag and the plane's normal and distance.
void writePlane(const geometry3D::Plane* plane, bool enabled, QXmlStreamWriter* writer);

// The plane of the "plane" element the reader stands on, with its normal normalised; the zero
// normal of an unset plane stays zero. enabled is set false first and then to the element's
// flag. On another element: the zero plane and false. The reader is not moved.
geometry3D::Plane readPlane(QXmlStreamReader* reader, bool* enabled);

} // namespace xqtgl
