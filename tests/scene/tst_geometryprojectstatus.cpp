/*
 * Checks how a Project reports and changes the state of elements in the scene, how it folds sets
 * of elements by grouping options, and how it fills geometry placeholders from properties. Most
 * tests start from a StatusSite, act through the project and read the result back from the
 * project, the element or the scene graph. State queries answer 1 for yes, -1 for no and 0 where
 * the element has no scene item. The status word and the collected selection depend on a view
 * being set first. The grouping test builds its own tree and needs no site, because the filter is
 * a static function.
 */
#include "projectfixtures.h"

#include <domainGeometry3D/genericelement.h>

#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>

#include <QtTest>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GroupingOptions;
using domainGeometry3D::Model;
using domainGeometry3D::Project;
using domainGeometry3D::SceneGraph;
using domainGeometry3D::Surface;
using projectFixtures::namesOf;
using projectFixtures::Site;

namespace {

// One model: a plain container "storey" with two cubes "a" and "b" and a plain cube "loose".
struct StatusSite : Site
{
    // Parents come before children here: the storey needs the model's root, and the cubes "a" and
    // "b" need the storey. The count of 0 asks for a model without ready-made cubes, so the tests
    // meet only the names given here.
    StatusSite()
    {
        model = addModel(QStringLiteral("house"), 0);
        storey = addContainer(model, model->getRoot(), QStringLiteral("storey"));
        a = addCube(model, storey, QStringLiteral("a"));
        b = addCube(model, storey, QStringLiteral("b"));
        loose = addCube(model, model->getRoot(), QStringLiteral("loose"));
    }

    // Plain pointers for the tests to use; nothing here deletes them. The null values hold only
    // until the constructor body has run.
    Model* model = nullptr;
    GeometricContainer* storey = nullptr;
    Surface* a = nullptr;
    Surface* b = nullptr;
    Surface* loose = nullptr;
};

// Writes straight into the repository, past the project's own setter for property values. A text
// such as "=2*3" is therefore stored as data that comes with a model, not as a formula entered
// through the project.
void setValue(Model* model, const model::Element* element, const QString& name, int dataType,
    const QVariant& value)
{
    model->getRepository()->setProperty(element->getID(),
        model::PropertyType::createTypedProperty(name, dataType, 1, QString(), false, value));
}

class TestGeometryProjectStatus : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void queriesAnswerFromTheSceneItems()
    {
        StatusSite site;
        Project& project = *site.project;
        // Never put into the scene, so it has no item and its state is unknown, 0, rather than
        // "no", -1. A null element gets the same answer.
        GeometricContainer unplaced(nullptr, QStringLiteral("u"), QStringLiteral("u"));
        QCOMPARE(project.isSelected(&unplaced), 0);
        QCOMPARE(project.isVisible(&unplaced), 0);
        QCOMPARE(project.isWired(nullptr), 0);
        // A freshly added cube starts out visible and not selected.
        QCOMPARE(project.isSelected(site.a), -1);
        QCOMPARE(project.isVisible(site.a), 1);

        project.setSelected(site.a, true);
        project.setWired(site.a, true);
        QCOMPARE(project.isSelected(site.a), 1);
        QCOMPARE(project.isWired(site.a), 1);
        // The flag is read from the scene graph as well, so the answer above is known to come from
        // the item.
        QVERIFY(site.scene->itemFlags(site.item(site.a)) & SceneGraph::ItemWired);
        project.setVisible(site.b, false);
        QCOMPARE(project.isVisible(site.b), -1);
        // Setters ignore a null element.
        project.setVisible(nullptr, false);
        project.setSelected(nullptr, true);
        project.setLocked(nullptr, true);
        project.setWired(nullptr, true);
    }

