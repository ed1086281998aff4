/*
 * Checks that the settings of registered property types, and the bookmarks made over such types,
 * survive saving and loading. The type tests register types, write them to an XML file, change the
 * same objects in memory and read the file back over them. The bookmark tests open projects for
 * different users on one temporary folder, where the user decides which bookmarks are found. Type
 * registration is static and not tied to a project object, so the singletons are reset before each
 * test.
 */
#include "../testbimproject.h"

#include <persistence/persistencepropertytypes.h>

#include <model/bookmark.h>
#include <model/bookmarkmodels.h>
#include <model/propertytype.h>
#include <model/propertytypetree.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

using bimTestSupport::TestBimProject;
using domainBim::PersistencePropertyTypes;

namespace {

// Makes a string type, so its key in the files is the name followed by ##xs:string; Finish becomes
// Finish##xs:string.
model::PropertyType* registerType(const QString& name)
{
    return model::PropertyType::registerType(
        name, model::DataTypeString, 1, QString(), false, QString());
}

// Only sets the fields and loads nothing; a test calls readBookmarks itself. The project name is
// fixed, so projects opened on the same folder share tower.global, while the user name selects the
// session folder, such as tower.session.anna.
std::unique_ptr<TestBimProject> openProject(const QString& folder, const QString& user)
{
    auto project = std::make_unique<TestBimProject>();
    project->projectDirectory = folder;
    project->projectName = QStringLiteral("tower");
    project->projectUser = user;
    return project;
}

model::PropertyTypeBookmarkModel& bookmarks(TestBimProject& project)
{
    return *project.getPropertyTypeModel()->getBookmarkModel();
}

} // namespace

