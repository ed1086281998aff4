/*
 * Groups elements into nested selection sets by their property values, one level per key and one
 * set per label, and checks the resulting tree. The tests build a fresh site, store values on its
 * elements, run the grouping and read names and members back in order. That order is part of the
 * expectation: sets appear in the order in which their labels are first met, not sorted. A
 * recorder collects the progress reports and can also cancel a run, while scripted prompts answer
 * the question that precedes a run with many keys.
 */
#include "setfixtures.h"

#include <domainGeometry3D/geometricproxy.h>

#include <basic/progress.h>
#include <model/objecthierarchy.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>

#include <QtTest>

using domainGeometry3D::SelectionSetsContainer;
using setFixtures::memberNames;
using setFixtures::SetSite;
using setFixtures::subSet;
using setFixtures::subSetNames;

namespace {

const model::PropertyTypeKey nameKey(QStringLiteral("zrName"), model::DataTypeString);
const model::PropertyTypeKey volumeKey(QStringLiteral("zrVolume"), model::DataTypeDouble);

// Keeps the reports in the order they arrive, so that a test can look at the first status or the
// last message. It doubles as the switch for canceling.
class Recorder : public basic::IProgress
{
public:
    void setProgress(double fraction) override { fractions << fraction; }
    void message(const QString& text) override { messages << text; }
    void status(const QString& text) override { statuses << text; }
    // Cancellation is tied to the number of status reports, not to time, which makes a canceled
    // run repeatable. The default of 1000 is far above what the small runs here report.
    bool isCanceled() const override { return statuses.size() >= cancelAfter; }

