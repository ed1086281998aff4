#include "testnavigator.h"

#include <navigator/packbookmarks.h>
#include <navigator/packprojectwidget.h>

#include <basic/packedstream.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using velmarCoreGui::PackProjectWidget;

namespace {

// The folder "work/proj" of project Alpha, whose documents store their models under
// Walls.modGEO.xml and scan.tsxml, beside the files of a second project Beta and of the
// usual companions of a project.
struct PackFixture
{
    testSupport::TempFolder root;
    testSupport::ScopedPrompts prompts;
    QString projectFile;

    PackFixture()
    {
        projectFile = root.writeFile(QStringLiteral("work/proj/Alpha.pfs"),
            "<project version=\"3.2\"><documentlist>"
            "<document modelID=\"w\" modelName=\"W\"><prfFileName>Walls.modGEO.xml</prfFileName>"
            "</document><document modelID=\"s\" modelName=\"S\">"
            "<prfFileName>scan.tsxml</prfFileName></document></documentlist></project>");
        for (const char* name : {"Alpha.prjGEO.xml", "Beta.prjGEO.xml", "Beta.pfs",
                 "DbInputForm.html", "LOGO_DbInputForm.png", "Alpha.cfgTF.xml", "M.modCD.xml",
                 "Other.modGEO.xml", "Walls.modGEO.xml", "scan.tsmap", "IntervalList.TF.xml",
                 ".hidden", "Alpha.prgs/run.js", "config/a.txt", "Alpha.setup/b.txt",
                 "Config.Tor F\xc3\xa4nek/plain.txt", "other/sub/deep.txt", "other/top.txt"})
            root.writeFile(QStringLiteral("work/proj/") + QString::fromUtf8(name), name);
    }

    QString path(const QString& name) const
    {
        return root.filePath(QStringLiteral("work/proj/") + name);
    }
};

QTreeWidgetItem* findItem(const PackProjectWidget& widget, const QString& text)
{
    for (QTreeWidgetItem* item : widget.itemList())
        if (item->text(0) == text)
            return item;
    return nullptr;
}

QStringList archivePaths(const QString& archive)
{
    basic::PackedArchive packed;
    basic::ZipUnzip::readPackedFiles(archive, packed);
    QStringList paths;
    for (const basic::PackedFile& file : packed.files)
        paths << QFileInfo(file.path).fileName();
    paths.sort();
    return paths;
}

QStringList checkedNames(const PackProjectWidget& widget)
{
    QStringList checked;
    QStringList unchecked;
    widget.collectFileSelection(checked, unchecked);
    QStringList names;
    for (const QString& path : checked)
        names << QFileInfo(path).fileName();
    names.sort();
    return names;
}

} // namespace