// The property-type file and the property-type bookmark files of a project.
class TestPersistencePropertyTypes : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // Every registered type is written, changed or not, and read back as the project's setting.
    void everyTypeSurvivesASave()
    {
        const testSupport::TempFolder folder;
        const QString path = folder.filePath("tower.ptype.xml");
        model::PropertyType* changed = registerType("Fire rating");
        model::PropertyType* untouched = registerType("Finish");
        untouched->setDisplayName("Surface finish");
        // Saving clears the modified marks. The display name of the untouched type was set before
        // this save, so that type counts as unmodified below, while the one changed afterwards
        // does not.
        QCOMPARE(PersistencePropertyTypes::writePropertyTypes(path), 1);
        changed->setDisplayName("Fire class");
        changed->setUnit("m");
        changed->setInheritable(true);
        QVERIFY(changed->isModified());
        QVERIFY(!untouched->isModified());
        // A second save holds both types again, not only the modified one.
        QCOMPARE(PersistencePropertyTypes::writePropertyTypes(path), 1);
        QVERIFY(!changed->isModified());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The search strings span several attributes, so they also fix the order key, displayName,
        // uom, inh.
        QVERIFY(content.contains("key=\"Finish##xs:string\" displayName=\"Surface finish\""));
        QVERIFY(content.contains(
            "key=\"Fire rating##xs:string\" displayName=\"Fire class\" uom=\"m\" inh=\"true\""));

        // Both types are given wrong values in memory, so the right ones can only come from the
        // file.
        changed->setDisplayName("other");
        untouched->setDisplayName(QString());
        PersistencePropertyTypes::readPropertyTypes(path);
        QCOMPARE(changed->getDisplayName(), QString("Fire class"));
        QCOMPARE(changed->getUnit(), QString("m"));
        QVERIFY(changed->isInheritable());
        QCOMPARE(untouched->getDisplayName(), QString("Surface finish"));
        // Values taken from a file mark a type as updated but not as modified; loading alone must
        // not look like a change that needs saving.
        QVERIFY(changed->isUpdated());
        QVERIFY(!changed->isModified());
        QVERIFY(!untouched->isModified());
    }

    // Unknown keys create nothing; empty units and flags keep the type's values; an empty
    // display name falls back to the name.
    void readingKeepsWhatTheFileLeavesOpen()
    {
        const testSupport::TempFolder folder;
        model::PropertyType* type = registerType("Height");
        type->setUnit("m");
        type->setInheritable(true);
        type->setDisplayName("Level height");
        // The root element has a made-up name here and is called ptypes in the damaged file below;
        // the reader finds the pt entries in both cases.
        const QString path = folder.writeFile("tower.ptype.xml",
            "<anything><ptypedata>"
            "<pt key=\"Height##xs:string\" displayName=\"\" uom=\"\" inh=\"\"/>"
            "<pt key=\"Unknown##xs:string\" displayName=\"X\"/>"
            "</ptypedata></anything>");
        PersistencePropertyTypes::readPropertyTypes(path);
        QCOMPARE(type->getDisplayName(), QString("Height"));
        QCOMPARE(type->getUnit(), QString("m"));
        QVERIFY(type->isInheritable());
        QVERIFY(!model::PropertyType::lookup("Unknown##xs:string"));

        type->setDisplayName("Changed");
        // The ptypedata element is still open when the root is closed, so parsing fails there. The
        // pt entry before it is complete and is applied, and the type ends up unmodified in spite
        // of the failed file and the name set just before.
        const QString damaged = folder.writeFile("damaged.ptype.xml",
            "<ptypes><ptypedata><pt key=\"Height##xs:string\" displayName=\"Bad\"/></ptypes>");
        // A damaged file is read up to its error.
        PersistencePropertyTypes::readPropertyTypes(damaged);
        QCOMPARE(type->getDisplayName(), QString("Bad"));
        QVERIFY(!type->isModified());
    }

    // Shared bookmarks go to the global folder, the user's own to the session folder.
    void bookmarksOfTwoUsers()
    {
        const testSupport::TempFolder folder;
        // The folders are created by hand because the outcome of a save depends on them. Only Anna
        // gets a session folder, which is what makes Bert's save return -2 later.
        QVERIFY(QDir(folder.path()).mkpath("tower.global"));
        QVERIFY(QDir(folder.path()).mkpath("tower.session.anna"));
        {
            auto anna = openProject(folder.path(), "anna");
            // The last argument is the bookmark type: 1 is the user's own, 2 is shared.
            auto* mine = new model::PropertyTypeBookmark("id-1", "mine", 1);
            // The number 1 selects which set of inactive keys is filled; the same number is used
            // to fetch the set after reading.
            mine->setInactiveKeys(1, {model::PropertyTypeKey("Area", model::DataTypeDouble)});
            bookmarks(*anna).addBookmark(mine);
            bookmarks(*anna).addBookmark(new model::PropertyTypeBookmark("id-2", "shared", 2));
            // With both folders in place the save returns 1. The project goes away at the end of
            // this block, so the later ones can get the bookmarks only from the files.
            QCOMPARE(PersistencePropertyTypes::writeBookmarks(*anna).code, 1);
        }
        {
            auto bert = openProject(folder.path(), "bert");
            PersistencePropertyTypes::readBookmarks(*bert);
            QCOMPARE(bookmarks(*bert).bookmarkNames(), QStringList {"shared"});
            // Bert has no session folder: writing his own bookmarks fails, the shared ones not.
            QCOMPARE(PersistencePropertyTypes::writeBookmarks(*bert).code, -2);
        }
        auto anna = openProject(folder.path(), "anna");
        PersistencePropertyTypes::readBookmarks(*anna);
        // The shared bookmark now stands first although it was added second. Finding it at all
        // also shows that Bert's save, which failed for his own part, left the shared file
        // readable.
        QCOMPARE(bookmarks(*anna).bookmarkNames(), (QStringList {"shared", "mine"}));
        const model::PropertyTypeBookmark* mine = bookmarks(*anna).findById("id-1");
        QVERIFY(mine);
        QCOMPARE(mine->getType(), 1);
        QCOMPARE(mine->getInactiveKeys().value(1),
            QSet<model::PropertyTypeKey> {model::PropertyTypeKey("Area", model::DataTypeDouble)});
    }

    // Read bookmarks get unique names, identifiers and the shared type where the file has none.
    void bookmarkFileDefaults()
    {
        const testSupport::TempFolder folder;
        // The first bookmark has neither ID nor type, so it gets a generated identifier and type
        // 2; the second keeps its type 1. Both are called A, and the later one becomes A~(2).
        const QString path = folder.writeFile("bkmPropTypes.xml",
            "<proptypeBkm><bkmList>"
            "<bkm name=\"A\"><ptlist domain=\"geometry\" state=\"active\"><pt>X##xs:string</pt>"
            "</ptlist></bkm>"
            "<bkm ID=\"b\" name=\"A\" type=\"1\"/>"
            "</bkmList></proptypeBkm>");
        TestBimProject project;
        PersistencePropertyTypes::readBookmarkFile(bookmarks(project), path);
        QCOMPARE(bookmarks(project).bookmarkNames(), (QStringList {"A", "A~(2)"}));
        const model::PropertyTypeBookmark* first = bookmarks(project).bookmarkAt(0);
        QVERIFY(!first->getID().isEmpty());
        QCOMPARE(first->getType(), 2);
        // The file lists its key with the state active, so nothing goes into the inactive set.
        QVERIFY(first->getInactiveKeys().isEmpty());
        QCOMPARE(bookmarks(project).bookmarkAt(1)->getType(), 1);
    }
};

VELMAR_TEST(TestPersistencePropertyTypes)

#include "tst_persistencepropertytypes.moc"
