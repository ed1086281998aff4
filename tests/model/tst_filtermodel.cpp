/*
 * Exercises the project's FilterModel, which turns filters into the visibility of elements and
 * keeps the list of those applied. Site builds a small tree, and the tests compare the visible
 * set, the filter list and the number of filterChanged signals after each step. Filters narrow
 * what is visible until a "#" or showAll() starts over, and a change of visibility from elsewhere
 * empties the list. Two further tests call the scans that return a separate result tree, which the
 * caller has to release with deleteResultTree().
 */
#include <model/containerutils.h>
#include <model/domainmask.h>
#include <model/filtermodel.h>
#include <model/project.h>
#include <model/property.h>

#include <basic/progress.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestModel;
using modelTestSupport::TestProject;

// These keys are shared by the fixture and the tests, so values are stored and looked up under the
// same name and data type.
const model::PropertyTypeKey Mat(QStringLiteral("Mat"), model::DataTypeString);
const model::PropertyTypeKey Height(QStringLiteral("H"), model::DataTypeDouble);

void setValue(model::IProject& project, model::Element* element, const model::PropertyTypeKey& key,
    const QVariant& value)
{
    project.getRepository()->setProperty(element->getID(),
        model::PropertyType::createTypedProperty(
            key.getName(), key.getDataType(), model::DomainAll, QString(), false, value));
}

// Records progress output so that a test can check the texts and their order.
class Messages : public basic::IProgress
{
public:
    void setProgress(double fraction) override { fractions << fraction; }
    void message(const QString& text) override { lines << text; }
    QStringList lines;
    QList<double> fractions;
};

// One model below the project's root:
//
//   model
//     storey: a (Concrete, 1), b (Wood, 2), c (Concrete, 3)
//     d (Steel, "=SUM")
//     e (no material, 5)
struct Site
{
    Site()
        : project(&global)
    {
        global.addProject(&project);
        // From here on global holds a pointer to messages, which the destructor takes back.
        global.setProgress(&messages);
        model = project.createModel(QStringLiteral("model"));
        storey = model->addContainer(QStringLiteral("storey"));
        a = model->addElement(QStringLiteral("a"), storey);
        b = model->addElement(QStringLiteral("b"), storey);
        c = model->addElement(QStringLiteral("c"), storey);
        // Without a container argument the element goes directly below the model, as a sibling of
        // storey.
        d = model->addElement(QStringLiteral("d"));
        e = model->addElement(QStringLiteral("e"));
        setValue(project, a, Mat, QStringLiteral("Concrete"));
        setValue(project, b, Mat, QStringLiteral("Wood"));
        setValue(project, c, Mat, QStringLiteral("Concrete"));
        setValue(project, d, Mat, QStringLiteral("Steel"));
        setValue(project, a, Height, 1.0);
        setValue(project, b, Height, 2.0);
        setValue(project, c, Height, 3.0);
        setValue(project, d, Height, QStringLiteral("=SUM"));
        setValue(project, e, Height, 5.0);
    }

    // Unregisters the recorder while both objects are still alive; the members are destroyed only
    // after this body has run.
    ~Site() { global.removeProgress(&messages); }

    model::FilterModel& filters() { return *project.getFilterModel(); }

    // The set can hold containers as well as elements, which matters wherever a test counts its
    // size.
    QSet<model::Element*> visible() const
    {
        QSet<model::Element*> shown;
        project.getVisibleObjects(shown);
        return shown;
    }

    QSet<model::Element*> all() const
    {
        QSet<model::Element*> elements;
        project.getAllElements(elements);
        return elements;
    }

    QStringList patterns() { return patternsOf(filters().getFilters()); }

    // Renders each filter as "key:pattern", for example "Mat:concrete", so that lists can be
    // compared in the order of application.
    static QStringList patternsOf(const QList<model::Filter>& list)
    {
        QStringList texts;
        for (const model::Filter& filter : list)
            texts << filter.getKey().getName() + QLatin1Char(':') + filter.getPattern();
        return texts;
    }

    // Declared before global, so the recorder is destroyed after the object that was given its
    // address.
    Messages messages;
    TestGlobalProject global;
    TestProject project;
    TestModel* model;
    TestContainer* storey;
    TestElement* a;
    TestElement* b;
    TestElement* c;
    TestElement* d;
    TestElement* e;
};

