/*
 * Keeps notes as the rows of a one-column table model and writes them to and reads them from a
 * binary stream. Each row is a DocumentSet owned by the model, holding a text document, the
 * encoded bytes of its images by name and a read-only flag. Rows are reordered by moving the
 * owning pointers, so a DocumentSet keeps its address until it is removed or cleared. The stream
 * functions work beside the model: writing goes through its rows, while reading fills a plain
 * vector. The field order in writeNotesStream and readNote must stay the same.
 */
#include "commentdocumentsmodel.h"

#include <datamodelZri/zribinary.h>

#include <basic/progress.h>
#include <basic/serializable.h>
#include <basic/textutils.h>

#include <QDataStream>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <QTextFormat>
#include <QUrl>
#include <QVector>

#include <algorithm>

namespace velmarCore {

namespace {

// Stands between the title and the read-only text in a note's meta string; writer and reader share
// it, so a change makes stored notes unreadable in that field.
const QString MetaSeparator = QStringLiteral(":-:");

// The distinct names of the image formats of the document, in the document's format order.
QStringList imageNames(const QTextDocument& document)
{
    QStringList names;
    const QVector<QTextFormat> formats = document.allFormats();
    for (const QTextFormat& format : formats) {
        if (!format.isImageFormat())
            continue;
        // An image placed several times in a note has several formats with one name; listing it
        // once keeps its bytes from being written repeatedly.
        const QString name = format.toImageFormat().name();
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

// One note of the stream; false when it breaks off.
bool readNote(datamodelZri::StreamInput& input, DocumentSet& set)
{
    // An image is at least its two lengths.
    qint32 imageCount = 0;
    if (!input.readCount(imageCount, 8))
        return false;
    for (qint32 i = 0; i < imageCount; ++i) {
        QString name;
        QByteArray bytes;
        if (!input.readString(name) || !input.readBytes(bytes))
            return false;
        set.document->addResource(
            QTextDocument::ImageResource, QUrl(name), QImage::fromData(bytes, "PNG"));
        // The encoded bytes are kept beside the decoded image, so that writeNotesStream can put
        // them out again without encoding anew.
        set.images.insert(name, bytes);
    }
    QString meta;
    QString html;
    // A note nested deeper than any note the editor makes is damage (and would hold up the
    // window in the HTML parser).
    if (!input.readString(meta) || !input.readString(html)
        || !basic::isHtmlNestingWithinLimit(html))
        return false;
    // Empty parts are kept so that a note with an empty title still has its flag at index 1. A
    // meta text without separator is all title, and readOnly keeps its default.
    const QStringList parts = meta.split(MetaSeparator, Qt::KeepEmptyParts);
    if (parts.size() > 1)
        set.readOnly = basic::toBool(parts.at(1));
    // The images are registered first, so that the document finds them; loading the HTML
    // resets the title, which the meta text then gives again.
    set.document->setHtml(html);
    set.setTitle(parts.value(0));
    return true;
}

} // namespace

DocumentSet::DocumentSet()
    : document(std::make_unique<QTextDocument>())
{
}

QString DocumentSet::title() const
{
    // The title lives in the document's meta information, not in a field of its own, so whatever
    // resets the document also resets the title.
    return document->metaInformation(QTextDocument::DocumentTitle);
}

void DocumentSet::setTitle(const QString& title)
{
    document->setMetaInformation(QTextDocument::DocumentTitle, title);
}

CommentDocumentsModel::CommentDocumentsModel(QObject* parent)
    : basic::TableModel(parent)
{
}

CommentDocumentsModel::~CommentDocumentsModel() = default;

const QStringList& CommentDocumentsModel::headerLabels() const
{
    static const QStringList labels {tr("Notes")};
    return labels;
}

void CommentDocumentsModel::swapItems(int i, int j)
{
    std::swap(m_sets.at(size_t(i)), m_sets.at(size_t(j)));
}

int CommentDocumentsModel::itemCount() const
{
    return int(m_sets.size());
}

QString CommentDocumentsModel::itemText(int i) const
{
    const DocumentSet* set = getDocumentSet(i);
    if (!set)
        return QString();
    // Joined without separators. The link targets are added from the character formats because
    // toPlainText() gives only the visible text of a link.
    QString text = set->title() + set->document->toPlainText();
    const QVector<QTextFormat> formats = set->document->allFormats();
    for (const QTextFormat& format : formats) {
        if (format.isCharFormat())
            text += format.toCharFormat().anchorHref();
    }
    return text;
}

QVariant CommentDocumentsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const DocumentSet* set = getDocumentSet(index.row());
    return set ? QVariant(set->title()) : QVariant();
}

bool CommentDocumentsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    DocumentSet* set = index.isValid() && index.column() == 0 && role == Qt::EditRole
        ? getDocumentSet(index.row())
        : nullptr;
    if (!set)
        return false;
    // An unchanged title still counts as success but sends no dataChanged.
    const QString title = value.toString();
    if (title != set->title()) {
        set->setTitle(title);
        emit dataChanged(index, index);
    }
    return true;
}

Qt::ItemFlags CommentDocumentsModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = basic::TableModel::flags(index);
    return index.isValid() ? base | Qt::ItemIsEditable : base;
}

