/*
 * Checks which texts a hierarchy column offers as a preview of a property's values, and what a
 * filter set through such a column leaves visible. The tests that need data build their own Storey
 * and read the columns either through its preview() or by calling model::getPropertyColumnValues
 * directly. The flags for further values and hidden objects are out parameters, often preset to
 * the opposite of the expected result so that a missing write shows. Progress steers cancellation
 * by counting the queries it gets and records the messages of the run.
 */
#include <model/domainmask.h>
#include <model/project.h>
#include <model/property.h>
#include <model/valuepreview.h>

#include <basic/progress.h>

#include <modelTestSupport/testdomain.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;
using modelTestSupport::TestModel;
using modelTestSupport::TestProject;

const model::PropertyTypeKey Mat(QStringLiteral("Mat"), model::DataTypeString);
const model::PropertyTypeKey Num(QStringLiteral("Num"), model::DataTypeInt);
const model::PropertyTypeKey Width(QStringLiteral("Width"), model::DataTypeDouble);

// Name and data type both come from the key, so the stored property matches the column that
// showColumns() is given for the same key. The value goes in through the repository under the
// element's ID.
void setValue(model::IProject& project, model::Element* element, const model::PropertyTypeKey& key,
    const QVariant& value)
{
    project.getRepository()->setProperty(element->getID(),
        model::PropertyType::createTypedProperty(
            key.getName(), key.getDataType(), model::DomainAll, QString(), false, value));
}

// Cancels from the given call of isCanceled() on.
class Progress : public basic::IProgress
{
public:
    // With 0 the run is never cancelled, and the calls are not even counted, because isCanceled()
    // stops at its first condition.
    explicit Progress(int cancelAt = 0)
        : m_cancelAt(cancelAt)
    {
    }
    void setProgress(double) override { }
    void message(const QString& text) override { lines << text; }
    // With m_cancelAt 2 the first call counts to 1 and gives false; the second counts to 2 and
    // gives true, as does each later one.
    bool isCanceled() const override { return m_cancelAt > 0 && ++m_calls >= m_cancelAt; }
    QStringList lines;

private:
    int m_cancelAt;
    // Mutable because isCanceled() is const but has to count its calls.
    mutable int m_calls = 0;
};

// A storey of 25 elements n1 .. n25 with Num i, Mat "Concrete" or "Wood" by parity ("concrete"
// for n1) and Width 2.5 on n2; the view shows the name column, then Mat, Num and Width.
struct Storey
{
    Storey()
    {
        model = project.createModel(QStringLiteral("model"));
        storey = model->addContainer(QStringLiteral("storey"));
        for (int i = 1; i <= 25; ++i) {
            TestElement* element = model->addElement(QStringLiteral("n%1").arg(i), storey);
            setValue(project, element, Num, i);
            // The test for 1 comes first, since 1 is odd and would otherwise get "Concrete": n1
            // "concrete", n2 "Wood", n3 "Concrete".
            const char* material = i == 1 ? "concrete" : i % 2 ? "Concrete" : "Wood";
            setValue(project, element, Mat, QString::fromLatin1(material));
            // The list counts from 0, so elements.at(i - 1) is the element with Num i.
            elements.append(element);
        }
        setValue(project, elements.at(1), Width, 2.5);
        project.hierarchy()->showColumns({Mat, Num, Width});
    }

    // Starts from an empty list, so the result holds just what the call added. The tests that
    // check whether existing entries survive call getPropertyColumnValues themselves.
    QStringList preview(int column, int maxValues, bool& more, bool& hiddenExist,
        basic::IProgress* progress = nullptr)
    {
        QStringList values;
        project.hierarchy()->getColumnValues(
            column, values, maxValues, more, hiddenExist, true, progress);
        return values;
    }

    TestProject project;
    TestModel* model;
    TestContainer* storey;
    QList<TestElement*> elements;
};

} // namespace