    void statusWordNeedsAView()
    {
        StatusSite site;
        Project& project = *site.project;
        project.setSelected(site.a, true);
        // The selection has already reached the scene, yet without a view the status word is just
        // 1 and no selected objects are collected.
        QCOMPARE(project.getStatus(site.a), 1u);
        QSet<model::Element*> selected;
        project.getSelectedObjects(selected);
        QVERIFY(selected.isEmpty());

        // From here on the selection made before the view was set counts as well; it does not have
        // to be repeated.
        project.setView(projectFixtures::someView(), nullptr);
        // Bit 0x2 goes with selection, 0x8 with a lock and 0x10 with wire-frame, while 0x4 is set
        // for both placed cubes. Selected "a" has 4 + 2 = 6, and 22 once it is wired; locked "b"
        // has 4 + 8 = 12. An element without an item has 0.
        QCOMPARE(project.getStatus(site.a), 0x4u | 0x2u);
        project.setWired(site.a, true);
        QCOMPARE(project.getStatus(site.a), 0x4u | 0x2u | 0x10u);
        project.setLocked(site.b, true);
        QCOMPARE(project.getStatus(site.b), 0x4u | 0x8u);
        GeometricContainer unplaced(nullptr, QStringLiteral("u"), QStringLiteral("u"));
        QCOMPARE(project.getStatus(&unplaced), 0u);

        project.getSelectedObjects(selected);
        QCOMPARE(namesOf(selected), QSet<QString>({QStringLiteral("a")}));
        QSet<model::Element*> locked;
        project.getLockedObjects(locked);
        QCOMPARE(namesOf(locked), QSet<QString>({QStringLiteral("b")}));
        QSet<domainGeometry3D::GeometricElement*> lockedElements;
        project.getLockedElements(lockedElements);
        QCOMPARE(lockedElements.size(), 1);
    }

    void lockingTheElementOrOnlyItsItem()
    {
        StatusSite site;
        Project& project = *site.project;
        // Selected first, so that the lock can be seen to take the selection away: the answer goes
        // from 1 to -1.
        project.setSelected(site.a, true);
        project.setLocked(site.a, true);
        QVERIFY(site.a->isLocked());
        QCOMPARE(project.isLocked(site.a), 1);
        QCOMPARE(project.isSelected(site.a), -1);

        // The list version locks only the scene items. The project, which answers from the item,
        // says locked, while the element's own flag stays off; setLocked() above changes both.
        project.setLockedList({site.b}, true);
        QCOMPARE(project.isLocked(site.b), 1);
        QVERIFY(!site.b->isLocked());

        project.setLocked(site.a, false);
        QVERIFY(!site.a->isLocked());
        QCOMPARE(project.isLocked(site.a), -1);

        // The list also carries the model itself, which must not keep "loose" from being locked.
        // Like setLocked(), this call reaches the element and its item.
        project.lockObjects({site.loose, site.model});
        QVERIFY(site.loose->isLocked());
        QCOMPARE(project.isLocked(site.loose), 1);
    }

