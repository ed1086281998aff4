/*
 * Tests how domainBim::ImportOptions reads, writes and edits import rules. The cases act on
 * options, often those of filledOptions(), and compare the lines of rulesText() with literal lines
 * or with a second set of options. Input comes from the files under formats/zrr or from text
 * written into a temporary folder. A slot whose name ends in _data supplies rows, and Qt Test runs
 * the slot of the same name without the ending once per row.
 */
#include "importrulestext.h"

#include <basic/englishplurals.h>

#include <domainBim/importoptions.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QtTest>

using domainBim::ImportOptions;
using zriGuiTest::rulesText;

namespace {

// An empty name gives the folder itself, which badFilesChangeNothing_data() uses as a path that
// exists but is no file.
QString fixture(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/zrr/") + name);
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller that
// compares contents has to check for emptiness first.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Options far from what any of the files hold, so that every change shows.
ImportOptions filledOptions()
{
    // The angle is set through its setter because sine and cosine are fields of their own, which
    // rulesText() prints beside it.
    ImportOptions options;
    options.importOpenings = false;
    options.importGenericObjects = false;
    options.removeEmptyContainers = false;
    options.createBuildingStructure = false;
    options.keepPolygonData = true;
    options.offset = geometry3D::Point(7.0, 8.0, 9.0);
    options.setRotationAngle(30.0);
    options.rotationPoint = geometry3D::Point(3.0, 4.0, 0.0);
    model::FilterBookmark rule(QStringLiteral("kept"), QStringLiteral("Kept"), 0);
    rule.addFilter(model::Filter(QStringLiteral("x"),
        model::PropertyTypeKey(QStringLiteral("Name"), model::DataTypeString), true));
    options.filterBookmarks.append(rule);
    return options;
}

// The arguments come in the order name, type, pattern, while model::Filter takes the pattern
// first. The last argument is the flag that rulesText() prints as the closing 1.
model::Filter condition(const QString& name, int dataType, const QString& pattern)
{
    return model::Filter(pattern, model::PropertyTypeKey(name, dataType), true);
}

} // namespace

class TestImportRules : public QObject
{
    Q_OBJECT

private slots:
    void ruleOperationsChangeOneRuleByPosition()
    {
        ImportOptions options = filledOptions();
        options.filterBookmarks.append(model::FilterBookmark(QStringLiteral("second")));

        // Rule 1 starts without conditions and gets Width and Depth. Replacing its condition 0
        // then leaves Height, Depth in that order, while rule 0 loses its only condition and keeps
        // just its heading line.
        QVERIFY(options.addImportRuleCondition(1, condition("Width", model::DataTypeDouble, "1")));
        QVERIFY(options.addImportRuleCondition(1, condition("Depth", model::DataTypeLong, "2")));
        model::Filter disabled = condition("Height", model::DataTypeInt, ">3");
        disabled.setCheckInh(false);
        QVERIFY(options.setImportRuleCondition(1, 0, disabled));
        QVERIFY(options.removeImportRuleCondition(0, 0));
        // The copy is taken after the condition edits, so that writing it back carries the current
        // conditions along with the new name.
        model::FilterBookmark renamed = options.filterBookmarks.at(1);
        renamed.setName(QStringLiteral("Renamed"));
        QVERIFY(options.setImportRule(1, renamed));

        const QStringList rules = rulesText(options).mid(2);
        QCOMPARE(rules,
            QStringList({"rule kept 'Kept' 0", "rule second 'Renamed' 0", "  'Height' 4 '>3' 0",
                "  'Depth' 3 '2' 1"}));

        // Indices out of range change nothing.
        const QStringList before = rulesText(options);
        // Rules 0 and 1 exist, rule 0 has no condition left and rule 1 has two. Each index here is
        // therefore the first one outside its range: rule 2, rule -1, condition 2 of rule 1 and
        // condition 0 of rule 0.
        QVERIFY(!options.setImportRule(2, renamed));
        QVERIFY(!options.addImportRuleCondition(-1, disabled));
        QVERIFY(!options.removeImportRuleCondition(1, 2));
        QVERIFY(!options.setImportRuleCondition(0, 0, disabled));
        QCOMPARE(rulesText(options), before);
    }

