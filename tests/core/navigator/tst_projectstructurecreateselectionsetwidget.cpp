/*
 * Drives the panel that turns checked property keys into selection sets, and checks its option
 * boxes as well as the sets it creates. The option tests use a panel without a project, while the
 * creation tests use SetFixture, which fills a model, hands the panel three keys and unchecks one.
 * A click on the create button then builds either a smart set with rules or an ordinary set tree
 * of the visible elements. The results are read back from the project's selection set tree, not
 * from the panel.
 */
#include "testnavigator.h"

#include <navigator/projectstructurecreateselectionsetwidget.h>

#include <domainBim/documentmodel.h>

#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/smartsetcontainer.h>
#include <domainGeometry3D/smartsetrules.h>

#include <model/domainmask.h>
#include <model/filter.h>
#include <model/filtermodel.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using velmarCoreGui::ProjectStructureCreateSelectionSetWidget;

namespace {

// Three different data types. Level is the key that SetFixture unchecks and gives its elements no
// value for.
const QList<model::PropertyTypeKey> threeKeys {
    model::PropertyTypeKey(QStringLiteral("Storey"), model::DataTypeString),
    model::PropertyTypeKey(QStringLiteral("Level"), model::DataTypeInt),
    model::PropertyTypeKey(QStringLiteral("Height"), model::DataTypeDouble)};

// The geometry project of a navigator with the model "M" of e1 to e3 (each with a storey and a
// height), and the panel on it with the three keys, the second unchecked.
struct SetFixture
{
    // navigator must stay declared before panel: members are built in declaration order, and the
    // initialiser of panel calls geometry(), which reads navigator.
    velmarCore::NavigatorProject navigator;
    ProjectStructureCreateSelectionSetWidget panel {geometry()};

    SetFixture()
    {
        testSupport::addTestElements(navigator);
        domainGeometry3D::Model* model
            = geometry()->getGeometricModelsByName(QStringLiteral("M")).first();
        // The three elements get equal values, EG and 3.0, so these two keys do not tell them
        // apart.
        for (const char* id : {"e1", "e2", "e3"}) {
            model->getRepository()->setProperty(QLatin1String(id),
                model::PropertyType::createTypedProperty(QStringLiteral("Storey"),
                    model::DataTypeString, model::DomainGeometry, QString(), false,
                    QStringLiteral("EG")));
            model->getRepository()->setProperty(QLatin1String(id),
                model::PropertyType::createTypedProperty(QStringLiteral("Height"),
                    model::DataTypeDouble, model::DomainGeometry, QString(), false, 3.0));
        }
        panel.setPropertyTypeKeys(threeKeys);
        // The list has its rows only after setPropertyTypeKeys, so the uncheck has to follow it.
        // Row 1 is Level, which leaves Storey and Height checked.
        panel.propertyList()->item(1)->setCheckState(Qt::Unchecked);
    }
    // This body runs before the members are destroyed, so the documents go while the panel and the
    // navigator still exist.
    ~SetFixture() { navigator.getDocumentModel()->clear(); }

    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
    domainGeometry3D::SelectionSetTree& sets() const { return geometry()->getSelectionSets(); }
    // Returns the sets directly below the root and skips children of other types. Smart sets are
    // found too, which is why the tests cast the results to tell the two kinds apart.
    QList<domainGeometry3D::SelectionSetsContainer*> topSets() const
    {
        QList<domainGeometry3D::SelectionSetsContainer*> found;
        for (model::IContainerObject* child : sets().getRoot()->getChildren())
            if (auto* set = dynamic_cast<domainGeometry3D::SelectionSetsContainer*>(child))
                found << set;
        return found;
    }
};

// Reduces keys to their names in list order, so that they can be compared with plain string lists.
QStringList keyNames(const QList<model::PropertyTypeKey>& keys)
{
    QStringList names;
    for (const model::PropertyTypeKey& key : keys)
        names << key.getName();
    return names;
}

} // namespace

class TestProjectStructureCreateSelectionSetWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and each data row, when the fixture local to the test is
    // already gone.
    void cleanup() { testSupport::resetSingletons(); }

    void everyKeyStartsChecked()
    {
        ProjectStructureCreateSelectionSetWidget panel(nullptr);
        panel.setPropertyTypeKeys(threeKeys);
        QCOMPARE(panel.propertyList()->count(), 3);
        // A row shows the key's name and then its data type in brackets, so the string key Storey
        // reads Storey [xs:string].
        QCOMPARE(panel.propertyList()->item(0)->text(), QStringLiteral("Storey [xs:string]"));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(panel.propertyList()->item(row)->checkState(), Qt::Checked);
        QCOMPARE(keyNames(panel.checkedKeys()), keyNames(threeKeys));
    }

    // A smart set greys out the four option boxes, not the interval size.
    void smartSetGreysOutTheOptions()
    {
        ProjectStructureCreateSelectionSetWidget panel(nullptr);
        // click() toggles the box as a user would, so the second click below unchecks it and the
        // options come back.
        panel.smartSetBox()->click();
        for (QCheckBox* box :
            {panel.compositePartsBox(), panel.partsBox(), panel.openingsBox(), panel.intervalBox()})
            QVERIFY(!box->isEnabled());
        QVERIFY(panel.intervalSizeBox()->isEnabled());
        panel.smartSetBox()->click();
        QVERIFY(panel.intervalBox()->isEnabled());
    }

    // The interval size goes on only while its box is checked.
    void intervalSizeFollowsItsBox()
    {
        ProjectStructureCreateSelectionSetWidget panel(nullptr);
        panel.intervalSizeBox()->setValue(2.5);
        // The spin box already holds 2.5, yet with the interval box unchecked the options carry
        // -1.0, which means no interval.
        QCOMPARE(panel.readGroupingOptions().intervalSize, -1.0);
        panel.intervalBox()->setChecked(true);
        panel.partsBox()->setChecked(true);
        const domainGeometry3D::GroupByPropertyListConfig options = panel.readGroupingOptions();
        QCOMPARE(options.intervalSize, 2.5);
        QVERIFY(options.considerParts);
        QVERIFY(!options.considerOpenings);
        // Reading the options also stores them, so lastOptions() gives the same 2.5 afterwards.
        QCOMPARE(panel.lastOptions().intervalSize, 2.5);
    }

    // A smart set is named after the checked keys and groups by them; the project's filters
    // become its second rule.
    void smartSetFromTheCheckedKeys_data()
    {
        QTest::addColumn<bool>("filtered");
        QTest::newRow("no filters") << false;
        QTest::newRow("filtered") << true;
    }
    void smartSetFromTheCheckedKeys()
    {
        QFETCH(bool, filtered);
        SetFixture fixture;
        // Set before the click on the create button, since the new set takes over the filters the
        // project has at that moment.
        if (filtered)
            fixture.geometry()->getFilterModel()->setFilters({model::Filter(QStringLiteral("e*"),
                model::PropertyTypeKey(QStringLiteral("Name"), model::DataTypeString))});
        // Shown first, so that the isVisible check below proves that creating the set closes the
        // panel.
        fixture.panel.show();
        fixture.panel.smartSetBox()->setChecked(true);
        fixture.panel.createButton()->click();

        QVERIFY(!fixture.panel.isVisible());
        QCOMPARE(fixture.topSets().size(), 1);
        auto* set = dynamic_cast<domainGeometry3D::SmartSetContainer*>(fixture.topSets().first());
        QVERIFY(set);
        // The name puts a slash before each checked key in list order: Storey and Height are
        // checked and Level is not, which gives /Storey/Height.
        QCOMPARE(set->getName(), QStringLiteral("/Storey/Height"));
        QCOMPARE(int(set->getRules().size()), filtered ? 2 : 1);
        // The property list rule is first with or without filters; with filters, their rule
        // follows at the back.
        auto* rule
            = dynamic_cast<domainGeometry3D::RulePropertyList*>(set->getRules().front().get());
        QVERIFY(rule);
        QCOMPARE(keyNames(rule->getProperties()), QStringList({"Storey", "Height"}));
        if (filtered)
            QVERIFY(dynamic_cast<domainGeometry3D::RuleFilter*>(set->getRules().back().get()));
        // The interval box was left unchecked, so the smart set stores -1.0 too.
        QCOMPARE(set->getConfig().intervalSize, -1.0);
    }

    // Without the smart-set box the visible objects are grouped into a new set tree.
    void setTreeFromTheVisibleObjects()
    {
        SetFixture fixture;
        fixture.panel.createButton()->click();
        QCOMPARE(fixture.topSets().size(), 1);
        domainGeometry3D::SelectionSetsContainer* top = fixture.topSets().first();
        QVERIFY(!dynamic_cast<domainGeometry3D::SmartSetContainer*>(top));
        QCOMPARE(top->getName(), QStringLiteral("/Storey/Height"));
        QSet<model::Element*> members;
        // Gathers the elements below top into one flat set, so the check does not depend on how
        // they are nested.
        domainGeometry3D::collectSelectionSetElements(top, members);
        QCOMPARE(testSupport::ownIds(members), QStringList({"e1", "e2", "e3"}));
    }
};

VELMAR_TEST(TestProjectStructureCreateSelectionSetWidget)
#include "tst_projectstructurecreateselectionsetwidget.moc"