// Lists the direct children only, in tree order. A child without an object appears as "-" instead
// of causing a null access.
QStringList namesOf(model::IContainer* container)
{
    QStringList names;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IObject* object = container->childAt(i)->getObject();
        names << (object ? object->getName() : QStringLiteral("-"));
    }
    return names;
}

} // namespace

class TestFilterModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void filtersChainOnTheVisibleElements()
    {
        Site s;
        // The spy counts from its creation onwards; later tests create it after their first filter
        // to leave that signal out.
        QSignalSpy changed(&s.filters(), &model::FilterModel::filterChanged);

        s.filters().filterElements(Mat, QStringLiteral("concrete"), true, 0.0001);
        QCOMPARE(s.visible(), QSet<model::Element*>({s.a, s.c}));
        QCOMPARE(changed.count(), 1);
        // A depth of 0 shows that filterElements() has closed any change it opened itself.
        QCOMPARE(s.filters().changeDepth(), 0);

        // The second filter sees only what the first left: b has a height above 1.5 too.
        s.filters().filterElements(Height, QStringLiteral(">1.5"), true, 0.0001);
        // a and c were left; a has height 1 and fails ">1.5", c has 3 and stays.
        QCOMPARE(s.visible(), QSet<model::Element*>({s.c}));
        QCOMPARE(s.patterns(), QStringList({"Mat:concrete", "H:>1.5"}));
        QCOMPARE(changed.count(), 2);
        // The recorder collects the output of both calls, so the first line stems from the first
        // filter and the last line from the second.
        QCOMPARE(s.messages.lines.first(), QStringLiteral("Filter elements ..."));
        QVERIFY(s.messages.lines.contains(QStringLiteral("Filter [H = '>1.5'] in Domain [%1] ...")
                                              .arg(model::domainsToString(s.project.getType()))));
        QCOMPARE(s.messages.lines.last(), QStringLiteral("Filter elements. Done."));

        // Applied again from all elements, the list gives the same visibility.
        const QList<model::Filter> list = s.filters().getFilters();
        // showAll() also forgets the filters, so the list has to be copied beforehand.
        s.project.showAll();
        QVERIFY(s.filters().getFilters().isEmpty());
        s.filters().setFilters(list);
        QCOMPARE(s.visible(), QSet<model::Element*>({s.c}));
        QCOMPARE(s.patterns(), QStringList({"Mat:concrete", "H:>1.5"}));

        // "#" starts over from all elements and replaces the list; "=SUM" is no value.
        s.filters().filterElements(Height, QStringLiteral(" #>1.5"), true, 0.0001);
        // Of the heights 1, 2, 3 and 5, the last three exceed 1.5. b returns although the earlier
        // filter had hidden it, and the blank in front of "#" does no harm.
        QCOMPARE(s.visible(), QSet<model::Element*>({s.b, s.c, s.e}));
        QCOMPARE(s.patterns(), QStringList({"H:>1.5"}));
    }

    void emptyPatterns_data()
    {
        // fromAll tells which outcome patterns() and visible() should show: everything with a list
        // of one entry, or the earlier result with a list of two.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("fromAll");
        QTest::newRow("hash alone shows every element") << "#" << true;
        QTest::newRow("empty keeps the visible elements") << "" << false;
    }

    void emptyPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, fromAll);
        Site s;
        s.filters().filterElements(Mat, QStringLiteral("wood"), true, 0.0001);
        s.filters().filterElements(Mat, pattern, true, 0.0001);
        QCOMPARE(s.visible(), fromAll ? s.all() : QSet<model::Element*>({s.b}));
        // The "#" is not kept in the stored pattern. Without it the new filter is appended behind
        // "Mat:wood", even though it hides nothing further.
        QCOMPARE(s.patterns(), fromAll ? QStringList({"Mat:"}) : QStringList({"Mat:wood", "Mat:"}));
    }

    void conditionsWithoutKindHideEverything()
    {
        Site s;
        // A key of void type gives conditions that accept no value, so even b with its "Wood" is
        // hidden.
        s.filters().filterElements(
            model::PropertyTypeKey(QStringLiteral("Mat"), model::DataTypeVoid),
            QStringLiteral("wood"), true, 0.0001);
        QVERIFY(s.visible().isEmpty());
        // An empty list means no restriction: all elements return, and no filter is recorded.
        s.filters().setFilters({});
        QCOMPARE(s.visible(), s.all());
        QVERIFY(s.filters().getFilters().isEmpty());
    }

    void otherVisibilityChangesEmptyTheList()
    {
        Site s;
        s.filters().filterElements(Mat, QStringLiteral("concrete"), true, 0.0001);
        QSignalSpy changed(&s.filters(), &model::FilterModel::filterChanged);
        s.project.setVisible(s.a, false);
        // The signal and the emptied list are checked only after this forced update.
        s.project.forceUpdate();
        QCOMPARE(changed.count(), 1);
        QVERIFY(s.filters().getFilters().isEmpty());
        // Only the list is dropped. The visibility it had produced stays, less the element hidden
        // by hand: {a, c} becomes {c}.
        QCOMPARE(s.visible(), QSet<model::Element*>({s.c}));
    }

    void showAllWaitsForTheEndOfAChange()
    {
        Site s;
        s.filters().filterElements(Mat, QStringLiteral("concrete"), true, 0.0001);
        QSignalSpy changed(&s.filters(), &model::FilterModel::filterChanged);

        // Until the matching finishFilterChange(), showAll() affects neither the visible set nor
        // the filter list.
        s.filters().startFilterChange();
        s.project.showAll();
        QCOMPARE(s.visible(), QSet<model::Element*>({s.a, s.c}));
        QCOMPARE(s.filters().getFilters().size(), 1);
        s.filters().finishFilterChange();
        // Closing the change emits a single signal, whatever was requested in between.
        QCOMPARE(changed.count(), 1);

        // With no change open, the same call takes effect at once and brings the second signal.
        s.project.showAll();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(s.visible(), s.all());
        QVERIFY(s.filters().getFilters().isEmpty());
        // An unmatched end changes nothing.
        s.filters().finishFilterChange();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(s.filters().changeDepth(), 0);
    }

    void clearModelEmptiesBookmarksAndFilters()
    {
        Site s;
        model::FilterBookmarkModel* bookmarks = s.filters().getBookmarkModel();
        // The tester checks the bookmark model's signals and indexes while rows are inserted and
        // removed, and reports violations as test failures.
        QAbstractItemModelTester tester(bookmarks);
        s.filters().filterElements(Mat, QStringLiteral("concrete"), true, 0.0001);
        bookmarks->addFilterBookmark(
            QStringLiteral("concrete"), model::ITypedBookmark::KindUser, s.filters().getFilters());
        QCOMPARE(bookmarks->rowCount(), 1);
        QSignalSpy changed(&s.filters(), &model::FilterModel::filterChanged);
        // The change is left open on purpose, so that clearModel() has a depth of 1 to reset.
        s.filters().startFilterChange();

        s.filters().clearModel();
        QCOMPARE(bookmarks->rowCount(), 0);
        QVERIFY(s.filters().getFilters().isEmpty());
        QCOMPARE(s.filters().changeDepth(), 0);
        // Clearing is silent: listeners get no filterChanged and cannot rely on it to notice the
        // reset.
        QCOMPARE(changed.count(), 0);
    }

    void resultTreesFollowTheScannedTree()
    {
        Site s;
        QSet<model::IContainerObject*> hits;
        // The result mirrors the path down to each hit. model and storey appear in it as carriers
        // although they are not hits, while b, d and e are left out.
        model::HierarchyProxyContainer* result = s.filters().applyFilter(
            s.project.root(), model::Filter(QStringLiteral("concrete"), Mat), hits, 0.0001);
        QCOMPARE(hits, QSet<model::IContainerObject*>({s.a, s.c}));
        QCOMPARE(namesOf(result), QStringList({"model"}));
        auto* modelResult = dynamic_cast<model::IContainer*>(result->childAt(0));
        QCOMPARE(namesOf(modelResult), QStringList({"storey"}));
        QCOMPARE(namesOf(dynamic_cast<model::IContainer*>(modelResult->childAt(0))),
            QStringList({"a", "c"}));
        // The result tree belongs to the caller. It is released before the pointer is used again
        // for the next scan.
        model::FilterModel::deleteResultTree(result);

        // An empty pattern copies the tree, every node a hit.
        hits.clear();
        result = s.filters().applyFilter(
            s.project.root(), model::Filter(QString(), Mat), hits, 0.0001);
        // The eight are the project's root, the model's container, storey and the elements a to e.
        QCOMPARE(hits.size(), 8);
        QVERIFY(hits.contains(s.project.root()));
        modelResult = dynamic_cast<model::IContainer*>(result->childAt(0));
        QCOMPARE(namesOf(modelResult), QStringList({"storey", "d", "e"}));
        model::FilterModel::deleteResultTree(result);

        // Without a container to scan there is no tree, and the call returns null.
        QVERIFY(!s.filters().applyFilter(nullptr, model::Filter(), hits, 0.0001));
    }

    void emptyTextsAreJudgedByThemselves()
    {
        Site s;
        // A value that reads like a marker of the empty text is judged as what it is.
        setValue(s.project, s.b, Mat, QStringLiteral("<e>"));
        // These forty elements have no Mat, so "!*" has to find them among the missing values.
        for (int i = 0; i < 40; ++i)
            s.model->addElement(QStringLiteral("bare%1").arg(i), s.storey);
        s.filters().filterElements(Mat, QStringLiteral("!*"), true, 0.0001);
        QSet<model::Element*> shown = s.visible();
        QVERIFY(!shown.contains(s.b));
        QVERIFY(shown.contains(s.e));
        // The forty bare elements and e make 41; storey and the model's root container have no Mat
        // either, which gives 43.
        QCOMPARE(shown.size(), 43);
    }

    void statusFilterSkipsLockedObjects()
    {
        Site s;
        s.b->setVisible(false);
        s.e->setVisible(false);
        s.d->setLocked(true);
        QSet<model::IContainerObject*> hits;
        QSet<model::IContainerObject*> misses;
        // With the last argument false, the locked d is left out of both sets, so hits and misses
        // together need not cover the whole tree.
        model::HierarchyProxyContainer* result = s.filters().filterByStatus(
            s.project.root(), model::IStatusObject::Visible, true, hits, misses, false);
        QCOMPARE(hits,
            QSet<model::IContainerObject*>({s.model->getRootContainer(), s.storey, s.a, s.c}));
        QCOMPARE(misses, QSet<model::IContainerObject*>({s.b, s.e}));
        auto* modelResult = dynamic_cast<model::IContainer*>(result->childAt(0));
        // storey remains as the only child: d is locked and e is a miss.
        QCOMPARE(namesOf(modelResult), QStringList({"storey"}));
        model::FilterModel::deleteResultTree(result);

        // A locked container goes with everything below it; so does the first container when
        // locked objects are left out.
        s.storey->setLocked(true);
        hits.clear();
        misses.clear();
        // Now hidden objects are the hits. b is hidden too but lies below the locked storey, so
        // only e is found.
        result = s.filters().filterByStatus(
            s.project.root(), model::IStatusObject::Visible, false, hits, misses, false);
        QCOMPARE(hits, QSet<model::IContainerObject*>({s.e}));
        QCOMPARE(misses, QSet<model::IContainerObject*>({s.model->getRootContainer()}));
        model::FilterModel::deleteResultTree(result);

        hits.clear();
        misses.clear();
        // The scan starts at the locked storey itself. It still returns a tree, which is empty but
        // has to be deleted like the others.
        result = s.filters().filterByStatus(
            s.storey, model::IStatusObject::Visible, true, hits, misses, false);
        QCOMPARE(result->childCount(), 0);
        QVERIFY(hits.isEmpty() && misses.isEmpty());
        model::FilterModel::deleteResultTree(result);

        // With locked objects the first container and its own elements are judged.
        result = s.filters().filterByStatus(
            s.storey, model::IStatusObject::Visible, true, hits, misses, true);
        QCOMPARE(hits, QSet<model::IContainerObject*>({s.storey, s.a, s.c}));
        QCOMPARE(misses, QSet<model::IContainerObject*>({s.b}));
        model::FilterModel::deleteResultTree(result);
    }
};

VELMAR_TEST(TestFilterModel)
#include "tst_filtermodel.moc"