    void groupOperationsKeepToTheProjectsTag()
    {
        StatusSite site;
        Project& project = *site.project;
        // This container goes directly into the scene and does not pass through the project. Its
        // cube stands for items of someone else, which the operations on "all" must leave alone.
        GeometricContainer other(nullptr, QStringLiteral("other"), QStringLiteral("other"));
        Surface* foreign = sceneFixtures::cube(&other, 5, 0, 0, 1, QStringLiteral("foreign"));
        site.scene->addContainer(&other, 0, 7);

        project.setSelectedAll(true);
        QCOMPARE(project.isSelected(site.loose), 1);
        // The foreign cube is checked through the scene graph, since the question is whether its
        // item was touched.
        QVERIFY(!site.scene->isItemSelected(site.item(foreign)));
        project.setVisibleAll(false);
        QCOMPARE(project.isVisible(site.a), -1);
        QVERIFY(site.scene->isItemVisible(site.item(foreign)));
        QSet<model::Element*> hidden;
        project.getHiddenObjects(hidden);
        QVERIFY(hidden.contains(site.a));
        QVERIFY(!hidden.contains(foreign));
        project.setVisibleAll(true);
        project.setLockedAll(true);
        QCOMPARE(project.isLocked(site.b), 1);
        QVERIFY(!site.scene->isItemLocked(site.item(foreign)));
        project.setLockedAll(false);
        QCOMPARE(project.isLocked(site.b), -1);

        // Wire-frame goes element by element only.
        project.setWiredAll(true);
        // Neither bulk call has an effect on "a", which still answers -1. To wire an element, use
        // setWired().
        project.setWiredList({site.a}, true);
        QCOMPARE(project.isWired(site.a), -1);

        project.setVisibleList({site.a, site.b}, false);
        QSet<model::Element*> visible;
        project.getVisibleObjects(visible);
        QVERIFY(visible.contains(site.loose));
        QVERIFY(visible.contains(site.model->getRoot()));
        QVERIFY(!visible.contains(site.a));
        // The foreign cube is visible in the scene at this point and is still left out, so the
        // collection is limited to the project's items and not by visibility alone.
        QVERIFY(!visible.contains(foreign));
        // Objects leave the scene before they go.
        site.scene->removeItem(site.item(foreign));
        // The child's item goes before its parent's, and the elements are deleted only after both.
        // "other" is declared after the site and so is destroyed before it; an item left behind
        // would refer to a dead element.
        site.scene->removeItem(site.item(&other));
        other.deleteChildren();
    }

    // root > composite (parts pa, pb); root > wall (opening o); root > plain;
    // root > slab (composite part sp); root > g (generic, inside a composite c2).
    void groupingFoldsPartsAndOpenings_data()
    {
        // QFETCH looks the columns up by these names and types, so both places have to change
        // together. The test function runs once for each row.
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<bool>("compositeParts");
        QTest::addColumn<bool>("parts");
        QTest::addColumn<bool>("openings");
        QTest::addColumn<QStringList>("expected");
        const QStringList all = {"composite", "pa", "pb", "wall", "o", "plain", "slab", "sp"};
        // With all options off, parts fold into their composite or surface and the opening into
        // its wall, so eight names become four.
        QTest::newRow("folded") << all << false << false << false
                                << QStringList({"composite", "wall", "plain", "slab"});
        QTest::newRow("openings") << all << false << false << true
                                  << QStringList({"composite", "wall", "o", "plain", "slab"});
        // A composite stays in the result only if all its parts were passed in. In the next row
        // "pb" is missing, so the composite goes and "pa" alone remains.
        QTest::newRow("whole composite with its parts")
            << QStringList({"composite", "pa", "pb"}) << true << false << false
            << QStringList({"composite", "pa", "pb"});
        QTest::newRow("composite missing a part")
            << QStringList({"composite", "pa"}) << true << false << false << QStringList({"pa"});
        // The surface is replaced by its part, although "sp" was not in the input. Passing "sp"
        // itself, as in the next row, gives the same result.
        QTest::newRow("parts of a surface")
            << QStringList({"slab"}) << false << true << false << QStringList({"sp"});
        QTest::newRow("part kept")
            << QStringList({"sp"}) << false << true << false << QStringList({"sp"});
        // Folding climbs past "root2", which is not a composite, up to "c2", which is. With both
        // part options on, as in the next row, "g" stays itself.
        QTest::newRow("generic in a composite")
            << QStringList({"g"}) << false << false << false << QStringList({"c2"});
        QTest::newRow("generic with parts considered")
            << QStringList({"g"}) << true << true << false << QStringList({"g"});
        // A container that is not a composite yields nothing, so the result can be empty for an
        // input that is not.
        QTest::newRow("plain container")
            << QStringList({"root2"}) << false << false << false << QStringList();
    }