    QStringList messages;
    QStringList statuses;
    QList<double> fractions;
    int cancelAfter = 1000;
};

// Restores the application's locale when it goes.
struct CLocale
{
    // The member is initialised before this body runs, and a default-constructed QLocale copies
    // the current default. So the old locale is already saved when the default is replaced.
    CLocale() { QLocale::setDefault(QLocale::c()); }
    ~CLocale() { QLocale::setDefault(previous); }
    QLocale previous;
};

class TestSelectionSetGrouping : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so no row sees global state
    // left by the one before it.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void labelsOfValues_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<double>("width");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<int>>("counts");
        // With a width of 0.5, 1.2 and 1.0 share the interval that starts at 1.0: a value on a
        // boundary belongs to the interval it opens. The set for 0.0 comes second because its
        // element does.
        QTest::newRow("intervals from their lower end")
            << int(model::DataTypeDouble) << 0.5 << QVariantList {1.2, 1.0, 0.0}
            << QStringList {"[1.000 - 1.500]", "[0.000 - 0.500]"}
            << QList<int> {2, 1};
        // Below zero the boundary value joins the interval further from zero: -1.0 falls in with
        // -1.2, not in an interval from -1.0 to -0.5. The invalid variant stands for an element
        // without the property.
        QTest::newRow("negative intervals, smaller number first")
            << int(model::DataTypeDouble) << 0.5 << QVariantList {-1.2, -1.0, QVariant()}
            << QStringList {"[-1.500 - -1.000]", "(empty)"} << QList<int> {2, 1};
        // A width of 0 turns intervals off, so equal values share a set labelled with the number
        // itself, here with four decimals.
        QTest::newRow("plain double in German form")
            << int(model::DataTypeDouble) << 0.0 << QVariantList {1234.5, QVariant(), 1234.5}
            << QStringList {"1.234,5000", "(empty)"} << QList<int> {2, 1};
        // The width of 0.5 has no effect on a string key. Surrounding blanks do not count, so " 7
        // " and "7" meet in one set, and a stored empty text is labelled like a missing value.
        QTest::newRow("texts are never intervals")
            << int(model::DataTypeString) << 0.5 << QVariantList {" 7 ", "", "7"}
            << QStringList {"7", "(empty)"} << QList<int> {2, 1};
    }

    void labelsOfValues()
    {
        QFETCH(int, dataType);
        QFETCH(double, width);
        QFETCH(QVariantList, values);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, counts);
        // The default locale is set to C so that the German number form expected above cannot come
        // from the machine's settings.
        CLocale locale;
        SetSite site;
        const QList<model::Element*> elements {site.a, site.b, site.loose};
        const model::PropertyTypeKey key(QStringLiteral("zrValue"), dataType);
        // Values are matched to elements by position, so a row needs three of them. An invalid one
        // is not stored at all, which differs from storing an empty text.
        for (int i = 0; i < elements.size(); ++i) {
            if (values.at(i).isValid())
                site.setValue(elements.at(i), key.getName(), dataType, values.at(i));
        }
        SelectionSetsContainer* root = site.tree.createSelectionSetsFromProperties(
            elements, {key}, 0, width, QString(), {}, nullptr, nullptr);
        QCOMPARE(root->getName(), QStringLiteral("/zrValue"));
        QCOMPARE(subSetNames(root), labels);
        for (int i = 0; i < counts.size(); ++i) {
            QCOMPARE(memberNames(subSet(root, i)).size(), counts.at(i));
            // A set made for a label remembers it as its source name, separate from the visible
            // name. The top set stands for no label and has none.
            QCOMPARE(site.tree.getSourceName(subSet(root, i)), labels.at(i));
        }
        QVERIFY(site.tree.getSourceName(root).isEmpty());
    }

    void levelsFollowTheKeys()
    {
        SetSite site;
        site.setValue(site.a, nameKey.getName(), model::DataTypeString, "x");
        site.setValue(site.b, nameKey.getName(), model::DataTypeString, "x");
        site.setValue(site.w, nameKey.getName(), model::DataTypeString, "y");
        site.setValue(site.a, volumeKey.getName(), model::DataTypeDouble, 2.0);
        site.setValue(site.b, volumeKey.getName(), model::DataTypeDouble, 2.0);
        domainGeometry3D::GeometricProxy proxy(nullptr, QStringLiteral("p"), QStringLiteral("p"));
        // The null parent at the end puts the new top set under the root of the tree, and the
        // empty name makes it take its name from the keys.
        SelectionSetsContainer* root = site.tree.createSelectionSetsFromProperties(
            {site.a, site.storey, site.w, &proxy, site.b, site.wall}, {nameKey, volumeKey}, 0, 0.0,
            QString(), {}, nullptr, nullptr);
        QCOMPARE(root->getName(), QStringLiteral("/zrName/zrVolume"));
        QCOMPARE(root->getParent(), site.tree.getRoot());
        // The wall has neither property, so it lands under "(empty)" on both levels. Its part w
        // carries the name "y", but the wall does not take over that value.
        QCOMPARE(subSetNames(root), (QStringList {"x", "y", "(empty)"}));
        QCOMPARE(subSetNames(subSet(root, 0)), QStringList {"2,0000"});
        QCOMPARE(memberNames(subSet(subSet(root, 0), 0)), (QStringList {"a", "b"}));
        // The composite container is placed; the plain one and the proxy are not.
        QCOMPARE(memberNames(subSet(subSet(root, 2), 0)), QStringList {"wall"});
        QCOMPARE(site.project->getAccessRights(
                     model::PropertyTypeKey(QStringLiteral("zrSourceName"), model::DataTypeString)),
            2);

        // A renamed set is not found by its label.
        subSet(root, 0)->setName(QStringLiteral("mine"));
        // Set "x" is now called "mine", so grouping a again finds no set named "x" and appends a
        // new one at the end.
        site.tree.groupElementByProperties(site.a, {nameKey}, root, {}, 0.0);
        QCOMPARE(subSetNames(root), (QStringList {"mine", "y", "(empty)", "x"}));
    }

    void excludedLabelsLeaveElementsOut()
    {
        SetSite site;
        site.setValue(site.a, nameKey.getName(), model::DataTypeString, "x");
        // The exclusion applies on each level. Element b has no name and drops out at the first; a
        // passes as "x" but has no volume and drops out at the second, after its set "x" was made.
        SelectionSetsContainer* root = site.tree.createSelectionSetsFromProperties({site.a, site.b},
            {nameKey, volumeKey}, 0, 0.0, QStringLiteral("Named"), {QStringLiteral("(empty)")},
            nullptr, site.tree.getRoot());
        QCOMPARE(root->getName(), QStringLiteral("Named"));
        QCOMPARE(subSetNames(root), QStringList {"x"});
        // The set of the first level stays, empty.
        QCOMPARE(subSet(root, 0)->childCount(), 0);

        // Without keys there are no levels, so the elements go straight into the top set, and the
        // name built from the keys shrinks to the slash.
        SelectionSetsContainer* flat = site.tree.createSelectionSetsFromProperties(
            {site.a, site.b}, {}, 0, 0.0, QString(), {}, nullptr, nullptr);
        QCOMPARE(flat->getName(), QStringLiteral("/"));
        QCOMPARE(memberNames(flat), (QStringList {"a", "b"}));
    }

    void manyKeysAskFirst_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("made");
        QTest::newRow("declined") << 2 << int(QMessageBox::No) << true << false;
        // Three keys are passed in each row, so a threshold of 2 is exceeded and one of 3 is not:
        // the question comes only above the threshold. A threshold of 0 switches it off.
        QTest::newRow("accepted") << 2 << int(QMessageBox::Yes) << true << true;
        QTest::newRow("never asks") << 0 << 0 << false << true;
        QTest::newRow("enough") << 3 << 0 << false << true;
    }

    void manyKeysAskFirst()
    {
        QFETCH(int, threshold);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, made);
        SetSite site;
        testSupport::ScopedPrompts prompts;
        // An answer is queued only where a question is expected; the 0 in the other rows is never
        // used.
        if (asked)
            prompts.enqueue(answer);
        Recorder progress;
        const model::PropertyTypeKey third(QStringLiteral("zrType"), model::DataTypeString);
        SelectionSetsContainer* root = site.tree.createSelectionSetsFromProperties({site.a},
            {nameKey, volumeKey, third}, threshold, 0.0, QString(), {}, &progress, nullptr);
        QCOMPARE(prompts.askedTitles().size(), asked ? 1 : 0);
        QCOMPARE(prompts.unexpectedPrompts(), 0);
        if (asked) {
            QCOMPARE(prompts.askedTexts().first(),
                QStringLiteral("More than 2 properties in list. This can result in a long "
                               "calculation time.\nContinue anyway?"));
        }
        // Declining returns null and leaves nothing under the root, so a caller has to test the
        // result.
        QCOMPARE(root != nullptr, made);
        QCOMPARE(site.tree.getRoot()->childCount(), made ? 1 : 0);
        QCOMPARE(progress.messages.last(),
            made ? QStringLiteral("Selection Set [/zrName/zrVolume/zrType] created.")
                 : QStringLiteral("Canceled"));
    }

    void progressIsReportedAndCancelStops()
    {
        SetSite site;
        Recorder progress;
        site.tree.createSelectionSetsFromProperties(
            {site.a, site.b, site.loose}, {}, 0, 0.0, QString(), {}, &progress, nullptr);
        QCOMPARE(progress.statuses.first(), QStringLiteral("Inserting element 0 / 3 ... "));
        QCOMPARE(progress.fractions.last(), 1.0);

        // The same element twelve times is enough, because grouping does not drop duplicates: the
        // member list below counts each insertion.
        QList<model::Element*> many;
        for (int i = 0; i < 12; ++i)
            many << site.a;
        Recorder canceling;
        canceling.cancelAfter = 10;
        SelectionSetsContainer* root = site.tree.createSelectionSetsFromProperties(
            many, {}, 0, 0.0, QString(), {}, &canceling, nullptr);
        // The tenth status report raises the cancel flag and ten of the twelve insertions have
        // been made. The partly filled set is kept and returned, unlike after a declined question.
        QCOMPARE(memberNames(root).size(), 10);
        QCOMPARE(canceling.messages.last(), QStringLiteral("Canceled."));
    }
};

} // namespace

// The class has Q_OBJECT inside a cpp file, so the moc output must be included after it for the
// test slots to be known.
VELMAR_TEST(TestSelectionSetGrouping)
#include "tst_selectionsetgrouping.moc"
