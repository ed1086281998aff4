/*
 * Keeps the list of open documents, shows it as a table and passes removed documents to the global
 * project. Additions and removals are bracketed by startTransaction and finishTransaction, which
 * count their nesting, so only the outermost pair signals. Adding a geometry document sets a flag
 * that the outermost finish consumes to have the project resolve references once. Removals share
 * handOver, which expects the document to be out of the list already. The searches go by the
 * metadata's imported file name or by the model pointer and answer the first match in list order
 * or null.
 */
#include "documentmodel.h"

#include <domainBim/bimproject.h>
#include <domainBim/document.h>

#include <domainGeometry3D/geometrymodel.h>

#include <basic/displaydates.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace domainBim {

namespace {

QString columnText(const Document& document, int column)
{
    const model::MetaData& metaData = document.getMetaData();
    switch (column) {
    case 0:
        return document.getModelName();
    case 1:
        return QDir::toNativeSeparators(metaData.getProjectFileName());
    case 2:
        return QDir::toNativeSeparators(metaData.getExportFileName());
    case 3: {
        const QDateTime imported = metaData.getImported();
        // A date in 1970 or earlier counts as no import: a time stamp of zero, 1 January 1970 in
        // UTC, shows as N/A.
        if (imported.isValid() && imported.date().year() > 1970)
            return basic::displayDateTime(imported);
        return QStringLiteral("N/A");
    }
    default:
        return QString();
    }
}

// Blue for a property database listed without a model, red when the imported file changed
// after the import.
QVariant textColour(const Document& document)
{
    const model::MetaData& metaData = document.getMetaData();
    const QString fileName = metaData.getExportFileName();
    // Tested before the file times, so a database listed without a model stays blue even when its
    // file is newer than the import.
    if (!document.model && fileName.toLower().endsWith(QLatin1String(".db")))
        return QColor(0, 0, 255);
    const QFileInfo file(fileName);
    if (!fileName.isEmpty() && file.exists() && metaData.getImported() < file.lastModified())
        return QColor(255, 0, 0);
    return QVariant();
}

} // namespace

DocumentModel::DocumentModel(BimProject* project, QObject* parent)
    : basic::TableModel(parent)
    , m_project(project)
{
}

QVariant DocumentModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_documents.size())
        return QVariant();
    const Document& document = *m_documents.at(index.row());
    if (role == Qt::DisplayRole) {
        const QString text = columnText(document, index.column());
        // Columns 0 to 3 answer a string even when it is empty; any other column answers an
        // invalid variant.
        return index.column() >= 0 && index.column() <= 3 ? QVariant(text) : QVariant();
    }
    if (role == Qt::ForegroundRole)
        return textColour(document);
    return QVariant();
}

const QStringList& DocumentModel::headerLabels() const
{
    static const QStringList labels = {
        QCoreApplication::translate("domainBim::DocumentModel", "Model"),
        QCoreApplication::translate("domainBim::DocumentModel", "Project File"),
        QCoreApplication::translate("domainBim::DocumentModel", "Imported File"),
        QCoreApplication::translate("domainBim::DocumentModel", "Imported (Time)"),
    };
    return labels;
}

void DocumentModel::swapItems(int i, int j)
{
    if (i < 0 || j < 0 || i >= m_documents.size() || j >= m_documents.size())
        return;
    m_documents.swapItemsAt(i, j);
}

QString DocumentModel::itemText(int) const
{
    return QString();
}

Document* DocumentModel::findDocumentByFileName(const QString& path, bool absolute) const
{
    const QFileInfo wanted(path);
    for (Document* document : m_documents) {
        const QFileInfo file(document->getMetaData().getExportFileName());
        if (absolute ? file.absoluteFilePath() == wanted.absoluteFilePath()
                     : file.fileName() == wanted.fileName())
            return document;
    }
    return nullptr;
}

Document* DocumentModel::findDocumentByModelFileName(const QString& fileName) const
{
    // Only the last suffix is dropped and the directory is ignored: "/a/house.v2.ifc" is sought as
    // "house.v2", and so matches an imported "house.v2.xml" too.
    const QString wanted = QFileInfo(fileName).completeBaseName();
    for (Document* document : m_documents) {
        if (QFileInfo(document->getMetaData().getExportFileName()).completeBaseName() == wanted)
            return document;
    }
    return nullptr;
}

