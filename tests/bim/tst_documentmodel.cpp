/*
 * Drives DocumentModel, the table of project documents, through its public calls and checks rows,
 * signals and the documents handed to the project. Each test builds a fresh TestBimProject and a
 * table bound to it, fills the table with documents that have a file name but no model, then
 * changes or queries it. Removals are read back from two sides: the rows left in the table and the
 * project's deletedDocuments list. Signal spies count how often transactions open and close around
 * those changes.
 */
#include "testbimproject.h"

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>

#include <testSupport/scopedlocale.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

using domainBim::Document;
using domainBim::DocumentModel;

namespace {

// Documents listed without a model, the imported file named.
class Documents
{
public:
    // The helper keeps ownership and returns a borrowed pointer. Tests declare it before the
    // table, so the documents are destroyed after the table that lists them. The unique_ptr
    // elements keep each address stable when the vector grows.
    Document* add(const QString& exportFileName, const QDateTime& imported = QDateTime())
    {
        m_owned.push_back(std::make_unique<Document>());
        Document* document = m_owned.back().get();
        document->metaData.setExportFileName(exportFileName);
        document->metaData.setImported(imported);
        return document;
    }

private:
    std::vector<std::unique_ptr<Document>> m_owned;
};

} // namespace

// Qt Test runs each private slot as a test of its own, except cleanup(), which it calls after
// every one of them, even after a failed check has made the test return early.
class TestDocumentModel : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void nullDocumentChangesNothing()
    {
        bimTestSupport::TestBimProject project;
        DocumentModel table(&project);
        QSignalSpy started(&table, &DocumentModel::transactionStarted);
        QSignalSpy added(&table, &DocumentModel::documentAdded);
        table.addDocument(nullptr);
        QCOMPARE(table.itemCount(), 0);
        // Counts cannot be negative, so a sum of zero proves that neither signal was sent.
        QCOMPARE(started.count() + added.count(), 0);
    }

    void onlyTheOutermostTransactionSignals()
    {
        bimTestSupport::TestBimProject project;
        DocumentModel table(&project);
        QSignalSpy started(&table, &DocumentModel::transactionStarted);
        QSignalSpy finished(&table, &DocumentModel::transactionFinished);
        table.startTransaction();
        table.startTransaction();
        // The depth goes from 2 to 1 here, so the transaction stays open and no finish may be
        // signalled yet.
        table.finishTransaction();
        QCOMPARE(finished.count(), 0);
        table.finishTransaction();
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.count(), 1);

        // A finish without a start changes nothing: the next transaction still signals.
        table.finishTransaction();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(table.getTransactionDepth(), 0);
        table.startTransaction();
        table.finishTransaction();
        QCOMPARE(started.count(), 2);
        QCOMPARE(finished.count(), 2);
    }

    void clearClosesEveryTransaction()
    {
        bimTestSupport::TestBimProject project;
        Documents documents;
        DocumentModel table(&project);
        Document* first = documents.add(QStringLiteral("/a/one.ifc"));
        table.addDocument(first);
        // The same pointer fills two rows, giving three rows but two distinct documents for
        // clear() to hand over.
        table.addDocument(first);
        table.addDocument(documents.add(QStringLiteral("/a/two.ifc")));
        // Left open on purpose, so that clear() has a depth of 1 to bring back to 0.
        table.startTransaction();
        table.clear();
        QCOMPARE(table.getTransactionDepth(), 0);
        QCOMPARE(table.itemCount(), 0);
        // A document listed twice is handed over once.
        QCOMPARE(project.deletedDocuments.size(), 2);

        // Attached only after clear(), so it counts nothing but the late finish, which no longer
        // has a transaction to close.
        QSignalSpy finished(&table, &DocumentModel::transactionFinished);
        table.finishTransaction();
        QCOMPARE(finished.count(), 0);
    }

    void addingAndRemovingRunInOneTransaction()
    {
        bimTestSupport::TestBimProject project;
        Documents documents;
        DocumentModel table(&project);
        // Listens to the table's row signals and checks the model's consistency on each change,
        // beyond the explicit comparisons below.
        QAbstractItemModelTester tester(&table);
        QSignalSpy started(&table, &DocumentModel::transactionStarted);
        QSignalSpy added(&table, &DocumentModel::documentAdded);
        Document* document = documents.add(QStringLiteral("/a/one.ifc"));
        table.addDocument(document);
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(added.count(), 1);
        QCOMPARE(started.count(), 1);

        // This document is never added. Removing it must not even open a transaction, so the start
        // count stays at 1 until the real removal raises it to 2.
        Document* stranger = documents.add(QStringLiteral("/a/two.ifc"));
        table.removeDocument(stranger);
        QCOMPARE(started.count(), 1);
        QVERIFY(project.deletedDocuments.isEmpty());

        table.removeDocument(document);
        QCOMPARE(started.count(), 2);
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(project.deletedDocuments, QList<Document*> {document});
    }

    void removeItemChecksTheIndex()
    {
        bimTestSupport::TestBimProject project;
        Documents documents;
        DocumentModel table(&project);
        Document* document = documents.add(QStringLiteral("/a/one.ifc"));
        table.addDocument(document);
        table.removeItem(QModelIndex());
        QCOMPARE(table.itemCount(), 1);
        // Any column of the row will do: the index points to column 2, and the document in row 0
        // goes.
        table.removeItem(table.index(0, 2));
        QCOMPARE(table.itemCount(), 0);
        QCOMPARE(project.deletedDocuments, QList<Document*> {document});
    }

    void removalByFileNameAndExtension()
    {
        bimTestSupport::TestBimProject project;
        Documents documents;
        DocumentModel table(&project);
        const QString same = QStringLiteral("/m/same.dwg");
        Document* first = documents.add(QStringLiteral("/m/a.IFC"));
        Document* second = documents.add(QStringLiteral("/m/b.ifc"));
        // The three entries with the same name sit side by side between two others. A loop that
        // walks forward and skips a row after each removal would leave one of them behind.
        for (Document* document :
            {first, documents.add(same), documents.add(same), documents.add(same), second})
            table.addDocument(document);

        table.removeDocumentByExportFileName(same);
        QCOMPARE(table.getDocuments(), (QList<Document*> {first, second}));
        // Differs from the first document's /m/a.IFC only in the case of one letter, and nothing
        // is removed: the name has to match exactly.
        table.removeDocumentByExportFileName(QStringLiteral("/m/A.IFC"));
        QCOMPARE(table.itemCount(), 2);

        table.removeDocumentByExtension(QStringLiteral("IFC"));
        QCOMPARE(table.getDocuments(), QList<Document*> {second});
        // Three documents with the same name plus the one ending in IFC make four. The extension
        // is compared with case, so /m/b.ifc stays.
        QCOMPARE(project.deletedDocuments.size(), 4);
    }

    void searches()
    {
        bimTestSupport::TestBimProject project;
        Documents documents;
        DocumentModel table(&project);
        Document* upper = documents.add(QStringLiteral("/m/house.IFC"));
        Document* lower = documents.add(QStringLiteral("/n/plan.ifc"));
        table.addDocument(upper);
        table.addDocument(lower);

        QCOMPARE(table.getDocumentsBySuffix(QStringLiteral("ifc")), QList<Document*> {lower});
        // With false the directory is ignored and plan.ifc alone decides; with true the whole path
        // has to match, so the same argument then finds nothing.
        QCOMPARE(table.findDocumentByFileName(QStringLiteral("/other/plan.ifc"), false), lower);
        QCOMPARE(table.findDocumentByFileName(QStringLiteral("/other/plan.ifc"), true),
            static_cast<Document*>(nullptr));
        QCOMPARE(table.findDocumentByFileName(QStringLiteral("/n/plan.ifc"), true), lower);
        // Only the base name counts here: house matches /m/house.IFC although directory and
        // extension differ.
        QCOMPARE(table.findDocumentByModelFileName(QStringLiteral("x/house.zrixml")), upper);
        // Neither document has a model, so both match a null model and the first one in list order
        // is returned.
        QCOMPARE(table.findDocumentByModel(nullptr), upper);
        QCOMPARE(table.countGeometryModels(), 0);
    }

    // The import time in the user's form of dates.
    void columnsAndColours()
    {
        // Has to be in force before the table formats a date, because the expected text 03.02.2001
        // 04:05 is the German short form.
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        bimTestSupport::TestBimProject project;
        Documents documents;
        testSupport::TempFolder folder;
        const QString changed = folder.writeFile(QStringLiteral("changed.dwg"), "x");
        const QString database = folder.writeFile(QStringLiteral("props.DB"), "x");
        // The files are written during the test, so their modification times are later than this
        // import time. That is what turns column 1 of the first row red.
        const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5));
        DocumentModel table(&project);
        table.addDocument(documents.add(changed, longAgo));
        table.addDocument(documents.add(database, longAgo));
        table.addDocument(documents.add(folder.filePath(QStringLiteral("gone.dwg")), longAgo));
        table.addDocument(documents.add(changed, QDateTime(QDate(1970, 6, 1), QTime(0, 0))));

        QCOMPARE(table.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Imported (Time)"));
        QCOMPARE(table.data(table.index(0, 3)).toString(), QStringLiteral("03.02.2001 04:05"));
        // The import time in row 3 is a valid date, 1 June 1970, yet the table shows it as not
        // available.
        QCOMPARE(table.data(table.index(3, 3)).toString(), QStringLiteral("N/A"));
        QCOMPARE(table.data(table.index(0, 0)).toString(), QString());

        QCOMPARE(
            table.data(table.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        // Row 1 holds props.DB, so the blue for a database file is given although the extension is
        // in upper case.
        QCOMPARE(
            table.data(table.index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
        // The file of row 2 was never written, so there is no colour at all, not even the red of a
        // changed file.
        QVERIFY(!table.data(table.index(2, 0), Qt::ForegroundRole).isValid());
        // The table has four rows, so index(9, 0) is invalid and data() has to answer with an
        // empty variant.
        QVERIFY(!table.data(table.index(9, 0)).isValid());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file,
// and it has to come after the class.
VELMAR_TEST(TestDocumentModel)
#include "tst_documentmodel.moc"