    // The exact bytes are the contract of the file: other programs and earlier versions read it.
    void roundTripGivesTheSameOptionsAndBytes()
    {
        ImportOptions read;
        QCOMPARE(read.readImportRules(fixture("rules.zrr")).code, 1);
        QCOMPARE(rulesText(read),
            QStringList({"flags ro=0 rg=1 dec=1 cbs=0 poly=1",
                "offset -10 2.5 0 rot 45 (0.707107 0.707107) rotP 1 -2 0",
                "rule r1 'Walls & slabs' 0", "  'IfcType' 2 'IfcWall*' 1", "  'Height' 5 '>3' 1",
                "rule r2 'Empty' 0"}));

        testSupport::TempFolder folder;
        const QString written = folder.filePath(QStringLiteral("written.zrr"));
        QCOMPARE(read.writeImportRules(written).code, 1);
        const QByteArray golden = contents(fixture("rules.zrr"));
        // Without this check a missing golden file and a missing written file would both read as
        // empty and compare equal.
        QVERIFY(!golden.isEmpty());
        QCOMPARE(contents(written), golden);

        // This reads into options with other values than the file holds, so that a match comes
        // from the file and not from what was there before.
        ImportOptions again = filledOptions();
        QCOMPARE(again.readImportRules(written).code, 1);
        QCOMPARE(rulesText(again), rulesText(read));
    }

    void readsMissingAndUnknownPartsLeniently()
    {
        ImportOptions options = filledOptions();
        QCOMPARE(options.readImportRules(fixture("handwritten.zrr")).code, 1);
        const QStringList text = rulesText(options);
        // "true" is not "1"; the flags the file leaves out are set or kept as reading starts.
        QCOMPARE(text.at(0), QStringLiteral("flags ro=0 rg=1 dec=1 cbs=1 poly=1"));
        // One number of three moves x only; no number is 0; no rotation point is the origin.
        QCOMPARE(text.at(1), QStringLiteral("offset 5 8 9 rot 0 (0 1) rotP 0 0 0"));
        // The second rule is the one named as outside the list, so rules are counted wherever the
        // reader finds them.
        QCOMPARE(options.filterBookmarks.size(), 2);
        QVERIFY(!options.filterBookmarks.at(0).getID().isEmpty());
        QCOMPARE(
            text.mid(3), QStringList({"  'Width' 0 '1' 1", "rule outside 'Outside the list' 0"}));
    }

    // A number beyond any real site reads as 0, as text that is no number does; the reading
    // says how many there were, and what is written next holds the 0.
    void numbersBeyondAnySiteReadAsZero_data()
    {
        // The test puts the number into three places of one file, hence a count of 3 for a number
        // out of range. Text that is no number also reads as 0 but is not counted.
        QTest::addColumn<QString>("number");
        QTest::addColumn<double>("read");
        QTest::addColumn<int>("beyond");
        QTest::newRow("good") << "12.5" << 12.5 << 0;
        QTest::newRow("no number") << "x" << 0.0 << 0;
        QTest::newRow("nan") << "nan" << 0.0 << 3;
        QTest::newRow("inf") << "-inf" << 0.0 << 3;
        // 1e300 still fits into a double and 1e400 does not. Both must be counted the same way.
        QTest::newRow("1e300") << "1e300" << 0.0 << 3;
        QTest::newRow("1e400") << "1e400" << 0.0 << 3;
    }

