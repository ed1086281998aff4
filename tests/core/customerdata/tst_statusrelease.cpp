/*
 * Checks the CSV file that a status writes and the release of a project folder. The CSV tests load
 * a status definition, let the provider write the file and compare its bytes or the reported
 * error. The release tests prepare the folder, arm answerPackWindow() and only then call
 * releaseProject(), because the pack window has to be answered while that call is still running.
 * Afterwards they look at the interval list left in the folder and at the messages and errors
 * which the fixture's progress recorded.
 */
#include "customerfixture.h"

#include <navigator/packprojectwidget.h>

#include <basic/packedstream.h>

#include <testSupport/testregistry.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testSupport::CustomerFixture;

namespace {

// The interval text holds both a semicolon and a non-ASCII letter, so one row shows the quoting
// and the encoding at once. Several release tests load the same list, where the name Montage
// serves as the mark of the released list.
const QByteArray csvStatus
    = "<intList name=\"Montage\" active=\"true\" csv=\"true\">"
      "<prop prefix=\"\" cadSOLL=\"Soll\"/>"
      "<interval text=\"sp\u00e4t; sehr\" abw=\"-9000\" color=\"1 2 3\"/></intList>";

// A file that cannot be opened yields the word "missing" instead of an empty array, so a
// comparison fails with a telling value and an absent file is not mistaken for an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// Answers the pack window once the release shows it: packs into the archive, or cancels when
// the archive is empty.
void answerPackWindow(const QString& archive, int tries = 1000)
{
    // The lambda runs only when an event loop turns, so it can be armed before the window exists.
    // A miss arms the next look with one try less: from 1000 down to 0 that makes at most 1001
    // looks, after which the chain ends by itself.
    QTimer::singleShot(0, [archive, tries] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* pack = qobject_cast<velmarCoreGui::PackProjectWidget*>(widget);
            if (!pack || !pack->isVisible())
                continue;
            if (archive.isEmpty()) {
                pack->findChild<QPushButton*>(QStringLiteral("pushButtonCancel"))->click();
            } else {
                // Both children are found by object name, and findChild() gives null for a name it
                // does not find, so these strings have to follow the pack window's widgets. The
                // path must be set before OK is clicked.
                pack->findChild<QLineEdit*>(QStringLiteral("lineEditOutputFile"))->setText(archive);
                pack->findChild<QPushButton*>(QStringLiteral("pushButtonOK"))->click();
            }
            // Leaving here also skips the re-arming below, so one call answers one window.
            return;
        }
        if (tries > 0)
            answerPackWindow(archive, tries - 1);
    });
}

} // namespace