void CommentDocumentsModel::sort(int column, Qt::SortOrder order)
{
    if (column != 0)
        return;
    beginUpdate();
    // The comparison is turned round for descending order instead of reversing the result, so
    // notes with equal titles keep their order both ways. It is case-sensitive: "Zoo" comes before
    // "attic" when ascending.
    std::stable_sort(m_sets.begin(), m_sets.end(),
        [order](const std::unique_ptr<DocumentSet>& a, const std::unique_ptr<DocumentSet>& b) {
            const int compared = a->title().compare(b->title(), Qt::CaseSensitive);
            return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
        });
    endUpdate();
}

DocumentSet* CommentDocumentsModel::findDocumentSet(const QTextDocument* document) const
{
    for (const std::unique_ptr<DocumentSet>& set : m_sets) {
        if (document && set->document.get() == document)
            return set.get();
    }
    return nullptr;
}

DocumentSet* CommentDocumentsModel::createDocumentSet()
{
    auto set = std::make_unique<DocumentSet>();
    set->setTitle(tr("newNote"));
    // Taken before the move, as set is empty afterwards. The pointer stays valid while the model
    // owns the note, whose title may have been altered to make it unique.
    DocumentSet* created = set.get();
    addDocumentSet(std::move(set));
    return created;
}

// Ownership passes to the caller, so the note outlives its row; the result is null when the set is
// not listed.
std::unique_ptr<DocumentSet> CommentDocumentsModel::removeDocumentSet(DocumentSet* set)
{
    std::unique_ptr<DocumentSet> taken;
    beginUpdate();
    for (auto it = m_sets.begin(); it != m_sets.end();) {
        if (it->get() == set) {
            taken = std::move(*it);
            it = m_sets.erase(it);
        } else {
            ++it;
        }
    }
    endUpdate();
    return taken;
}

// Moves each given row up by one, relying on ascending row order: rows 1 and 2 of A B C give B A
// C, then B C A.
void CommentDocumentsModel::moveUp(const QModelIndexList& indexes)
{
    beginUpdate();
    const DocumentSet* first = nullptr;
    for (const QModelIndex& index : indexes) {
        const int row = index.row();
        if (index.column() != 0 || row < 0 || row >= itemCount())
            continue;
        if (row > 0)
            std::swap(m_sets.at(size_t(row)), m_sets.at(size_t(row - 1)));
        else
            first = m_sets.front().get();
    }
    // A given top row cannot move, but the row below it has swapped with it. With rows 0 and 1 of
    // A B C the loop leaves B A C; putting A back in front restores A B C, so a block at the top
    // stays put.
    if (first && m_sets.front().get() != first) {
        auto it = std::find_if(m_sets.begin(), m_sets.end(),
            [first](const std::unique_ptr<DocumentSet>& set) { return set.get() == first; });
        std::unique_ptr<DocumentSet> moved = std::move(*it);
        m_sets.erase(it);
        m_sets.insert(m_sets.begin(), std::move(moved));
    }
    endUpdate();
}

