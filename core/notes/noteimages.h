#pragma once

#include <QString>

class QImage;
class QTextCursor;

namespace xqtgl {
class xQGLView;
}

namespace velmarCore {
struct DocumentSet;
}

namespace velmarCoreGui {

// Stores the image as PNG in the note's images under name (replacing an entry of that name)
// and registers it with the note's document as image resource of that name. An image that
// cannot be encoded is stored with empty bytes; it shows while the document lives.
void addNoteImage(velmarCore::DocumentSet& set, const QImage& image, const QString& name);

// Inserts at the cursor the picture of the given resource name shown width x height, linked
// to target with the tool tip when target is not empty, and then one blank without link, so
// that typing goes on outside the link.
void insertNotePicture(QTextCursor& cursor, const QString& name, int width, int height,
    const QString& target = QString(), const QString& toolTip = QString());

// The viewpoint's preview as a picture 100 wide that links to the viewpoint by name:
// resource "viewpoint-<id>.png", target "vp;<name>", tool tip "Viewpoint [<name>]".
void insertViewpointPicture(
    QTextCursor& cursor, velmarCore::DocumentSet& set, const xqtgl::xQGLView& viewpoint);

// A pasted or dropped image 150 wide as resource "image-<new id>.png".
void insertPastedPicture(QTextCursor& cursor, velmarCore::DocumentSet& set, const QImage& image);

} // namespace velmarCoreGui