class TestStatusRelease : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // The cells are UTF-8, a cell holding the separator is quoted, missing values leave their
    // cells empty.
    void statusCsvFile()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList(csvStatus);
        // Only e1 gets a target date. e2 stays without one and supplies the row with empty cells.
        fixture.setValue(
            QStringLiteral("e1"), QStringLiteral("Soll"), model::DataTypeDate, QDate(2024, 3, 10));
        fixture.provider->writeStatusCsv(
            QDate(2024, 3, 1), fixture.provider->getStatuses().value(0));
        const QByteArray text
            = readAll(fixture.root.filePath(QStringLiteral("Montage-2024-03-01.csv")));
        // value() on the split list gives an empty array for a line that is not there, so a file
        // that is too short fails the comparison instead of running out of range.
        const QList<QByteArray> lines = text.split('\n');
        // Every column ends with the separator, the last one too, so the header, type and value
        // lines all close with a semicolon.
        QCOMPARE(lines.value(0),
            QByteArray(
                "zrID;Montage-AbwIntervall-2024-03-01;Montage-Abw-2024-03-01;Soll-2024-03-01;"));
        QCOMPARE(lines.value(1), QByteArray("xs:ID;xs:string;xs:int;xs:date;"));
        // The deviation counts from today, not from the 2024-03-01 given to writeStatusCsv(), so
        // the expected number has to be worked out at run time. A run on 2024-03-20 would expect
        // -10.
        const QString days = QString::number(QDate::currentDate().daysTo(QDate(2024, 3, 10)));
        QVERIFY2(lines.contains(
                     QByteArray("e1;\"sp\xc3\xa4t; sehr\";") + days.toLatin1() + ";2024-03-10;"),
            text.constData());
        QVERIFY(lines.contains(QByteArray("e2;n.v. (SOLL/IST);;;")));
    }

    // A file that cannot be written is reported, not passed over.
    void unwritableCsvIsReported()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList(csvStatus);
        // Nothing creates missing-folder, so opening the file for writing fails.
        const QString path = fixture.root.filePath(QStringLiteral("missing-folder/x.csv"));
        QVERIFY(!fixture.provider->writeCsvFile(path, QStringLiteral("Montage"),
            {model::PropertyTypeKey(QStringLiteral("Montage-Abw"), model::DataTypeInt)},
            QDate(2024, 3, 1)));
        QCOMPARE(fixture.progress.errors.size(), 1);
        QVERIFY(fixture.progress.errors.first().contains(path));
    }

    // The csv flag alone is not enough: an inactive status writes no file even with csv="true".
    void inactiveStatusWritesNoCsv()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList("<intList name=\"Montage\" active=\"false\" csv=\"true\"/>");
        fixture.provider->writeStatusCsv(
            QDate(2024, 3, 1), fixture.provider->getStatuses().value(0));
        QVERIFY(
            !QFileInfo::exists(fixture.root.filePath(QStringLiteral("Montage-2024-03-01.csv"))));
    }

    // After the release the folder's interval list is the one it had before, whether the
    // backup could be made, an older backup stood in the way or there was none at all.
    void releaseKeepsTheIntervalList_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("backup cannot be written") << "folder";
        QTest::newRow("older backup present") << "file";
        QTest::newRow("plain") << "";
    }
    void releaseKeepsTheIntervalList()
    {
        QFETCH(QString, obstacle);
        CustomerFixture fixture;
        fixture.loadIntervalList(csvStatus);
        const QString intervalFile = fixture.root.filePath(QStringLiteral("IntervalList.TF.xml"));
        const QString backup = fixture.root.filePath(QStringLiteral("IntervalList.TF.velmarBak"));
        fixture.root.writeFile(QStringLiteral("IntervalList.TF.xml"), "<config>own</config>");
        // Writing a file below the backup's name turns that name into a folder, so no backup file
        // can be written there.
        if (obstacle == QLatin1String("folder"))
            fixture.root.writeFile(QStringLiteral("IntervalList.TF.velmarBak/blocker"), "x");
        else if (obstacle == QLatin1String("file"))
            fixture.root.writeFile(
                QStringLiteral("IntervalList.TF.velmarBak"), "<config>old</config>");
        // An empty archive name makes the helper click Cancel.
        answerPackWindow(QString());
        fixture.provider->releaseProject();
        QCOMPARE(readAll(intervalFile), QByteArray("<config>own</config>"));
        // In the folder row there is no backup file to read. In the row with an older backup this
        // also shows that "old" was replaced by the list of this release.
        if (obstacle != QLatin1String("folder"))
            QCOMPARE(readAll(backup), QByteArray("<config>own</config>"));
        // Cancelling the pack window still counts as a release, unlike a pack that fails.
        QVERIFY(fixture.progress.messages.contains(QStringLiteral("Project released.")));
    }

    // A pack that failed is no release; the folder's interval list comes back all the same.
    void failedPackingIsNoRelease()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList(csvStatus);
        fixture.root.writeFile(QStringLiteral("IntervalList.TF.xml"), "<config>own</config>");
        // The archive path below needs a folder called blocker. As a plain file already has that
        // name, the folder cannot be created and packing fails.
        fixture.root.writeFile(QStringLiteral("blocker"), "x");
        answerPackWindow(fixture.root.filePath(QStringLiteral("blocker/P.zra")));
        fixture.prompts.enqueue(int(QMessageBox::Ok));
        QVERIFY(!fixture.provider->releaseProject());
        QVERIFY(!fixture.progress.messages.contains(QStringLiteral("Project released.")));
        QCOMPARE(fixture.progress.errors.size(), 1);
        QVERIFY2(fixture.progress.errors.first().startsWith(
                     QStringLiteral("Packing the project failed: Could not create directory")),
            qPrintable(fixture.progress.errors.first()));
        QCOMPARE(readAll(fixture.root.filePath(QStringLiteral("IntervalList.TF.xml"))),
            QByteArray("<config>own</config>"));
    }

    // With no list to bring back, the one written for the release must not stay behind in the
    // folder.
    void releaseWithoutIntervalFileLeavesNone()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList(csvStatus);
        answerPackWindow(QString());
        fixture.provider->releaseProject();
        QVERIFY(!QFileInfo::exists(fixture.root.filePath(QStringLiteral("IntervalList.TF.xml"))));
    }

    // The folder's own interval list comes back only after the released one was packed.
    void releasePacksTheReleasedIntervalList()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList(csvStatus);
        fixture.root.writeFile(QStringLiteral("IntervalList.TF.xml"), "<config>own</config>");
        const QString archive = fixture.root.filePath(QStringLiteral("out/P.zra"));
        answerPackWindow(archive);
        fixture.provider->releaseProject();
        basic::PackedArchive packed;
        QCOMPARE(basic::ZipUnzip::readPackedFiles(archive, packed).code, 1);
        // Starts as "missing" so that an archive without the list fails the check below and prints
        // that word.
        QByteArray packedList = "missing";
        QStringList names;
        for (const basic::PackedFile& file : packed.files) {
            names << QFileInfo(file.path).fileName();
            if (QFileInfo(file.path).fileName() == QLatin1String("IntervalList.TF.xml"))
                packedList = file.contents;
        }
        // The folder's own list holds only "own", so finding the status name Montage proves that
        // the released list was packed.
        QVERIFY2(packedList.contains("Montage"), packedList.constData());
        QVERIFY(names.contains(QStringLiteral("P.pfs")));
        QCOMPARE(readAll(fixture.root.filePath(QStringLiteral("IntervalList.TF.xml"))),
            QByteArray("<config>own</config>"));
        QVERIFY(fixture.progress.messages.contains(QStringLiteral("Project released.")));
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it.
VELMAR_TEST(TestStatusRelease)
#include "tst_statusrelease.moc"
