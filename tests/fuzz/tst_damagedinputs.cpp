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

    // Besides the kept inputs, every reader meets an empty file and one of bytes that no
    // format begins with.
    void readersSurviveTheInputsFuzzingFound_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("input");
        for (const QString& target : fuzzTargets::names()) {
            QTest::newRow(qPrintable(target + QStringLiteral("/empty"))) << target << QByteArray();
            QTest::newRow(qPrintable(target + QStringLiteral("/all bits set")))
                << target << QByteArray(4096, '\xff');
            const QDir folder(testSupport::dataPath(QStringLiteral("fuzz/") + target));
            for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(target + QLatin1Char('/') + name))
                    << target << testSupport::readFile(folder.filePath(name));
        }
    }
    void readersSurviveTheInputsFuzzingFound()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, input);
        QVERIFY(fuzzTargets::run(target, input) != -1000);
    }
};

VELMAR_TEST(TestDamagedInputs)
#include "tst_damagedinputs.moc"