class TestValuePreview : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row, so singleton state from
    // one run doesn't reach the next.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void previewOfPropertyColumns()
    {
        Storey s;
        bool more = true;
        bool hidden = true;
        // The comparison is case-sensitive: "concrete" from n1 is a value of its own and sorts
        // last, as capitals come before small letters.
        QCOMPARE(s.preview(1, 20, more, hidden), QStringList({"Concrete", "Wood", "concrete"}));
        QVERIFY(!more);
        QVERIFY(!hidden);

        // The first 20 distinct values in tree order, sorted as texts.
        QStringList expected;
        for (int i = 1; i <= 20; ++i)
            expected << QString::number(i);
        expected.sort();
        QCOMPARE(s.preview(2, 20, more, hidden), expected);
        // 25 different numbers meet a limit of 20, so 21 to 25 are dropped and the flag reports
        // it.
        QVERIFY(more);
        // Guards the expectation itself: sorted as texts, "10" follows "1", where a numeric order
        // would have 2.
        QCOMPARE(expected.at(1), QStringLiteral("10"));

        // Only n2 has a Width; the other 24 elements add no empty entry. The number comes as
        // display text, with a decimal comma and four decimals.
        QCOMPARE(s.preview(3, 20, more, hidden), QStringList({"2,5000"}));
    }

    void hiddenAndLockedObjectsStayOut()
    {
        Storey s;
        s.elements.at(0)->setVisible(false);
        s.elements.at(2)->setLocked(true);
        bool more = false;
        bool hidden = false;
        // A maximum of 0 sets no limit here: 25 elements less the hidden n1 and the locked n3 give
        // 23 numbers.
        const QStringList numbers = s.preview(2, 0, more, hidden);
        QCOMPARE(numbers.size(), 23);
        QVERIFY(!numbers.contains(QStringLiteral("1")));
        QVERIFY(!numbers.contains(QStringLiteral("3")));
        QVERIFY(hidden);
        // "concrete" goes with n1, its only holder, while "Concrete" of the locked n3 is still
        // given by n5 and others.
        QCOMPARE(s.preview(1, 20, more, hidden), QStringList({"Concrete", "Wood"}));
    }

    void columnsWithoutPropertyGiveNothing_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("name column") << 0;
        // Columns 0 to 3 exist, the name and three properties, so 4 is the first one past the end.
        QTest::newRow("beyond the items") << 4;
        QTest::newRow("negative") << -1;
    }

    void columnsWithoutPropertyGiveNothing()
    {
        QFETCH(int, column);
        Storey s;
        s.elements.at(0)->setVisible(false);
        QStringList values {QStringLiteral("kept")};
        bool more = true;
        bool hidden = false;
        model::getPropertyColumnValues(
            *s.project.hierarchy(), column, values, 20, more, hidden, true, nullptr);
        QCOMPARE(values, QStringList({"kept"}));
        QVERIFY(!more);
        // Still false although n1 is hidden: without a property the column doesn't report hidden
        // objects.
        QVERIFY(!hidden);

        s.project.hierarchy()->filterColumn(column, QStringLiteral("Wood"), true);
        QVERIFY(s.project.getFilterModel()->getFilters().isEmpty());
        // No filter was applied and no visibility reset either: n1 keeps the hidden state it was
        // given above.
        QVERIFY(s.elements.at(1)->isVisible() && !s.elements.at(0)->isVisible());
    }

    void cancelling()
    {
        Storey s;
        // While the visible objects are collected: no values, the hidden flag not written.
        Progress early(1);
        QStringList values {QStringLiteral("kept")};
        bool more = false;
        bool hidden = true;
        model::getPropertyColumnValues(
            *s.project.hierarchy(), 1, values, 20, more, hidden, true, &early);
        QCOMPARE(values, QStringList({"kept"}));
        // Nothing is hidden in this storey, so a written flag would be false; the preset true
        // shows that it was left alone.
        QVERIFY(hidden);
        QCOMPARE(early.lines, QStringList({"Get visible objects ...", "Preview aborted"}));

        // While the values are collected: what was found, and more to come.
        Progress late(2);
        hidden = true;
        QVERIFY(s.preview(1, 20, more, hidden, &late).isEmpty());
        QVERIFY(more);
        QVERIFY(!hidden);
        QCOMPARE(late.lines,
            QStringList({"Get visible objects ...", "Get property values ...", QString()}));
    }

    void filteringByColumn()
    {
        Storey s;
        // Has to exist before the filter is set, as it checks the model's signals and structure
        // while the rows change.
        QAbstractItemModelTester tester(s.project.hierarchy());
        // The pattern is written with a point, although the preview shows the same value as
        // "2,5000".
        s.project.hierarchy()->filterColumn(3, QStringLiteral("2.5"), true);
        QSet<model::Element*> shown;
        s.project.getVisibleObjects(shown);
        QCOMPARE(shown, QSet<model::Element*>({s.elements.at(1)}));
        const QList<model::Filter> filters = s.project.getFilterModel()->getFilters();
        QCOMPARE(filters.size(), 1);
        QCOMPARE(filters.first().getKey(), Width);
        QCOMPARE(filters.first().getPattern(), QStringLiteral("2.5"));

        bool more = false;
        bool hidden = false;
        QCOMPARE(s.preview(1, 20, more, hidden), QStringList({"Wood"}));
        // Objects removed by a filter count as hidden, just like those hidden by hand.
        QVERIFY(hidden);
    }
};

VELMAR_TEST(TestValuePreview)
#include "tst_valuepreview.moc"