    void numbersBeyondAnySiteReadAsZero()
    {
        QFETCH(QString, number);
        QFETCH(double, read);
        QFETCH(int, beyond);
        testSupport::TempFolder folder;
        // One arg() call fills every %1, so the number becomes y of the translation, the rotation
        // angle and y of the rotation point.
        const QString path = folder.writeFile(QStringLiteral("site.zrr"),
            QStringLiteral("<ImportRules translate=\"1 %1 2\" rot=\"%1\" rotP=\"3 %1\"/>")
                .arg(number)
                .toUtf8());
        ImportOptions options = filledOptions();
        const basic::ErrorCode answer = options.readImportRules(path);
        QCOMPARE(answer.code, 1);
        // The answer code stays 1 even when numbers were replaced, so the text is the only sign of
        // it.
        QCOMPARE(answer.text.isEmpty(), beyond == 0);
        if (beyond > 0)
            QCOMPARE(answer.text,
                basic::EnglishPlurals::forms(
                    QStringLiteral("The import rule file [%1]: %2 number(s) beyond any real site "
                                   "read as 0."),
                    beyond)
                    .arg(path)
                    .arg(beyond));
        QCOMPARE(options.offset, geometry3D::Point(1.0, read, 2.0));
        QCOMPARE(options.rotationAngle, read);
        // The file gives two numbers for the rotation point, and its z reads as 0.
        QCOMPARE(options.rotationPoint, geometry3D::Point(3.0, read, 0.0));

        const QString written = folder.filePath(QStringLiteral("written.zrr"));
        QCOMPARE(options.writeImportRules(written).code, 1);
        ImportOptions again = filledOptions();
        // An empty text shows that the second reading met no number out of range.
        QCOMPARE(again.readImportRules(written).text, QString());
        QCOMPARE(rulesText(again), rulesText(options));
    }

    void badFilesChangeNothing_data()
    {
        // The code tells the two kinds of failure apart: -1 for a path that cannot be opened, -2
        // for a file that opens but whose content is refused.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << fixture("absent.zrr") << -1 << "does not exist";
        QTest::newRow("truncated") << fixture("truncated.zrr") << -2 << "Premature end of document";
        QTest::newRow("mismatched tags") << fixture("mismatched.zrr") << -2 << "mismatch";
        QTest::newRow("other root element")
            << fixture("otherroot.zrr") << -2 << "holds no import rules";
        QTest::newRow("folder") << fixture(QString()) << -1 << "could not be opened";
    }

    void badFilesChangeNothing()
    {
        QFETCH(QString, path);
        QFETCH(int, code);
        QFETCH(QString, message);
        ImportOptions options = filledOptions();
        const basic::ErrorCode read = options.readImportRules(path);
        QCOMPARE(read.code, code);
        QVERIFY2(read.text.contains(message), qPrintable(read.text));
        // A fresh filledOptions() is the reference, so values taken over before the reader met the
        // error would show here.
        QCOMPARE(rulesText(options), rulesText(filledOptions()));
    }

    void emptyAndNonXmlFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("ro=1");
        // This row and the next give a flag before the error comes. A reader that stored values as
        // it went would already have changed the options.
        QTest::newRow("second root") << QByteArray("<ImportRules ro=\"1\"/><ImportRules/>");
        QTest::newRow("unclosed root") << QByteArray("<ImportRules ro=\"1\"><filterlist/>");
    }

    void emptyAndNonXmlFilesChangeNothing()
    {
        QFETCH(QByteArray, content);
        testSupport::TempFolder folder;
        ImportOptions options = filledOptions();
        QCOMPARE(
            options.readImportRules(folder.writeFile(QStringLiteral("bad.zrr"), content)).code, -2);
        QCOMPARE(rulesText(options), rulesText(filledOptions()));
    }

    void failedWriteIsReportedAndKeepsTheOldFile()
    {
        testSupport::TempFolder folder;
        // The folders no/such do not exist, and writing does not create them.
        const basic::ErrorCode missingFolder = filledOptions().writeImportRules(
            folder.filePath(QStringLiteral("no/such/rules.zrr")));
        QCOMPARE(missingFolder.code, -1);
        QVERIFY(missingFolder.text.contains(QStringLiteral("no/such/rules.zrr")));

        // A folder in the way of the file: the save cannot replace it.
        const QString target = folder.filePath(QStringLiteral("taken.zrr"));
        // The path creates taken.zrr itself as a folder, and the folder inside keeps it from being
        // empty. The last check shows that the failed save left both in place.
        QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
        QCOMPARE(filledOptions().writeImportRules(target).code, -1);
        QVERIFY(QFileInfo(target + QStringLiteral("/inside")).isDir());
    }
};

VELMAR_TEST(TestImportRules)

#include "tst_importrules.moc"