void CommentDocumentsModel::moveDown(const QModelIndexList& indexes)
{
    beginUpdate();
    const DocumentSet* last = nullptr;
    const int count = itemCount();
    // Walks backwards, so that a lower row makes way first: rows 0 and 1 of A B C give A C B, then
    // C A B. Going forwards would carry A along twice.
    for (auto index = indexes.crbegin(); index != indexes.crend(); ++index) {
        const int row = index->row();
        if (index->column() != 0 || row < 0 || row >= count)
            continue;
        if (row < count - 1)
            std::swap(m_sets.at(size_t(row)), m_sets.at(size_t(row + 1)));
        else
            last = m_sets.back().get();
    }
    // Mirrors the top case of moveUp: with rows 1 and 2 of A B C the loop leaves A C B, and
    // putting C back at the end restores A B C.
    if (last && m_sets.back().get() != last) {
        auto it = std::find_if(m_sets.begin(), m_sets.end(),
            [last](const std::unique_ptr<DocumentSet>& set) { return set.get() == last; });
        std::unique_ptr<DocumentSet> moved = std::move(*it);
        m_sets.erase(it);
        m_sets.push_back(std::move(moved));
    }
    endUpdate();
}

void CommentDocumentsModel::addDocumentSet(std::unique_ptr<DocumentSet> set)
{
    QSet<QString> taken;
    // The titles are collected before the new note joins the list, otherwise its own title would
    // count as taken.
    for (const std::unique_ptr<DocumentSet>& listed : m_sets)
        taken.insert(listed->title());
    set->setTitle(basic::makeUniqueName(set->title(), taken, QLatin1Char('~')));
    m_sets.push_back(std::move(set));
    resetModel();
}

DocumentSet* CommentDocumentsModel::getDocumentSet(int row) const
{
    return row >= 0 && row < itemCount() ? m_sets.at(size_t(row)).get() : nullptr;
}

void CommentDocumentsModel::clear()
{
    beginUpdate();
    // Destroys the notes, so pointers got earlier from getDocumentSet, findDocumentSet or
    // createDocumentSet must not be used afterwards.
    m_sets.clear();
    endUpdate();
}

bool CommentDocumentsModel::hasText() const
{
    return std::any_of(m_sets.begin(), m_sets.end(), [](const std::unique_ptr<DocumentSet>& set) {
        // A note of nothing but white space counts as empty, and titles are not looked at.
        return !set->document->toPlainText().trimmed().isEmpty();
    });
}

void writeNotesStream(
    QDataStream& stream, const CommentDocumentsModel& notes, basic::IProgress* progress)
{
    stream << qint32(notes.itemCount());
    for (int row = 0; row < notes.itemCount(); ++row) {
        const DocumentSet& set = *notes.getDocumentSet(row);
        QStringList names;
        for (const QString& name : imageNames(*set.document)) {
            // Images without stored bytes are left out before the count is written, since readNote
            // expects exactly as many name and bytes pairs as the count says.
            if (set.images.contains(name))
                names.append(name);
        }
        stream << qint32(names.size());
        for (int i = 0; i < names.size(); ++i) {
            // progress may be null; the notes are then written without messages.
            if (progress) {
                progress->message(CommentDocumentsModel::tr("Write resource %1 / %2 ... ")
                                      .arg(i + 1)
                                      .arg(names.size()));
            }
            stream << names.at(i) << set.images.value(names.at(i));
        }
        stream << set.title() + MetaSeparator + basic::boolToString(set.readOnly);
        stream << set.document->toHtml();
    }
}

bool readNotesStream(QDataStream& stream, std::vector<std::unique_ptr<DocumentSet>>& notes)
{
    notes.clear();
    datamodelZri::StreamInput input(stream);
    // A note is at least its image count and two text lengths.
    qint32 count = 0;
    // The 12 is three 4-byte numbers, as in a note without images, title text or HTML.
    if (!input.readCount(count, 12))
        return false;
    for (qint32 i = 0; i < count; ++i) {
        auto set = std::make_unique<DocumentSet>();
        // A broken note ends the reading with false, but the notes completed before it stay in the
        // vector; the caller decides whether to use them.
        if (!readNote(input, *set))
            return false;
        notes.push_back(std::move(set));
    }
    return true;
}

} // namespace velmarCore
