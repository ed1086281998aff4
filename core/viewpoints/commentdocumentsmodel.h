#pragma once

#include <basic/tablemodel.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTextDocument>

#include <memory>
#include <vector>

class QDataStream;

namespace basic {
class IProgress;
}

namespace velmarCore {

// One note of the project: a rich-text document with the PNG bytes of its images. Every image
// the document shows is registered with it as an image resource under its name, and the same
// name keys the image's bytes in images; images may hold names that the document no longer
// shows. The title is the document's meta information "DocumentTitle".
struct DocumentSet
{
    DocumentSet();

    QString title() const;
    void setTitle(const QString& title);

    // Resource name to the image encoded as PNG.
    QHash<QString, QByteArray> images;
    // Owned; never null.
    std::unique_ptr<QTextDocument> document;
    // The editor shows the note read-only.
    bool readOnly = false;
};

// The notes of the open project, one row each in list order, in one column "Notes". The model
// owns its notes. The project navigator owns one for its whole life: filled on opening, written
// on saving, emptied on closing.
class CommentDocumentsModel : public basic::TableModel
{
    Q_OBJECT

public:
    explicit CommentDocumentsModel(QObject* parent = nullptr);
    ~CommentDocumentsModel() override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override;
    // The title followed by the plain text and the anchor target of every character format of
    // the document, so that a search finds any of them.
    QString itemText(int i) const override;
    // The title in column 0 for the display and edit roles; nothing else.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The title of a valid index in column 0 under the edit role; dataChanged only when the
    // title changed. Titles are not made unique here.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Column 0 only: by title in UTF-16 code-unit order, then a model reset.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Appends the note; a title taken already by a listed note becomes "<title>~(n)" with the
    // first free n from 2. The model is reset.
    void addDocumentSet(std::unique_ptr<DocumentSet> set);
    // Null when the row lies outside the list.
    DocumentSet* getDocumentSet(int row) const;
    // The first note whose document is the given one; null when none is.
    DocumentSet* findDocumentSet(const QTextDocument* document) const;
    // A new empty note titled "newNote" (made unique), appended.
    DocumentSet* createDocumentSet();
    // Takes the note out of the list and hands it to the caller, who deletes it once its
    // document is no longer shown; null when the model does not hold it. The model is reset.
    std::unique_ptr<DocumentSet> removeDocumentSet(DocumentSet* set);
    // Deletes every note inside one model reset.
    void clear();
    // Whether any note holds text other than blanks.
    bool hasText() const;

public slots:
    // Each row above 0 changes places with the row above it, in the given order; a note on
    // row 0 that the exchanges moved away goes back to the top. Column 0 only; one reset.
    void moveUp(const QModelIndexList& indexes);
    // The mirror of moveUp, walking the indexes from the last one.
    void moveDown(const QModelIndexList& indexes);

private:
    std::vector<std::unique_ptr<DocumentSet>> m_sets;
};

// The notes data stream: the note count (qint32), then per note its image count (qint32), each
// image as name (QString) and PNG bytes (QByteArray), the meta text "<title>:-:<true|false>"
// (QString) and the document as HTML (QString, written without a character-set declaration).
// The stream's version is the caller's (Qt_4_8 for the notes file).
//
// Writes the notes in list order with the images that their documents still show, one progress
// line per image ("Write resource %1 / %2 ... "); the progress may be null.
void writeNotesStream(
    QDataStream& stream, const CommentDocumentsModel& notes, basic::IProgress* progress);
// Reads the notes of a whole stream in order. A stream that breaks off or holds a count beyond
// what is left yields false and the notes whole before the damage.
bool readNotesStream(QDataStream& stream, std::vector<std::unique_ptr<DocumentSet>>& notes);

} // namespace velmarCore
