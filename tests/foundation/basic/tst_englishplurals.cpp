/*
 * Installs the plural handling and then sends texts through QCoreApplication::translate. The rows
 * give a source, a number and the expected English; only a marked ending directly after a word may
 * change.
 */
#include <basic/englishplurals.h>

#include <testSupport/testregistry.h>

#include <QCoreApplication>
#include <QtTest>

// The English forms of the texts that count: a marked ending is left out for one and written
// out for any other number; a text without a number stays as it is.
class TestEnglishPlurals : public QObject
{
    Q_OBJECT

private slots:
    void formsFollowTheNumber_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << "%n script(s) added." << 1 << "1 script added.";
        QTest::newRow("two") << "%n script(s) added." << 2 << "2 scripts added.";
        QTest::newRow("none") << "%n clash(es)" << 0 << "0 clashes";
        QTest::newRow("one of es") << "%n clash(es)" << 1 << "1 clash";
        // One n settles all marked endings: with 1 both (s) go, not just the first.
        QTest::newRow("every ending counts n") << "%n viewpoint(s) or clipping plane(s) left out"
                                               << 1 << "1 viewpoint or clipping plane left out";
        QTest::newRow("words in parentheses stay")
            << "%n inclusion(s) (LEFT)" << 1 << "1 inclusion (LEFT)";
        // The blank before (s) parts it from the word, so it is no ending and stays even for 1.
        QTest::newRow("a parenthesis after a blank stays")
            << "%n files (s) kept" << 1 << "1 files (s) kept";
    }
    void formsFollowTheNumber()
    {
        QFETCH(QString, source);
        QFETCH(int, n);
        QFETCH(QString, text);
        basic::installEnglishPlurals();
        QCOMPARE(QCoreApplication::translate("Any", source.toUtf8().constData(), nullptr, n)
                     .replace(QStringLiteral("%n"), QString::number(n)),
            text);
    }

    void textsWithoutANumberStay()
    {
        basic::installEnglishPlurals();
        // Without the n argument translate takes -1, which means no number, so (s) is plain text
        // here.
        QCOMPARE(QCoreApplication::translate("Any", "Scroll to Task(s)"),
            QStringLiteral("Scroll to Task(s)"));
    }
};

VELMAR_TEST(TestEnglishPlurals)

#include "tst_englishplurals.moc"
