/*
 * Builds a small document project in memory and checks what its object hierarchy tells a tree
 * view: captions, edit texts, tooltips, drag texts, renaming and the list of column values. The
 * test first creates the model, a folder and three documents, then reads them back through model
 * indexes, where the model is the top row and the folder lies directly beneath it. Links run
 * between project documents and free-standing ones on the stack, so they are taken out again
 * before the test ends.
 */
#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/objecthierarchy.h>

#include <model/objectlinks.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainDocuments::Container;
using domainDocuments::Document;

class TestDocumentHierarchy : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void namesDragTextsAndTooltips()
    {
        modelTestSupport::TestGlobalProject global;
        domainDocuments::DocumentProject project(&global, nullptr, nullptr);
        global.addProject(&project);
        domainDocuments::DocumentModel* model = project.createModel();
        project.getMetaDataWorker()->setProcessingEnabled(false);
        Container* folder = project.createContainer(model->getRoot(), "Folder");
        Document* photo = project.createDocument(folder, QString());
        photo->getLocationMetaData().setGeoLocation(basic::GeoLocation(48.1234567, 11.5));
        project.createDocument(folder, QString());
        Document* third = project.createDocument(folder, "/data/c.pdf");
        Document other(nullptr, "other", "other");
        Document wall(nullptr, "wall", "wall");
        Document slab(nullptr, "slab", "slab");
        // The photo documents three objects; what links to it does not count.
        for (Document* target : {&other, &wall, &slab})
            project.getLinkSet()->addLink(photo, target, "anna", QDateTime());
        // This link runs the other way, into the third document, which is expected to show no
        // counter further down.
        project.getLinkSet()->addLink(&other, third, "anna", QDateTime());

        auto* tree = static_cast<domainDocuments::ObjectHierarchy*>(project.getObjectHierarchy());
        const QModelIndex modelRow = tree->index(0, 0);
        const QModelIndex folderRow = tree->index(0, 0, modelRow);
        const QModelIndex photoRow = tree->index(0, 0, folderRow);
        // The caption is the name plus the number of outgoing links, here 3, while the edit role
        // must give the bare name, or a rename would take the counter along.
        QCOMPARE(tree->data(photoRow, Qt::DisplayRole).toString(),
            QStringLiteral("newURL ( ") + QChar(0x00BB) + QStringLiteral(" 3)"));
        QCOMPARE(tree->data(photoRow, Qt::EditRole).toString(), QStringLiteral("newURL"));
        // Six decimals are expected, so 48.1234567 is rounded to 48.123457.
        QCOMPARE(tree->data(photoRow, Qt::ToolTipRole).toString(),
            QStringLiteral("\nLat: 48.123457, Lon: 11.500000"));
        QCOMPARE(tree->itemData(modelRow).value(Qt::UserRole).toString(),
            "<docRoot>" + model->getRoot()->getID() + "</docRoot>");
        QCOMPARE(tree->itemData(folderRow).value(Qt::UserRole).toString(),
            "<docC>" + folder->getID() + "</docC>");
        QCOMPARE(tree->itemData(photoRow).value(Qt::UserRole).toString(),
            "<docD>" + photo->getID() + "</docD>");

        QVERIFY(!tree->setData(folderRow, "Folder", Qt::EditRole));
        // Building the tree may already have set the flag, so it is cleared to tie the next check
        // to the rename alone.
        model->getMetaData().clearModified();
        QVERIFY(tree->setData(folderRow, "Plans", Qt::EditRole));
        QVERIFY(model->getMetaData().isModified());

        // Two distinct names of three visible documents; one hidden document is told.
        QStringList names;
        bool limitReached = false;
        bool hasHidden = false;
        third->setName("c.pdf");
        project.setVisible(third, false);
        // The 2 caps the list, and both flags start out false, so a true value can only come from
        // this call.
        tree->getColumnValues(0, names, 2, limitReached, hasHidden, false, nullptr);
        QCOMPARE(names.size(), 2);
        QVERIFY(limitReached);
        QVERIFY(hasHidden);
        QVERIFY(!tree->data(tree->index(2, 0, folderRow), Qt::DisplayRole)
                     .toString()
                     .contains(QChar(0x00BB)));
        // The stack documents are destroyed before the project declared above them, so their links
        // go while both ends still exist.
        for (Document* target : {&other, &wall, &slab})
            project.getLinkSet()->removeLink(photo, target, "anna", QDateTime());
        project.getLinkSet()->removeLink(&other, third, "anna", QDateTime());
    }
};

VELMAR_TEST(TestDocumentHierarchy)
#include "tst_documenthierarchy.moc"
