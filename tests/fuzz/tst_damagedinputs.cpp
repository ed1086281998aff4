#include "fuzztargets.h"

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QtTest>

// Every input that once made a reader crash or hang, kept below tests/data/fuzz/<target>/,
// is read again to its end.
class TestDamagedInputs : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { fuzzTargets::shutDown(); }

    void readersSurviveTheInputsFuzzingFound_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("file");
        for (const QString& target : fuzzTargets::names()) {
            const QDir folder(testSupport::dataPath(QStringLiteral("fuzz/") + target));
            for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(target + QLatin1Char('/') + name))
                    << target << folder.filePath(name);
        }
    }
    void readersSurviveTheInputsFuzzingFound()
    {
        QFETCH(QString, target);
        QFETCH(QString, file);
        const QByteArray input = testSupport::readFile(file);
        QVERIFY(!input.isEmpty());
        QVERIFY(fuzzTargets::run(target, input) != -1000);
    }
};

VELMAR_TEST(TestDamagedInputs)
#include "tst_damagedinputs.moc"