    void groupingFoldsPartsAndOpenings()
    {
        QFETCH(QStringList, input);
        QFETCH(bool, compositeParts);
        QFETCH(bool, parts);
        QFETCH(bool, openings);
        QFETCH(QStringList, expected);

        // The root lives on the stack but its descendants are created with new, hence the
        // deleteChildren() at the end.
        GeometricContainer root(nullptr, QStringLiteral("root"), QStringLiteral("root"));
        QHash<QString, model::Element*> byName;
        // Elements are kept by name, so names must be unique in this tree; a second element of the
        // same name would displace the first.
        auto keep
            = [&byName](model::Element* element) { byName.insert(element->getName(), element); };
        auto* composite = new GeometricContainer(
            &root, QStringLiteral("composite"), QStringLiteral("composite"));
        composite->setComposite(true);
        keep(composite);
        keep(sceneFixtures::cube(composite, 0, 0, 0, 1, QStringLiteral("pa")));
        keep(sceneFixtures::cube(composite, 1, 0, 0, 1, QStringLiteral("pb")));
        Surface* wall = sceneFixtures::cube(&root, 2, 0, 0, 1, QStringLiteral("wall"));
        keep(wall);
        Surface* opening = sceneFixtures::cube(wall, 2, 0, 0, 0.5, QStringLiteral("o"));
        // This flag is what sets "o" apart from "sp": both are cubes below a surface, but an
        // unflagged one counts as a part.
        opening->setOpening(true);
        keep(opening);
        keep(sceneFixtures::cube(&root, 4, 0, 0, 1, QStringLiteral("plain")));
        Surface* slab = sceneFixtures::cube(&root, 6, 0, 0, 1, QStringLiteral("slab"));
        keep(slab);
        keep(sceneFixtures::cube(slab, 6, 0, 0, 0.5, QStringLiteral("sp")));
        auto* c2 = new GeometricContainer(&root, QStringLiteral("c2"), QStringLiteral("c2"));
        c2->setComposite(true);
        keep(c2);
        auto* plainContainer
            = new GeometricContainer(c2, QStringLiteral("root2"), QStringLiteral("root2"));
        keep(plainContainer);
        keep(new domainGeometry3D::GenericElement(
            plainContainer, QStringLiteral("g"), QStringLiteral("g")));

        QSet<model::Element*> inputSet;
        // value() answers null for an unknown name, so a misspelt name in a data row would put a
        // null pointer into the input.
        for (const QString& name : qAsConst(input))
            inputSet.insert(byName.value(name));
        GroupingOptions options;
        options.considerCompositeParts = compositeParts;
        options.considerParts = parts;
        options.considerOpenings = openings;
        QSet<model::Element*> output;
        Project::filterByGroupingOptions(inputSet, output, options);
        QCOMPARE(namesOf(output), QSet<QString>(expected.cbegin(), expected.cend()));
        root.deleteChildren();
    }

    void candidatesComeFromTheTree()
    {
        StatusSite site;
        // As a composite the storey stands for its cubes: with default options "a" and "b" fold
        // into it, and only "storey" and "loose" remain.
        site.storey->setComposite(true);
        QSet<model::Element*> candidates;
        site.project->collectCandidateElements(candidates, GroupingOptions());
        QCOMPARE(namesOf(candidates),
            QSet<QString>({QStringLiteral("storey"), QStringLiteral("loose")}));
        site.project->setVisible(site.loose, false);
        // Emptied so that names from the first call cannot remain and blur the second result,
        // where the hidden "loose" has to be absent.
        candidates.clear();
        site.project->collectVisibleCandidateElements(candidates, GroupingOptions());
        QCOMPARE(namesOf(candidates), QSet<QString>({QStringLiteral("storey")}));
    }

    void placeholdersOfGeometryTypes()
    {
        StatusSite site;
        // Stored before "Area" but expected after it, which shows that the placeholders are sorted
        // by name and not by the order of entry.
        setValue(site.model, site.a, QStringLiteral("zrVolume"), model::DataTypeDouble, 12.5);
        setValue(site.model, site.a, QStringLiteral("Area"), model::DataTypeDouble, 2.0);
        QStringList placeholders;
        site.project->getPlaceholders(placeholders);
        const int volume
            = placeholders.indexOf(QStringLiteral("[[zrVolume##xs:double##geometry]]"));
        QVERIFY(volume >= 0);
        // The two forms of a property stand side by side, the one for geometry first and the plain
        // one right after it.
        QCOMPARE(placeholders.value(volume + 1), QStringLiteral("[[zrVolume##xs:double]]"));
        // By key text.
        QVERIFY(placeholders.indexOf(QStringLiteral("[[Area##xs:double##geometry]]")) < volume);
    }