class TestPackProjectWidget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void fillingGivesEveryEntryItsStartingState_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("locked");
        QTest::newRow("project file") << "Alpha.pfs" << 2 << true;
        QTest::newRow("own project table") << "Alpha.prjGEO.xml" << 2 << true;
        QTest::newRow("other project's table") << "Beta.prjGEO.xml" << 0 << false;
        QTest::newRow("other project file") << "Beta.pfs" << 0 << false;
        QTest::newRow("input form") << "DbInputForm.html" << 2 << false;
        QTest::newRow("input form logo") << "LOGO_DbInputForm.png" << 2 << true;
        QTest::newRow("configuration") << "Alpha.cfgTF.xml" << 2 << false;
        QTest::newRow("model by suffix") << "M.modCD.xml" << 2 << false;
        QTest::newRow("model nobody stores") << "Other.modGEO.xml" << 0 << false;
        QTest::newRow("model a document stores") << "Walls.modGEO.xml" << 2 << true;
        QTest::newRow("map of a stored scan") << "scan.tsmap" << 2 << true;
        QTest::newRow("extra name") << "IntervalList.TF.xml" << 2 << true;
        QTest::newRow("program folder") << "Alpha.prgs" << 2 << false;
        QTest::newRow("below program folder") << "run.js" << 2 << false;
        QTest::newRow("config folder") << "config" << 2 << true;
        QTest::newRow("below config") << "a.txt" << 2 << true;
        QTest::newRow("setup folder") << "Alpha.setup" << 0 << false;
        QTest::newRow("below setup folder") << "b.txt" << 2 << true;
        QTest::newRow("customer folder")
            << QString::fromUtf8("Config.Tor F\xc3\xa4nek") << 2 << false;
        QTest::newRow("below customer folder") << "plain.txt" << 0 << false;
        QTest::newRow("nested folder") << "sub" << 0 << false;
    }
    void fillingGivesEveryEntryItsStartingState()
    {
        QFETCH(QString, name);
        QFETCH(int, state);
        QFETCH(bool, locked);
        PackFixture fixture;
        PackProjectWidget widget;
        widget.fillFileTree(fixture.projectFile,
            {QStringLiteral("IntervalList.TF.xml"), QStringLiteral("top.txt")});
        QTreeWidgetItem* item = findItem(widget, name);
        QVERIFY(item);
        QCOMPARE(int(item->checkState(0)), state);
        QCOMPARE(item->flags() == Qt::NoItemFlags, locked);
        QVERIFY(!findItem(widget, QStringLiteral(".hidden")));
        // An extra name only counts directly in the project folder.
        QCOMPARE(int(findItem(widget, QStringLiteral("top.txt"))->checkState(0)), 0);
    }

    void fillingListsFoldersFirstAndItemsAfterTheirContent()
    {
        PackFixture fixture;
        PackProjectWidget widget;
        widget.fillFileTree(fixture.projectFile, {});
        widget.fillFileTree(fixture.projectFile, {});
        const auto* tree = widget.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        QCOMPARE(tree->topLevelItemCount(), 17);
        QCOMPARE(widget.itemList().size(), 24);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Alpha.prgs"));
        QTreeWidgetItem* other = findItem(widget, QStringLiteral("other"));
        const int deep = widget.itemList().indexOf(findItem(widget, QStringLiteral("deep.txt")));
        const int sub = widget.itemList().indexOf(findItem(widget, QStringLiteral("sub")));
        QVERIFY(deep < sub && sub < widget.itemList().indexOf(other));
        QCOMPARE(other->data(1, Qt::UserRole).toString(), fixture.path(QStringLiteral("other")));
        QVERIFY(findItem(widget, QStringLiteral("sub"))->data(0, Qt::UserRole).isNull());
        QCOMPARE(widget.outputFile(), fixture.root.filePath(QStringLiteral("work/Alpha.zra")));
        QCOMPARE(widget.findChild<QLineEdit*>(QStringLiteral("lineEditOutputFile"))->text(),
            QDir::toNativeSeparators(widget.outputFile()));
        QCOMPARE(widget.findChild<QLabel*>(QStringLiteral("labelProjectFileName"))->text(),
            QStringLiteral("<b>") + QDir::toNativeSeparators(fixture.projectFile)
                + QStringLiteral("</b>"));
    }

    // A linked folder is not packed, so the tree lists it without following it: a link that
    // leads back to the project would otherwise fill the tree without end.
    void linkedFoldersAreListedNotFollowed()
    {
        PackFixture fixture;
        QVERIFY(QFile::link(
            fixture.root.filePath(QStringLiteral("work/proj")), fixture.path(QStringLiteral("mirror"))));
        QVERIFY(QFile::link(fixture.path(QStringLiteral("other")),
            fixture.path(QStringLiteral("other/sub/loop"))));
        PackProjectWidget widget;
        widget.fillFileTree(fixture.projectFile, {});
        QCOMPARE(widget.itemList().size(), 26);
        for (const char* link : {"mirror", "loop"}) {
            const QTreeWidgetItem* item = findItem(widget, QString::fromLatin1(link));
            QVERIFY2(item, link);
            QCOMPARE(item->childCount(), 0);
        }
    }

    void missingProjectFileLeavesTheTreeEmpty()
    {
        PackFixture fixture;
        PackProjectWidget widget;
        widget.fillFileTree(fixture.path(QStringLiteral("Gone.pfs")), {});
        QVERIFY(widget.itemList().isEmpty());
        QCOMPARE(widget.outputFile(), fixture.root.filePath(QStringLiteral("work/Gone.zra")));
    }

    void checkBoxesPassDownAndSumUp()
    {
        PackFixture fixture;
        PackProjectWidget widget;
        widget.fillFileTree(fixture.projectFile, {});
        QTreeWidgetItem* config = findItem(widget, QStringLiteral("config"));
        config->setCheckState(0, Qt::Unchecked);
        QCOMPARE(findItem(widget, QStringLiteral("a.txt"))->checkState(0), Qt::Unchecked);

        QTreeWidgetItem* other = findItem(widget, QStringLiteral("other"));
        findItem(widget, QStringLiteral("deep.txt"))->setCheckState(0, Qt::Checked);
        QCOMPARE(findItem(widget, QStringLiteral("sub"))->checkState(0), Qt::Checked);
        findItem(widget, QStringLiteral("sub"))->setCheckState(0, Qt::Unchecked);
        QCOMPARE(findItem(widget, QStringLiteral("deep.txt"))->checkState(0), Qt::Unchecked);
        // Checking the top-level folder reaches the nested file through the nested folder.
        other->setCheckState(0, Qt::Checked);
        QCOMPARE(findItem(widget, QStringLiteral("deep.txt"))->checkState(0), Qt::Checked);
        QCOMPARE(other->checkState(0), Qt::Checked);
        findItem(widget, QStringLiteral("top.txt"))->setCheckState(0, Qt::Unchecked);
        QCOMPARE(other->checkState(0), Qt::PartiallyChecked);
    }

    void headerClickSortsTheFirstColumn()
    {
        PackFixture fixture;
        PackProjectWidget widget;
        widget.fillFileTree(fixture.projectFile, {});
        auto* tree = widget.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        tree->header()->setSortIndicator(0, Qt::DescendingOrder);
        emit tree->header()->sectionClicked(0);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("scan.tsmap"));
        QCOMPARE(widget.itemList().first()->text(0), QStringLiteral("run.js"));
    }

    void choosingTheOutputFile()
    {
        PackFixture fixture;
        PackProjectWidget widget;
        widget.fillFileTree(fixture.projectFile, {});
        fixture.prompts.enqueue(QString());
        widget.chooseOutputFile();
        QCOMPARE(widget.outputFile(), fixture.root.filePath(QStringLiteral("work/Alpha.zra")));
        QCOMPARE(
            fixture.prompts.askedTitles(), QStringList(QStringLiteral("Select a file to write")));
        fixture.prompts.enqueue(fixture.root.filePath(QStringLiteral("b.zra")));
        widget.chooseOutputFile();
        QCOMPARE(widget.outputFile(), fixture.root.filePath(QStringLiteral("b.zra")));
    }

    void packingWritesTheCheckedFiles()
    {
        PackFixture fixture;
        velmarCore::NavigatorProject navigator;
        testSupport::RecordingProgress mainProgress;
        navigator.setProgress(&mainProgress);
        PackProjectWidget widget;
        widget.setProjectNavigator(&navigator);
        widget.fillFileTree(fixture.projectFile, {});
        auto* ok = widget.findChild<QPushButton*>(QStringLiteral("pushButtonOK"));
        auto* output = widget.findChild<QLineEdit*>(QStringLiteral("lineEditOutputFile"));

        widget.show();
        output->clear();
        fixture.prompts.enqueue(int(QMessageBox::Ok));
        ok->click();
        QCOMPARE(fixture.prompts.askedTexts(),
            QStringList(QStringLiteral("Please choose an output file.")));
        QVERIFY(ok->isEnabled());
        QVERIFY(widget.isVisible());

        const QString archive = fixture.root.filePath(QStringLiteral("new/deeper/a.zra"));
        output->setText(archive);
        ok->click();
        QVERIFY(!widget.isVisible());
        QVERIFY(ok->isEnabled());
        QCOMPARE(archivePaths(archive), checkedNames(widget));
        QVERIFY(archivePaths(archive).contains(QStringLiteral("Walls.modGEO.xml")));
        QVERIFY(!archivePaths(archive).contains(QStringLiteral("Beta.pfs")));
        QCOMPARE(mainProgress.messages.last(), QStringLiteral("Project saved [%1]").arg(archive));
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
    }

    void failedPackingReportsAndHides()
    {
        PackFixture fixture;
        PackProjectWidget widget;
        widget.fillFileTree(fixture.projectFile, {});
        QFile::remove(fixture.path(QStringLiteral("Alpha.prjGEO.xml")));
        const QString archive = fixture.root.filePath(QStringLiteral("a.zra"));
        widget.findChild<QLineEdit*>(QStringLiteral("lineEditOutputFile"))->setText(archive);
        widget.show();
        fixture.prompts.enqueue(int(QMessageBox::Ok));
        widget.writeProject();
        QCOMPARE(fixture.prompts.askedTitles(), QStringList(QStringLiteral("Save Archive")));
        QVERIFY(fixture.prompts.askedTexts().first().startsWith(
            QStringLiteral("Creation of ZRA failed!\n")));
        QVERIFY(!QFileInfo::exists(archive));
        QVERIFY(!widget.isVisible());
        QVERIFY(widget.findChild<QPushButton*>(QStringLiteral("pushButtonOK"))->isEnabled());
        QVERIFY(widget.writeFailure().startsWith(QStringLiteral("Creation of ZRA failed!\n")));

        fixture.root.writeFile(QStringLiteral("blocker"), "x");
        widget.findChild<QLineEdit*>(QStringLiteral("lineEditOutputFile"))
            ->setText(fixture.root.filePath(QStringLiteral("blocker/a.zra")));
        fixture.prompts.enqueue(int(QMessageBox::Ok));
        widget.writeProject();
        QCOMPARE(fixture.prompts.askedTexts().last(),
            QStringLiteral("Error: Project not saved.\nCould not create directory [%1]")
                .arg(fixture.root.filePath(QStringLiteral("blocker"))));
    }

    void bookmarksKeepAndRestoreSelections()
    {
        PackFixture fixture;
        velmarCore::NavigatorProject navigator;
        domainBim::NavigatorProjectInfo info;
        info.setFileName(fixture.projectFile);
        navigator.setProjectInfo(info);
        PackProjectWidget widget;
        widget.setProjectNavigator(&navigator);
        widget.fillFileTree(fixture.projectFile, {});
        auto* box = widget.findChild<QComboBox*>(QStringLiteral("comboBoxBookmarks"));
        auto* global = widget.findChild<QCheckBox*>(QStringLiteral("checkBoxGlobalBookmark"));
        auto* progress = widget.findChild<QLabel*>(QStringLiteral("labelProgress"));
        velmarCore::PackProjectBookmarkModel& model = *navigator.getPackBookmarkModel();

        // A bookmark needs a name.
        for (const QString& blank : {QString(), QStringLiteral("  \t")}) {
            box->setEditText(blank);
            widget.createBookmark();
            QCOMPARE(box->count(), 0);
            QCOMPARE(progress->text(), QStringLiteral("Please enter a name for a new bookmark."));
        }

        // Packed: the program folder; left out: the config folder, so its locked file too.
        findItem(widget, QStringLiteral("config"))->setCheckState(0, Qt::Unchecked);
        global->setChecked(true);
        box->setEditText(QStringLiteral("Plan"));
        widget.createBookmark();
        box->setEditText(QStringLiteral("Plan"));
        widget.createBookmark();
        QCOMPARE(progress->text(), QStringLiteral("Bookmark 'Plan~(1)' created."));
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentText(), QStringLiteral("Plan~(1)"));
        QCOMPARE(model.findBookmark(QStringLiteral("Plan"))->getType(), 2);
        const QStringList checked = model.findBookmark(QStringLiteral("Plan"))->checkedFiles();
        QVERIFY(checked.contains(fixture.path(QStringLiteral("Alpha.prgs"))));
        QVERIFY(model.findBookmark(QStringLiteral("Plan"))
                    ->uncheckedFiles()
                    .contains(fixture.path(QStringLiteral("config/a.txt"))));
        // Files first, then the top-level folders.
        QVERIFY(!QFileInfo(checked.first()).isDir());
        QVERIFY(QFileInfo(checked.last()).isDir());

        widget.fillFileTree(fixture.projectFile, {});
        QCOMPARE(findItem(widget, QStringLiteral("a.txt"))->checkState(0), Qt::Checked);
        widget.activateBookmark(QStringLiteral("Plan"));
        QCOMPARE(findItem(widget, QStringLiteral("a.txt"))->checkState(0), Qt::Unchecked);
        QVERIFY(!checkedNames(widget).contains(QStringLiteral("a.txt")));
        QCOMPARE(progress->text(), QStringLiteral("Bookmark 'Plan' activated."));

        global->setChecked(false);
        box->setEditText(QStringLiteral("Plan"));
        findItem(widget, QStringLiteral("Beta.pfs"))->setCheckState(0, Qt::Checked);
        widget.updateBookmark();
        QCOMPARE(progress->text(), QStringLiteral("Bookmark 'Plan' updated."));
        QCOMPARE(model.findBookmark(QStringLiteral("Plan"))->getType(), 2);
        QVERIFY(model.findBookmark(QStringLiteral("Plan"))
                    ->checkedFiles()
                    .contains(fixture.path(QStringLiteral("Beta.pfs"))));

        global->setChecked(true);
        box->setEditText(QStringLiteral("Nothing"));
        widget.deleteBookmark();
        QVERIFY(global->isChecked());
        box->setEditText(QStringLiteral("Plan"));
        widget.deleteBookmark();
        QVERIFY(!global->isChecked());
        QCOMPARE(progress->text(), QStringLiteral("Bookmark 'Plan' deleted."));
        QCOMPARE(box->count(), 1);
    }

    void bookmarkOfACheckedFolderChecksItsFiles()
    {
        PackFixture fixture;
        velmarCore::NavigatorProject navigator;
        PackProjectWidget widget;
        widget.setProjectNavigator(&navigator);
        widget.fillFileTree(fixture.projectFile, {});
        const QString folder = fixture.path(QString::fromUtf8("Config.Tor F\xc3\xa4nek"));
        const QString file = folder + QStringLiteral("/plain.txt");
        // The filling checked the folder but not its file; the folder changes during the
        // activation and passes its state on, over what the bookmark says of the file.
        findItem(widget, QStringLiteral("plain.txt"))->parent()->setCheckState(0, Qt::Unchecked);
        widget.applySelection({folder}, {file});
        QCOMPARE(findItem(widget, QStringLiteral("plain.txt"))->checkState(0), Qt::Checked);
    }
};

VELMAR_TEST(TestPackProjectWidget)
#include "tst_packprojectwidget.moc"
