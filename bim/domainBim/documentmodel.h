#pragma once

#include <basic/tablemodel.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace model {
class IModel;
}

namespace domainBim {

class BimProject;
struct Document;

// The table of every document of the open project: model name, project file, imported file
// and import time. It does not own its documents; each removal hands the document to the
// global project, which takes its model out and deletes it. Every change runs inside a
// transaction, and listeners see one started/finished pair per outermost change.
class DocumentModel : public basic::TableModel
{
    Q_OBJECT

public:
    DocumentModel(BimProject* project, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_documents.size(); }
    // No document offers text to the table's search.
    QString itemText(int i) const override;

    const QList<Document*>& getDocuments() const { return m_documents; }
    int getTransactionDepth() const { return m_transactionDepth; }

    // By the imported file's absolute path, or by its file name alone.
    Document* findDocumentByFileName(const QString& path, bool absolute) const;
    // By the imported file's complete base name.
    Document* findDocumentByModelFileName(const QString& fileName) const;
    Document* findDocumentByModel(const model::IModel* model) const;
    // The documents whose imported file has exactly this suffix, in list order.
    QList<Document*> getDocumentsBySuffix(const QString& suffix) const;
    // Laser-scan models count as geometry models.
    int countGeometryModels() const;
    // Removes every document; afterwards no transaction is open, whatever was before.
    void clear();

public slots:
    void addDocument(Document* document);
    void removeDocument(Document* document);
    // Removes every document whose imported file has exactly this name.
    void removeDocumentByExportFileName(const QString& fileName);
    // Removes the first document whose imported file has this suffix, in any case.
    void removeDocumentByExtension(const QString& suffix);
    void removeItem(const QModelIndex& index);
    void startTransaction();
    // The outermost finish signals, and resolves the references of geometry added meanwhile.
    void finishTransaction();

signals:
    void documentAdded(domainBim::Document* document);
    void transactionStarted();
    void transactionFinished();

private:
    // Takes the document at the row out in one transaction and hands it on.
    void removeAt(int row);
    void handOver(Document* document);

    QList<Document*> m_documents;
    int m_transactionDepth = 0;
    // A geometry document was added in the open transaction.
    bool m_geometryAdded = false;
    BimProject* m_project;
};

} // namespace domainBim
