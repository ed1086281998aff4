/*
 * Runs the pack bookmarks of a navigator project against real files in a temporary folder. The
 * tests take the model from a BookmarkFixture, whose project file name decides where the user and
 * the global bookmark file lie. Where storage matters, bookmarks go through write() to XML and
 * return through a second model or a raw look at the bytes, so the comparison does not rest on
 * what is in memory. The modified flag links the steps: changes set it, a successful write clears
 * it, and a failed save has to leave it set.
 */
#include "testnavigator.h"

#include <navigator/navigatorproject.h>
#include <navigator/packbookmarks.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/navigatorprojectinfo.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/metadata.h>

#include <basic/identifiers.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

using velmarCore::PackProjectBookmark;
using velmarCore::PackProjectBookmarkModel;

namespace {

// A file that cannot be opened reads as empty. A check that some text is absent therefore also
// passes when the file is missing, so existence needs a check of its own.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A navigator whose project file is "X.pfs" in a temporary folder (not written).
struct BookmarkFixture
{
    // Declared before the navigator and so destroyed after it: the folder still exists while the
    // navigator is torn down.
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;

    // The project file name has to be set before bookmarks are read or written, because their
    // folders are derived from it.
    BookmarkFixture()
    {
        domainBim::NavigatorProjectInfo info;
        info.setFileName(root.filePath(QStringLiteral("X.pfs")));
        navigator.setProjectInfo(info);
    }

    PackProjectBookmarkModel& bookmarks() const { return *navigator.getPackBookmarkModel(); }
    QString folder() const { return root.path(); }
    // Spelled out here instead of asked from the model, so a changed folder layout fails the
    // tests. For a project user "u" it gives "<folder>/X.session.u/bkmPack.xml"; the user comes
    // from the navigator, so the test does not depend on who runs it.
    QString userFile() const
    {
        return folder() + QStringLiteral("/X.session.") + navigator.getProjectUser()
            + QStringLiteral("/bkmPack.xml");
    }
    QString globalFile() const { return folder() + QStringLiteral("/X.global/bkmPack.xml"); }
};

// Lists the names in row order, so comparing the result checks the order of the bookmarks as well.
QStringList names(const PackProjectBookmarkModel& model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(model.data(model.index(row, 0)).toString());
    return list;
}

} // namespace

