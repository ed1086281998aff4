/*
 * Puts pictures into a note in two steps: the image goes under a resource name into the note's
 * store and its live document, then the cursor gets an image format that refers to that name. The
 * paths for viewpoints and for pasted images differ in name, width and link, and both keep the
 * image's proportions.
 */
#include "noteimages.h"

#include <viewpoints/commentdocumentsmodel.h>

#include <xqtgl/xqglview.h>

#include <basic/identifiers.h>

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>

namespace velmarCoreGui {

namespace {

// The height of a picture shown width wide, cut to a whole number.
int scaledHeight(const QImage& image, int width)
{
    // A null image has width 0 and would make the division below meaningless. An image of 400 x
    // 300 shown 100 wide gives 300 / 4.0 = 75.
    if (image.width() <= 0)
        return 0;
    return int(image.height() / (image.width() / double(width)));
}

} // namespace

void addNoteImage(velmarCore::DocumentSet& set, const QImage& image, const QString& name)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        bytes.clear();
    set.images.insert(name, bytes);
    // The URL is built from the same name the picture format carries, since the document looks the
    // image up by it.
    set.document->addResource(QTextDocument::ImageResource, QUrl(name), image);
}

void insertNotePicture(QTextCursor& cursor, const QString& name, int width, int height,
    const QString& target, const QString& toolTip)
{
    QTextImageFormat picture;
    picture.setName(name);
    picture.setWidth(width);
    picture.setHeight(height);
    if (!target.isEmpty()) {
        picture.setAnchor(true);
        picture.setAnchorHref(target);
        picture.setToolTip(toolTip);
    }
    cursor.insertImage(picture);
    // Without a format of its own the blank would take over the cursor's current one, which can
    // still carry the link.
    QTextCharFormat plain;
    plain.setAnchor(false);
    plain.setAnchorHref(QString());
    cursor.insertText(QStringLiteral(" "), plain);
}

void insertViewpointPicture(
    QTextCursor& cursor, velmarCore::DocumentSet& set, const xqtgl::xQGLView& viewpoint)
{
    const QImage image = viewpoint.getPreview().toImage();
    // The name depends on the id alone, so inserting the same viewpoint again replaces its stored
    // preview.
    const QString name = QStringLiteral("viewpoint-%1.png").arg(viewpoint.id);
    addNoteImage(set, image, name);
    insertNotePicture(cursor, name, 100, scaledHeight(image, 100),
        QStringLiteral("vp;%1").arg(viewpoint.name),
        QStringLiteral("Viewpoint [%1]").arg(viewpoint.name));
}

void insertPastedPicture(QTextCursor& cursor, velmarCore::DocumentSet& set, const QImage& image)
{
    const QString name = QStringLiteral("image-%1.png").arg(basic::createId());
    addNoteImage(set, image, name);
    insertNotePicture(cursor, name, 150, scaledHeight(image, 150));
}

} // namespace velmarCoreGui
