/*
 * Decides what a paste or drop puts into the note. The records of an item-view drag are decoded
 * into texts, the tagged ones among them yield viewpoint ids, and each id is looked up in the
 * project's viewpoint model and inserted as a linked picture. The question whether data can be
 * inserted and the insertion itself use the same decoding, so they agree on what counts as a
 * viewpoint.
 */
#include "textedit.h"

#include "noteimages.h"

#include <navigator/navigatorproject.h>
#include <viewpoints/commentdocumentsmodel.h>
#include <viewpoints/viewpointmodel.h>

#include <basic/filenumbers.h>

#include <QDataStream>
#include <QImage>
#include <QMimeData>

namespace velmarCoreGui {

namespace {

const QString itemDataFormat = QStringLiteral("application/x-qabstractitemmodeldatalist");
const QString viewpointStart = QStringLiteral("<viewpoint>");
const QString viewpointEnd = QStringLiteral("</viewpoint>");

// The user-role texts of the records of an item-view drag, in record order.
QStringList userRoleTexts(const QByteArray& data)
{
    QStringList texts;
    QDataStream stream(data);
    while (!stream.atEnd()) {
        // Row and column are read only to get past them to the role map; the order is that in
        // which item views write a record.
        qint32 row = 0;
        qint32 column = 0;
        QMap<int, QVariant> roles;
        basic::readPlainValues(stream, row, column, roles);
        // A record that cannot be read ends the loop, and the texts before it are kept.
        if (stream.status() != QDataStream::Ok)
            break;
        texts.append(roles.value(Qt::UserRole).toString());
    }
    return texts;
}

// The identifiers of the viewpoints the source's item records carry, in drag order.
QStringList draggedViewpointIds(const QMimeData* source)
{
    QStringList ids;
    for (const QString& format : source->formats()) {
        if (format != itemDataFormat)
            continue;
        for (const QString& text : userRoleTexts(source->data(format))) {
            // The id is what lies between the tags: "<viewpoint>ab12</viewpoint>" has 27
            // characters, so mid(11, 27 - 11 - 12) gives "ab12".
            if (text.startsWith(viewpointStart))
                ids.append(text.mid(viewpointStart.size(),
                    text.size() - viewpointStart.size() - viewpointEnd.size()));
        }
    }
    return ids;
}

} // namespace

TextEdit::TextEdit(QWidget* parent)
    : QTextBrowser(parent)
{
    setAcceptDrops(true);
    // A text browser is read-only by default; TextEditable allows typing, and
    // LinksAccessibleByMouse keeps links clickable.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
        | Qt::LinksAccessibleByMouse | Qt::TextEditable);
}

TextEdit::~TextEdit() = default;

bool TextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    if (!navigator)
        return false;
    if (!draggedViewpointIds(source).isEmpty() || source->hasImage() || source->hasUrls())
        return true;
    return QTextBrowser::canInsertFromMimeData(source);
}

void TextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!navigator)
        return;
    velmarCore::CommentDocumentsModel* notes = navigator->getCommentDocumentsModel();
    QTextCursor cursor = textCursor();
    if (source->hasImage()) {
        // Pictures are stored with the note whose document is shown, so without its set there is
        // no place for them.
        velmarCore::DocumentSet* set = notes->findDocumentSet(document());
        if (!set)
            return;
        insertPastedPicture(cursor, *set, qvariant_cast<QImage>(source->imageData()));
        // textCursor() gave a copy, so the visible cursor moves behind the picture only when the
        // copy is set back.
        setTextCursor(cursor);
    }
    const velmarCore::ViewPointModel* viewpoints = navigator->getViewPointModel();
    for (const QString& id : draggedViewpointIds(source)) {
        // An id without a viewpoint is skipped, and the rest of the drag goes on.
        const xqtgl::xQGLView* viewpoint = viewpoints ? viewpoints->getViewpointById(id) : nullptr;
        if (!viewpoint)
            continue;
        velmarCore::DocumentSet* set = notes->findDocumentSet(document());
        if (!set)
            return;
        insertViewpointPicture(cursor, *set, *viewpoint);
        setTextCursor(cursor);
    }
    QTextBrowser::insertFromMimeData(source);
}

} // namespace velmarCoreGui
