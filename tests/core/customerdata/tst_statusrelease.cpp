#include "customerfixture.h"

#include <testSupport/testregistry.h>

#include <QtTest>

using testSupport::CustomerFixture;

namespace {

const QByteArray csvStatus
    = "<intList name=\"Montage\" active=\"true\" csv=\"true\">"
      "<prop prefix=\"\" cadSOLL=\"Soll\"/>"
      "<interval text=\"sp\u00e4t; sehr\" abw=\"-9000\" color=\"1 2 3\"/></intList>";

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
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
        fixture.setValue(
            QStringLiteral("e1"), QStringLiteral("Soll"), model::DataTypeDate, QDate(2024, 3, 10));
        fixture.provider->writeStatusCsv(
            QDate(2024, 3, 1), fixture.provider->getStatuses().value(0));
        const QByteArray text
            = readAll(fixture.root.filePath(QStringLiteral("Montage-2024-03-01.csv")));
        const QList<QByteArray> lines = text.split('\n');
        QCOMPARE(lines.value(0),
            QByteArray(
                "zrID;Montage-AbwIntervall-2024-03-01;Montage-Abw-2024-03-01;Soll-2024-03-01;"));
        QCOMPARE(lines.value(1), QByteArray("xs:ID;xs:string;xs:int;xs:date;"));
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
        const QString path = fixture.root.filePath(QStringLiteral("missing-folder/x.csv"));
        QVERIFY(!fixture.provider->writeCsvFile(path, QStringLiteral("Montage"),
            {model::PropertyTypeKey(QStringLiteral("Montage-Abw"), model::DataTypeInt)},
            QDate(2024, 3, 1)));
        QCOMPARE(fixture.progress.errors.size(), 1);
        QVERIFY(fixture.progress.errors.first().contains(path));
    }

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
        if (obstacle == QLatin1String("folder"))
            fixture.root.writeFile(QStringLiteral("IntervalList.TF.velmarBak/blocker"), "x");
        else if (obstacle == QLatin1String("file"))
            fixture.root.writeFile(
                QStringLiteral("IntervalList.TF.velmarBak"), "<config>old</config>");
        // The archive question is cancelled.
        fixture.prompts.enqueue(QString());
        fixture.provider->releaseProject();
        QCOMPARE(readAll(intervalFile), QByteArray("<config>own</config>"));
        if (obstacle != QLatin1String("folder"))
            QCOMPARE(readAll(backup), QByteArray("<config>own</config>"));
        QVERIFY(fixture.progress.messages.contains(QStringLiteral("Project released.")));
    }

    void releaseWithoutIntervalFileLeavesNone()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList(csvStatus);
        fixture.prompts.enqueue(QString());
        fixture.provider->releaseProject();
        QVERIFY(!QFileInfo::exists(fixture.root.filePath(QStringLiteral("IntervalList.TF.xml"))));
    }
};

VELMAR_TEST(TestStatusRelease)
#include "tst_statusrelease.moc"