Document* DocumentModel::findDocumentByModel(const model::IModel* model) const
{
    // A null model matches the first document that is listed without one.
    for (Document* document : m_documents) {
        if (document->model == model)
            return document;
    }
    return nullptr;
}

QList<Document*> DocumentModel::getDocumentsBySuffix(const QString& suffix) const
{
    QList<Document*> found;
    for (Document* document : m_documents) {
        // The suffix is given without its dot and compared case-sensitively: "ifc" does not find
        // "HOUSE.IFC", whereas removeDocumentByExtension ignores case.
        if (QFileInfo(document->getMetaData().getExportFileName()).suffix() == suffix)
            found.append(document);
    }
    return found;
}

int DocumentModel::countGeometryModels() const
{
    int count = 0;
    for (const Document* document : m_documents) {
        // Decided by the type of the loaded model and not by the document's kind; the cast of a
        // null model is null, so unloaded documents are not counted.
        if (dynamic_cast<const domainGeometry3D::Model*>(document->model))
            ++count;
    }
    return count;
}

void DocumentModel::clear()
{
    startTransaction();
    // The loop walks a copy because the list shrinks meanwhile. A document that left the list
    // during an earlier hand-over is skipped by the check below, which compares pointers only and
    // does not touch the document.
    const QList<Document*> documents = m_documents;
    for (Document* document : documents) {
        if (m_documents.removeAll(document) == 0)
            continue;
        startTransaction();
        handOver(document);
        finishTransaction();
    }
    finishTransaction();
    // Matters when clear runs inside a caller's transaction: the depth would still be above zero
    // here. The caller's own finish then finds zero and returns.
    m_transactionDepth = 0;
    m_geometryAdded = false;
}

void DocumentModel::addDocument(Document* document)
{
    if (!document)
        return;
    startTransaction();
    m_documents.append(document);
    resetModel();
    emit documentAdded(document);
    // Set before the finish, which may be the outermost one and reads the flag. For three geometry
    // documents added inside one outer transaction the depth goes from 1 to 2 and back three
    // times, and the references are resolved once, at the outer finish.
    if (document->kind == Document::KindGeometry)
        m_geometryAdded = true;
    finishTransaction();
}

void DocumentModel::removeDocument(Document* document)
{
    // Tested before the transaction starts, so a document that is not listed causes no signals.
    if (m_documents.removeAll(document) == 0)
        return;
    startTransaction();
    handOver(document);
    finishTransaction();
}

void DocumentModel::removeDocumentByExportFileName(const QString& fileName)
{
    // The row advances only when nothing was removed, since the next document moves into the freed
    // row; the size is read again on each turn for the same reason.
    for (int row = 0; row < m_documents.size();) {
        if (m_documents.at(row)->getMetaData().getExportFileName() == fileName)
            removeAt(row);
        else
            ++row;
    }
}

void DocumentModel::removeDocumentByExtension(const QString& suffix)
{
    const QString wanted = suffix.toLower();
    for (int row = 0; row < m_documents.size(); ++row) {
        const QString fileName = m_documents.at(row)->getMetaData().getExportFileName();
        if (QFileInfo(fileName).suffix().toLower() == wanted) {
            removeAt(row);
            return;
        }
    }
}

void DocumentModel::removeItem(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    startTransaction();
    if (index.row() < m_documents.size())
        handOver(m_documents.takeAt(index.row()));
    finishTransaction();
}

void DocumentModel::startTransaction()
{
    // The depth is raised before the signal goes out, so a listener that starts a transaction of
    // its own nests in this one and does not signal a second start.
    if (m_transactionDepth++ == 0)
        emit transactionStarted();
}

void DocumentModel::finishTransaction()
{
    // A finish without a start changes nothing, so that later transactions still signal.
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0)
        return;
    emit transactionFinished();
    // References between models are resolved once for all the geometry added meanwhile: each
    // resolution walks every loaded object.
    if (std::exchange(m_geometryAdded, false))
        m_project->onGeometryDocumentAdded();
}

void DocumentModel::removeAt(int row)
{
    startTransaction();
    handOver(m_documents.takeAt(row));
    finishTransaction();
}

void DocumentModel::handOver(Document* document)
{
    // The views are reset while the document still exists but is no longer listed; after the next
    // call the pointer must not be used.
    resetModel();
    m_project->deleteDocument(document);
}

} // namespace domainBim
