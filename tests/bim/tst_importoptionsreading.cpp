/*
 * Feeds small hand-made maps to fromVariantMap() and looks at single fields afterwards, including
 * cases where the read succeeds although a value was passed over.
 */
#include <domainBim/importoptions.h>

#include <testSupport/testregistry.h>

#include <QtTest>

using domainBim::ImportOptions;

// How the import settings of a stored document list read back: older names, empty flags and
// values a reader must not take over.
class TestImportOptionsReading : public QObject
{
    Q_OBJECT

private slots:
    void emptyFlagKeepsTheValue()
    {
        ImportOptions options;
        // The default is true, so false shows that empty text neither sets nor resets the flag.
        // The "0" beside it is still applied.
        options.groupObjects = false;
        QVERIFY(options.fromVariantMap({{"grp", ""}, {"ro", "0"}}));
        QVERIFY(!options.groupObjects);
        QVERIFY(!options.importOpenings);
    }

    void olderReplaceCompositesName()
    {
        ImportOptions options;
        QVERIFY(options.fromVariantMap({{"rpc", "1"}}));
        QVERIFY(options.replaceComposites);
        // With both names present "rplc" decides, so the flag goes from true to false despite the
        // "1" under "rpc".
        QVERIFY(options.fromVariantMap({{"rpc", "1"}, {"rplc", "0"}}));
        QVERIFY(!options.replaceComposites);
    }

    void pointReductionBelowOneIsIgnored_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // Values below one are skipped without failing the read, so the 3 set beforehand stays.
        QTest::newRow("zero") << "0" << 3;
        QTest::newRow("negative") << "-2" << 3;
        QTest::newRow("positive") << "5" << 5;
    }

    void pointReductionBelowOneIsIgnored()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        ImportOptions options;
        options.dataPointReduction = 3;
        QVERIFY(options.fromVariantMap({{"dpRed", text}}));
        QCOMPARE(options.dataPointReduction, expected);
    }
};

VELMAR_TEST(TestImportOptionsReading)
#include "tst_importoptionsreading.moc"