class TestPackBookmarks : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, when the fixture local to the
    // test is already destroyed.
    void cleanup() { testSupport::resetSingletons(); }

    void namesStayUnique()
    {
        BookmarkFixture fixture;
        PackProjectBookmarkModel& model = fixture.bookmarks();
        // Listens to the model for the whole test and reports a failure when the signals for
        // inserted or removed rows do not match the row count.
        QAbstractItemModelTester tester(&model);
        PackProjectBookmark* first = model.createBookmark(
            QStringLiteral("A"), 1, {QStringLiteral("a.ifc")}, {QStringLiteral("b.ifc")});
        // A taken name gets the next free suffix: the second "A" becomes "A~(1)", the third
        // "A~(2)".
        model.createBookmark(QStringLiteral("A"), 2, {}, {});
        model.createBookmark(QStringLiteral("A"), 2, {}, {});
        QCOMPARE(names(model), (QStringList {"A", "A~(1)", "A~(2)"}));
        QCOMPARE(first->checkedFiles(), QStringList {QStringLiteral("a.ifc")});
        QCOMPARE(first->uncheckedFiles(), QStringList {QStringLiteral("b.ifc")});
        QVERIFY(!first->getID().isEmpty());
        QCOMPARE(model.indexOf(first), 0);
        QCOMPARE(model.findBookmark(QStringLiteral("A~(1)")), model.bookmarkAt(1));

        QVERIFY(model.removeBookmark(QStringLiteral("A")));
        QVERIFY(!model.hasName(QStringLiteral("A")));
        QCOMPARE(
            model.createBookmark(QStringLiteral("A"), 1, {}, {})->getName(), QStringLiteral("A"));
        // The freed name "A" is given out again without a suffix, but the new bookmark goes to the
        // end instead of the old row 0.
        QCOMPARE(names(model), (QStringList {"A~(1)", "A~(2)", "A"}));

        // An unknown name removes nothing and still marks the model changed.
        model.setModified(false);
        QVERIFY(!model.removeBookmark(QStringLiteral("none")));
        QVERIFY(model.isModified());
        model.setModified(false);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.isModified());
    }

    void rowsShowNameAndKind()
    {
        BookmarkFixture fixture;
        PackProjectBookmarkModel& model = fixture.bookmarks();
        model.createBookmark(QStringLiteral("mine"), 1, {}, {});
        model.createBookmark(QStringLiteral("ours"), 2, {}, {});
        model.createBookmark(QStringLiteral("odd"), 3, {}, {});
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model.data(model.index(1, 0), Qt::EditRole).toString(), QStringLiteral("ours"));
        QVERIFY(!model.data(model.index(0, 0), Qt::DecorationRole).isNull());
        QVERIFY(!model.data(model.index(1, 0), Qt::DecorationRole).isNull());
        // Kinds 1 and 2 have an icon. Kind 3 is accepted and shows its name, but has none.
        QVERIFY(model.data(model.index(2, 0), Qt::DecorationRole).isNull());
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
        QCOMPARE(model.itemText(2), QStringLiteral("odd"));
    }

    // User bookmarks go to the session folder, global ones to the global folder; paths in
    // the project folder are stored below it and come back absolute.
    void roundTrip()
    {
        BookmarkFixture fixture;
        const QString inside = fixture.folder() + QStringLiteral("/a/b.ifc");
        // Only the leading project folder is taken off, not its text further on.
        const QString nested = fixture.folder() + QStringLiteral("/copy") + fixture.folder();
        // Four checked paths go in and three come back, as the empty one is dropped. With the
        // project folder "/t", nested is "/t/copy/t" and must be stored as "/copy/t"; taking off
        // each occurrence would store "/copy" and read back "/t/copy".
        fixture.bookmarks().createBookmark(QStringLiteral("Mine"), 1,
            {inside, QString(), QStringLiteral("/elsewhere/c.ifc"), nested},
            {QStringLiteral("X.vp.xml")});
        fixture.bookmarks().createBookmark(QStringLiteral("Ours"), 2, {inside}, {});
        // Kind 3 belongs to neither file. It lives in memory only, and leaving it out does not
        // count as an error.
        fixture.bookmarks().createBookmark(QStringLiteral("Memory"), 3, {inside}, {});
        int status = 0;
        fixture.bookmarks().write(status);
        QCOMPARE(status, 1);
        QVERIFY(!fixture.bookmarks().isModified());
        const QByteArray user = readAll(fixture.userFile());
        QVERIFY(user.contains("url=\"/a/b.ifc\""));
        QVERIFY(user.contains("url=\"file:///elsewhere/c.ifc\""));
        QVERIFY(user.contains("c=\"false\" url=\"X.vp.xml\""));
        QVERIFY(!user.contains("Ours"));
        QVERIFY(!readAll(fixture.globalFile()).contains("Mine"));
        QVERIFY(!user.contains("Memory") && !readAll(fixture.globalFile()).contains("Memory"));

        // The first write cleared the modified flag, so this one has nothing to do and answers 2
        // instead of 1.
        fixture.bookmarks().write(status);
        QCOMPARE(status, 2);

        // A second model on the same navigator finds the same files but starts without bookmarks,
        // so what it holds after read() comes from disk.
        PackProjectBookmarkModel copy(&fixture.navigator);
        copy.read(status);
        QCOMPARE(status, 1);
        // The user file is read before the global one, which fixes this order.
        QCOMPARE(names(copy), (QStringList {"Mine", "Ours"}));
        QCOMPARE(copy.bookmarkAt(0)->checkedFiles(),
            (QStringList {inside, QStringLiteral("/elsewhere/c.ifc"), nested}));
        QCOMPARE(copy.bookmarkAt(0)->uncheckedFiles(), QStringList {QStringLiteral("X.vp.xml")});
        QCOMPARE(copy.bookmarkAt(0)->getType(), 1);
        QCOMPARE(copy.bookmarkAt(0)->getID(), fixture.bookmarks().bookmarkAt(0)->getID());
        QCOMPARE(copy.bookmarkAt(1)->getType(), 2);
        // Reading adds bookmarks but must not count as a change, or the next save would write
        // unchanged files again.
        QVERIFY(!copy.isModified());
    }

    // An update replaces both lists and keeps name, identifier and kind; the next save writes
    // it even when nothing else changed.
    void updatesAreWritten()
    {
        BookmarkFixture fixture;
        const QString first = fixture.folder() + QStringLiteral("/a.ifc");
        const QString second = fixture.folder() + QStringLiteral("/b.ifc");
        PackProjectBookmark* created
            = fixture.bookmarks().createBookmark(QStringLiteral("Plan"), 2, {first}, {second});
        const QString id = created->getID();
        int status = 0;
        // Clears the modified flag, so the status 1 of the second write shows that updating alone
        // marks the model changed.
        fixture.bookmarks().write(status);
        QCOMPARE(status, 1);

        // Names are matched by exact case: "plan" finds nothing, and no bookmark is created for
        // it, as the count of 1 below confirms.
        QVERIFY(!fixture.bookmarks().updateBookmark(QStringLiteral("plan"), {second}, {first}));
        // The same pointer comes back, so the bookmark is changed in place. The lists are swapped,
        // so merging instead of replacing would leave both files in each list.
        QCOMPARE(
            fixture.bookmarks().updateBookmark(QStringLiteral("Plan"), {second}, {first}), created);
        fixture.bookmarks().write(status);
        QCOMPARE(status, 1);
        PackProjectBookmarkModel copy(&fixture.navigator);
        copy.read(status);
        QCOMPARE(copy.bookmarkCount(), 1);
        QCOMPARE(copy.bookmarkAt(0)->checkedFiles(), QStringList {second});
        QCOMPARE(copy.bookmarkAt(0)->uncheckedFiles(), QStringList {first});
        QCOMPARE(copy.bookmarkAt(0)->getID(), id);
        QCOMPARE(copy.bookmarkAt(0)->getType(), 2);
    }

    void readingToleratesAndRefuses_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("count");
        // Without an ID the bookmark is still read and gets a new identifier. "/x.ifc" is resolved
        // against the project folder "/P" to "/P/x.ifc", while "D:/other/y.ifc" has no leading
        // slash and stays as it is.
        QTest::newRow("no identifier")
            << QByteArray("<fileList><fileBM name=\"N\" bkmType=\"2\"><checkedFiles><file c=\"1\" "
                          "url=\"/x.ifc\"/></checkedFiles><uncheckedFiles><file c=\"false\" "
                          "url=\"D:/other/y.ifc\"/></uncheckedFiles></fileBM></fileList>")
            << 1 << 1;
        // The checkedFiles element is never closed. The bookmark begun before the error must not
        // remain in the model, hence the count 0.
        QTest::newRow("malformed")
            << QByteArray("<fileList><fileBM ID=\"i\" name=\"N\"><checkedFiles></fileBM>") << -2
            << 0;
    }
    void readingToleratesAndRefuses()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, status);
        QFETCH(int, count);
        BookmarkFixture fixture;
        const QString path = fixture.root.writeFile(QStringLiteral("bkmPack.xml"), content);
        // Zero is none of the expected statuses, so a read that leaves the status untouched fails
        // the comparison.
        int read = 0;
        fixture.bookmarks().readFile(read, path, QStringLiteral("/P"));
        QCOMPARE(read, status);
        QCOMPARE(fixture.bookmarks().bookmarkCount(), count);
        if (count == 1) {
            QVERIFY(!fixture.bookmarks().bookmarkAt(0)->getID().isEmpty());
            QCOMPARE(fixture.bookmarks().bookmarkAt(0)->checkedFiles(),
                QStringList {QStringLiteral("/P/x.ifc")});
            QCOMPARE(fixture.bookmarks().bookmarkAt(0)->uncheckedFiles(),
                QStringList {QStringLiteral("D:/other/y.ifc")});
        }
        // A file that does not exist gives -1, distinct from the -2 of malformed content.
        fixture.bookmarks().readFile(
            read, fixture.root.filePath(QStringLiteral("none.xml")), QString());
        QCOMPARE(read, -1);
    }

    // The save step: "OK" when written, "Up to date" when nothing changed, "ERRORS" when a file
    // cannot be written, and then the bookmarks are written again at the next save.
    void saveStep()
    {
        BookmarkFixture fixture;
        testSupport::ScopedPrompts prompts;
        const QString file = fixture.root.filePath(QStringLiteral("X.pfs"));
        const QString line = QStringLiteral("Writing 'Pack Project' Bookmarks ... ");
        // Saves the project and returns what follows the prefix in the report, such as "OK".
        // Without a matching line the result is empty, so a skipped step fails the comparisons
        // too.
        const auto saveLine = [&] {
            fixture.navigator.saveProjectWait(0, false, false, file);
            for (const QString& text : fixture.navigator.getSaveReport())
                if (text.startsWith(line))
                    return text.mid(line.size());
            return QString();
        };
        fixture.bookmarks().createBookmark(QStringLiteral("Mine"), 1, {file}, {});
        QCOMPARE(saveLine(), QStringLiteral("OK"));
        QVERIFY(QFile::exists(fixture.userFile()));
        QCOMPARE(saveLine(), QStringLiteral("Up to date"));

        // Only user bookmarks: the global file is written all the same, empty.
        QVERIFY(QFile::exists(fixture.globalFile()));
        QVERIFY(!readAll(fixture.globalFile()).contains("fileBM"));

        fixture.bookmarks().createBookmark(QStringLiteral("Ours"), 2, {file}, {});
        // The file has to go first, because mkpath() cannot create a folder where a file of that
        // name exists. A folder in its place cannot be opened for writing, whatever rights the
        // user running the test has.
        QVERIFY(QFile::remove(fixture.globalFile()));
        QVERIFY(QDir().mkpath(fixture.globalFile()));
        QCOMPARE(saveLine(), QStringLiteral("ERRORS"));
        QVERIFY(fixture.navigator.getSaveReport().last().startsWith(QStringLiteral("Error(s)")));
        // The flag must survive the failure; otherwise the next save would report "Up to date" and
        // "Ours" would never reach the disk.
        QVERIFY(fixture.bookmarks().isModified());
        QVERIFY(readAll(fixture.userFile()).contains("Mine"));
        QVERIFY(QDir(fixture.globalFile()).removeRecursively());
        QCOMPARE(saveLine(), QStringLiteral("OK"));
        QVERIFY(readAll(fixture.globalFile()).contains("Ours"));
    }

    void projectFileList_data()
    {
        QTest::addColumn<QString>("modelFile");
        QTest::addColumn<bool>("withMappings");
        QTest::newRow("without schedule") << QString() << false;
        QTest::newRow("with schedule") << QStringLiteral("Plan.tsxml") << true;
    }
    // Compares the files that belong to the project with a folder that also holds strangers: other
    // names, another case of the suffix, a session folder and the scripts of a project "Y".
    void projectFileList()
    {
        QFETCH(QString, modelFile);
        QFETCH(bool, withMappings);
        BookmarkFixture fixture;
        for (const char* name : {"X.pfs", "X.vp.xml", "X.rgn.xml", "X.prg.xml", "Notes.txt",
                 "X.PFS", "Plan.tsmap", "DbInputForm.html", "X.global/sub/c.xml", "X.global/a.xml",
                 "X.session.someone/u.xml", "Y.scripts/s.js"})
            fixture.root.writeFile(QString::fromLatin1(name), "x");
        domainGeometry3D::Project* geometry = fixture.navigator.getDomainGeometry()->getProject();
        std::unique_ptr<domainGeometry3D::Model> model;
        if (!modelFile.isEmpty()) {
            // The geometry project receives a raw pointer while the test keeps the ownership.
            model = std::make_unique<domainGeometry3D::Model>(basic::createId());
            model->getMetaData().setProjectFileName(modelFile);
            fixture.navigator.addModelToGeometryProject(model.get());
        }
        QStringList files = fixture.bookmarks().projectFileList();
        // Taken out before the first comparison, since a failing QCOMPARE returns at once and
        // would destroy the model while the project still refers to it.
        if (model)
            geometry->removeModel(model.get());
        // Every side file the opening reads goes with the project, the regions and the
        // programs of the older layout too.
        QStringList expected {QStringLiteral("DbInputForm.html"), QStringLiteral("X.pfs"),
            QStringLiteral("X.vp.xml"), QStringLiteral("X.rgn.xml"), QStringLiteral("X.prg.xml"),
            QStringLiteral("X.global/a.xml"), QStringLiteral("X.global/sub/c.xml")};
        // Plan.tsxml is never written to the folder, so its entry comes from the project file name
        // of the model. Plan.tsmap exists in both rows, but counts only when that model is there.
        if (withMappings)
            expected << QStringLiteral("Plan.tsxml") << QStringLiteral("Plan.tsmap");
        // Both sides are sorted, so the order in which the files are listed is not part of what is
        // tested.
        files.sort();
        expected.sort();
        QCOMPARE(files, expected);
    }
};

VELMAR_TEST(TestPackBookmarks)
#include "tst_packbookmarks.moc"