    void geometryPlaceholdersAreReplaced_data()
    {
        // "forA" is expected for the cube that has the properties, "forB" for the one without
        // them. "forB" also applies to a null element and to the project itself, as they have no
        // such values either.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("forA");
        QTest::addColumn<QString>("forB");
        QTest::newRow("number") << "Volume: [[zrVolume##xs:double##geometry]]"
                                << "Volume: 12.5"
                                << "Volume: 0.0";
        QTest::newRow("text") << "[[Note##xs:string##geometry]]"
                              << "'Wall'"
                              << "''";
        // Inside the quotes the apostrophe gets a backslash, so the result reads 'it\'s' and the
        // text does not end early when used in a script.
        QTest::newRow("quote in text") << "[[Label##xs:string##geometry]]"
                                       << "'it\\'s'"
                                       << "''";
        // A boolean stands bare like a number. Where it is missing, the default is an empty text
        // and not false.
        QTest::newRow("boolean") << "[[Bearing##xs:boolean##geometry]]"
                                 << "true"
                                 << "''";
        // A formula text that a model brings is a value like any other: it does not run.
        QTest::newRow("formula of the model") << "[[Count##xs:int##geometry]]"
                                              << "'=2*3'"
                                              << "0.0";
        QTest::newRow("twice")
            << "[[zrVolume##xs:double##geometry]]+[[zrVolume##xs:double##geometry]]"
            << "12.5+12.5"
            << "0.0+0.0";
        // This row and the next two come back unchanged even for "a": the ending is absent, is
        // written in another case, or follows an unknown datatype. Such text is left as it is and
        // gets no default.
        QTest::newRow("own placeholder") << "[[zrVolume##xs:double]]"
                                         << "[[zrVolume##xs:double]]"
                                         << "[[zrVolume##xs:double]]";
        QTest::newRow("other case") << "[[zrVolume##xs:double##Geometry]]"
                                    << "[[zrVolume##xs:double##Geometry]]"
                                    << "[[zrVolume##xs:double##Geometry]]";
        QTest::newRow("unknown datatype") << "[[x##xs:foo##geometry]]"
                                          << "[[x##xs:foo##geometry]]"
                                          << "[[x##xs:foo##geometry]]";
    }

    void geometryPlaceholdersAreReplaced()
    {
        QFETCH(QString, text);
        QFETCH(QString, forA);
        QFETCH(QString, forB);
        StatusSite site;
        setValue(site.model, site.a, QStringLiteral("zrVolume"), model::DataTypeDouble, 12.5);
        setValue(site.model, site.a, QStringLiteral("Note"), model::DataTypeString, "Wall");
        setValue(site.model, site.a, QStringLiteral("Label"), model::DataTypeString, "it's");
        setValue(site.model, site.a, QStringLiteral("Bearing"), model::DataTypeBoolean, true);
        // A text in a property declared as int. The quotes follow the value, giving '=2*3' for
        // "a", while "b" has no value and gets the numeric default 0.0 of xs:int.
        setValue(site.model, site.a, QStringLiteral("Count"), model::DataTypeInt, "=2*3");
        QCOMPARE(site.project->expandLinkedPlaceholders(text, site.a), forA);
        QCOMPARE(site.project->expandLinkedPlaceholders(text, site.b), forB);
        // No geometric object: nothing is found.
        QCOMPARE(site.project->expandLinkedPlaceholders(text, nullptr), forB);
        QCOMPARE(site.project->expandLinkedPlaceholders(text, site.project.get()), forB);
    }
};

} // namespace

VELMAR_TEST(TestGeometryProjectStatus)

#include "tst_geometryprojectstatus.moc"
