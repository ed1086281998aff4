/*
 * Checks the two tree models of one project: the project structure, where containers hold geometry
 * objects, and the selection set tree, whose member rows refer to those objects. Each test builds
 * its own HierarchySite on the stack, changes it through the models or the project, and compares
 * the names, flags, icons, tooltips, drag texts and property values that come back. Sets kept in
 * files are served by FakeSetFiles, which a test hands to the second tree before it asks for rows.
 * Tests that type into the width cell call showWidthColumn() first. Singletons are reset around
 * each test, so tests share no state on purpose.
 */
#include "projectfixtures.h"

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/objecthierarchymodel.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/smartsetcontainer.h>

#include <basic/errorcode.h>
#include <geometry/str.h>
#include <model/domainmask.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/propertytypemodel.h>
#include <model/repository.h>
#include <model/tablecolumnsmodel.h>

#include <modelTestSupport/typeprovider.h>

#include <testSupport/testregistry.h>

#include <QAbstractItemModelTester>
#include <QtTest>

using domainGeometry3D::GenericElement;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricProxy;
using domainGeometry3D::ObjectHierarchyModel;
using domainGeometry3D::SelectionSetsContainer;
using domainGeometry3D::SmartSetContainer;
using projectFixtures::Site;

namespace {

// The type is a string, so values are written and compared as text: "4.5" typed in a cell has to
// come back as "4.5".
const model::PropertyTypeKey widthKey(QStringLiteral("zrWidth"), model::DataTypeString);

// A set store that fills a set with one member per read, or fails.
class FakeSetFiles : public domainGeometry3D::SelectionSetFileStore
{
public:
    // Goes through a whole read: mark the set as loading, add the member, set the state to 1, end
    // loading, report the code. The state becomes 1 on failure too;
    // storedSetsReadOnceAndFailuresShowNoRows depends on that when it asks for the rows twice and
    // expects one read.
    void loadSelectionSetFile(
        basic::ErrorCode& result, SelectionSetsContainer* set, basic::IProgress*) override
    {
        ++reads;
        set->setLoading(true);
        if (code > 0) {
            // The set is passed as the parent and no pointer is kept here.
            // bothTreesPassTheModelTester then expects childCount() to be 1, so constructing the
            // proxy has to be enough to attach it to the set.
            auto* member = new model::HierarchyProxy(set, true);
            member->setObject(object);
        }
        set->setState(1);
        set->setLoading(false);
        result = basic::ErrorCode(code, QString());
    }

    // Builds a path and creates no file: folder "/tmp" and id "m" give "/tmp/m.set.xml". With an
    // empty folder the path would start at the file system root, so a test that looks at file
    // details sets folder first.
    QFileInfo getSelectionSetFileInfo(const QString& id) const override
    {
        return QFileInfo(folder + QLatin1Char('/') + id + QStringLiteral(".set.xml"));
    }

    // Lets a test tell a fresh read from a remembered result, because both can give the same row
    // count.
    int reads = 0;
    // Above 0 a read adds one member; at 0 or below the set stays empty. The same number is handed
    // to the caller in the ErrorCode.
    int code = 1;
    // Not owned: the tests point it at an object of their site. Set it before a read that should
    // succeed, as it is put into the new member unchecked.
    model::IObject* object = nullptr;
    QString folder;
};

// One model "house" with a container "Walls" of 12 cubes, a composite container, a container
// with lines, a point, a text and a generic element, and a sub-container; the project
// structure's tree model.
struct HierarchySite : Site
{
    // The tree has three containers below the root: Walls, composite and mixed. One level deeper
    // lies inner with innerCube, which gives the bulk entry and icon tests an object that is
    // reached only through a nested container.
    HierarchySite()
    {
        house = addModel(QStringLiteral("house"), 0);
        walls = addContainer(house, house->getRoot(), QStringLiteral("Walls"));
        // The names run from w0 to w11, so that a pattern such as "w1*" has matches with one digit
        // and with two.
        for (int i = 0; i < 12; ++i)
            addCube(house, walls, QStringLiteral("w%1").arg(i));
        composite = addContainer(house, house->getRoot(), QStringLiteral("composite"));
        // With this flag the container behaves as an object of its own: its drag text uses the tag
        // comp instead of c, and bulk entry on a set writes the value to it, whereas inner and
        // nested sets are passed over.
        composite->setComposite(true);
        addCube(house, composite, QStringLiteral("part"));
        mixed = addContainer(house, house->getRoot(), QStringLiteral("mixed"));
        lines = adopt(new domainGeometry3D::ObjectLines(mixed, QStringLiteral("l"), "l"));
        point = adopt(new domainGeometry3D::ObjectPoint(mixed, QStringLiteral("p"), "p"));
        text = adopt(new domainGeometry3D::ObjectText(mixed, QStringLiteral("t"), "t"));
        generic = adopt(new GenericElement(mixed, QStringLiteral("g"), "g"));
        inner = addContainer(house, mixed, QStringLiteral("inner"));
        innerCube = addCube(house, inner, QStringLiteral("innerCube"));
        hierarchy = project->getProjectStructureModel();
    }

    // The body runs before columnTypes is destroyed, and the inherited project goes last, so the
    // property type model is never left with a pointer to a dead provider. It also runs for sites
    // that never showed the width column, so removing a provider that was not added has to be
    // harmless.
    ~HierarchySite() { project->getPropertyTypeModel()->removePropertyProvider(&columnTypes); }

    // The element already got its parent in its constructor; adding it to the repository is what
    // lets tests find it by ID, such as "l" or "g". The concrete type is returned so that the
    // fields need no cast.
    template <typename T> T* adopt(T* element)
    {
        house->getRepository()->addObject(element);
        return element;
    }

    // Column 0 is the name, and column 1 the width once showWidthColumn() has run. Mind the order
    // of arguments: the model takes the column first, this helper the node.
    QModelIndex indexOf(model::IContainerObject* node, int column = 0) const
    {
        return hierarchy->createIndexForObject(column, node);
    }

    // A missing property and an empty text both give an empty string, so a comparison with
    // QString() cannot tell them apart.
    QString value(model::Element* element) const
    {
        const model::IProperty* value = project->getProperty(
            element, widthKey.getName(), widthKey.getDataType(), false, nullptr);
        return value ? value->toString() : QString();
    }

    // Shows the width column after the name column.
    void showWidthColumn()
    {
        // Registers the type only if the key is unknown, so the method also works when the type is
        // already there.
        if (!model::PropertyType::lookupByKey(widthKey)) {
            model::PropertyType::registerType(
                widthKey.getName(), widthKey.getDataType(), 1, QString(), true, QString());
        }
        // The provider is added before it announces its types, and both come before the column is
        // checked by its key below.
        project->getPropertyTypeModel()->addPropertyProvider(&columnTypes, false);
        columnTypes.announce();
        model::TableColumnsModel* columns = hierarchy->getTableColumnsModel();
        // Unchecking everything first leaves width as the sole checked column, which puts it at
        // index 1, right after the name. Tests use that number directly, and bulkEntry verifies
        // it. The begin and end calls enclose both changes.
        columns->beginUpdate();
        columns->uncheckAll();
        columns->setChecked({widthKey.toString()}, true);
        columns->endUpdate();
    }

    domainGeometry3D::Model* house = nullptr;
    GeometricContainer* walls = nullptr;
    GeometricContainer* composite = nullptr;
    GeometricContainer* mixed = nullptr;
    GeometricContainer* inner = nullptr;
    domainGeometry3D::ObjectLines* lines = nullptr;
    domainGeometry3D::ObjectPoint* point = nullptr;
    domainGeometry3D::ObjectText* text = nullptr;
    GenericElement* generic = nullptr;
    domainGeometry3D::Surface* innerCube = nullptr;
    ObjectHierarchyModel* hierarchy = nullptr;
    // Has to live as long as the site and not just during showWidthColumn(), because the property
    // type model is given its address.
    modelTestSupport::TypeProvider columnTypes {{widthKey}};
};

class TestObjectHierarchyModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and again for each data
    // row. Sites are locals of the tests, so they are already destroyed when cleanup() resets the
    // singletons.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void bothTreesPassTheModelTester()
    {
        HierarchySite site;
        FakeSetFiles files;
        files.object = site.walls;
        auto* sets = dynamic_cast<ObjectHierarchyModel*>(site.project->getSecondObjectHierarchy());
        QVERIFY(sets);
        sets->setSelectionSetFiles(&files);
        domainGeometry3D::SelectionSetTree& tree = site.project->getSelectionSets();
        SelectionSetsContainer* stored = tree.createSelectionSet(tree.getRoot(), "s", "stored");
        // An own file together with state 0 makes a set whose content still has to be read; the
        // tree fetches it when its rows are first needed.
        stored->setOwnFile(1);
        stored->setState(0);
        tree.createSmartSet(tree.getRoot(), "m", "smart");
        auto* proxy = new GeometricProxy(site.mixed, QStringLiteral("gp"), QStringLiteral("gp"));
        site.house->getRepository()->addObject(proxy);

        // The tester walks the model from its constructor and reports a broken index, parent or
        // row count as a failure of this test. It stays connected to the model's signals until it
        // goes out of scope.
        QAbstractItemModelTester structure(
            site.hierarchy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester selectionSets(
            sets, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Nothing above asks for the rows of the stored set directly; the tester's walk does, and
        // it does so repeatedly. One read shows that the later requests used the members already
        // loaded.
        QCOMPARE(files.reads, 1);
        QCOMPARE(stored->childCount(), 1);
    }

    void namesCountChildrenAndLinks()
    {
        HierarchySite site;
        model::ObjectToObjectSet* links = site.project->getLinkSet();
        // Three links start at Walls, each to a different cube, which gives the 3 after the arrow
        // sign. The 12 before it is the number of children.
        for (int i = 0; i < 3; ++i)
            links->addLink(site.walls, site.walls->childAt(i)->getObject(), "u", QDateTime());
        const QModelIndex walls = site.indexOf(site.walls);
        QCOMPARE(walls.data(Qt::DisplayRole).toString(), QStringLiteral("Walls (12) (\u00bb 3)"));
        // The edit text leaves the counts out; otherwise opening and closing the editor would make
        // "(12)" part of the name.
        QCOMPARE(walls.data(Qt::EditRole).toString(), QStringLiteral("Walls"));
        QCOMPARE(site.indexOf(site.lines).data().toString(), QStringLiteral("l"));
        // A container without children shows its bare name and no "(0)".
        auto* empty = Site::addContainer(site.house, site.mixed, QStringLiteral("empty"));
        QCOMPARE(site.indexOf(empty).data().toString(), QStringLiteral("empty"));
        // The model's root shows its project document.
        QVERIFY(site.indexOf(site.house->getRoot())
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("Project Document")));
        // The tooltip puts the name before the ID. Both are "Walls" here; the order can be seen in
        // setTooltipsAndIcons, where name "smart" and ID "m" give "smart - m".
        QCOMPARE(site.indexOf(site.walls).data(Qt::ToolTipRole).toString(),
            QStringLiteral("Walls - Walls"));
    }

    void renamingCountsOneChange()
    {
        HierarchySite site;
        const QModelIndex walls = site.indexOf(site.walls);
        // The spy covers both setData calls below, so a count of 1 also proves that the rejected
        // one sent no signal.
        QSignalSpy changed(site.hierarchy, &QAbstractItemModel::dataChanged);
        // Building the site may already have marked the model as modified, so the mark is cleared
        // to make the next checks meaningful.
        site.house->getMetaData().clearModified();
        // Entering the name it already has is refused: setData returns false and the model stays
        // unmodified.
        QVERIFY(!site.hierarchy->setData(walls, QStringLiteral("Walls")));
        QVERIFY(!site.house->getMetaData().isModified());
        QVERIFY(site.hierarchy->setData(walls, QStringLiteral("Outer walls")));
        QCOMPARE(site.walls->getName(), QStringLiteral("Outer walls"));
        QVERIFY(site.house->getMetaData().isModified());
        QCOMPARE(changed.count(), 1);
        QVERIFY(site.hierarchy->flags(walls).testFlag(Qt::ItemIsEditable));
    }

    // Columns are the typed text, whether innerCube is hidden first, the IDs that must then hold
    // 4.5, and the value of the container itself. The prefix decides who is written to, and it is
    // not part of the value.
    void bulkEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("hideOne");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("own");
        const QStringList all {"l", "p", "t", "g", "innerCube"};
        // Three signs reach each object below the container, even innerCube, which is hidden and
        // sits in a nested container.
        QTest::newRow("all members") << ">>> 4.5" << true << all << QString();
        // Two signs pass over the hidden innerCube, so four of the five IDs remain. The leading
        // blank is there to show that it does not disturb the prefix.
        QTest::newRow("visible members")
            << " >> 4.5" << true << QStringList {"l", "p", "t", "g"} << QString();
        // Without a prefix the value stays on mixed, and none of its members gets one.
        QTest::newRow("the container's own value") << "4.5" << false << QStringList() << "4.5";
    }

    // Types into the width cell of mixed and then reads each object directly through the project,
    // so the check does not depend on what the tree displays.
    void bulkEntry()
    {
        QFETCH(QString, typed);
        QFETCH(bool, hideOne);
        QFETCH(QStringList, written);
        QFETCH(QString, own);
        HierarchySite site;
        site.showWidthColumn();
        QCOMPARE(site.hierarchy->getPropertyColumnKey(1), widthKey);
        if (hideOne)
            site.project->setVisible(site.innerCube, false);
        QVERIFY(site.hierarchy->setData(site.indexOf(site.mixed, 1), typed));
        QStringList got;
        // The objects are visited in the same order as the IDs in the data rows, because QCOMPARE
        // on lists is sensitive to order.
        for (model::Element* element : QList<model::Element*> {
                 site.lines, site.point, site.text, site.generic, site.innerCube}) {
            if (site.value(element) == QStringLiteral("4.5"))
                got << element->getID();
        }
        QCOMPARE(got, written);
        // The nested container is only passed through on the way to its cube; it gets no value of
        // its own in any row.
        QCOMPARE(site.value(site.inner), QString());
        QCOMPARE(site.value(site.mixed), own);
    }

    // The set holds composite, lines and a nested set, which in turn holds point. The entry has to
    // go down into the nested set without writing to the set itself.
    void bulkEntryOnASetSkipsNestedSets()
    {
        HierarchySite site;
        auto* sets = dynamic_cast<ObjectHierarchyModel*>(site.project->getSecondObjectHierarchy());
        domainGeometry3D::SelectionSetTree& tree = site.project->getSelectionSets();
        SelectionSetsContainer* set = tree.createSelectionSet(tree.getRoot(), "s", "set");
        SelectionSetsContainer* nested = tree.createSelectionSet(set, "n", "nested");
        basic::ErrorCode result;
        tree.addObjectsToContainers(result, {site.composite, site.lines}, {set});
        tree.addObjectsToContainers(result, {site.point}, {nested});
        // The result counts written objects: composite, lines and point make 3. The cube inside
        // composite and the nested set are not counted.
        QCOMPARE(sets->setPropertyForSetMembers(set, widthKey, QStringLiteral("7"), false), 3);
        QCOMPARE(site.value(site.composite), QStringLiteral("7"));
        QCOMPARE(site.value(site.lines), QStringLiteral("7"));
        QCOMPARE(site.value(site.point), QStringLiteral("7"));
        QCOMPARE(site.value(nested), QString());
    }

    void editsKeepBothTreesConsistent()
    {
        HierarchySite site;
        site.showWidthColumn();
        auto* sets = dynamic_cast<ObjectHierarchyModel*>(site.project->getSecondObjectHierarchy());
        domainGeometry3D::SelectionSetTree& tree = site.project->getSelectionSets();
        SelectionSetsContainer* set = tree.createSelectionSet(tree.getRoot(), "s", "set");
        basic::ErrorCode result;
        tree.addObjectsToContainers(result, {site.lines, site.point}, {set});
        // Both testers are attached before the edits, so they check the signals sent during each
        // change and not just the final state.
        QAbstractItemModelTester structure(
            site.hierarchy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester selectionSets(
            sets, QAbstractItemModelTester::FailureReportingMode::QtTest);

        QVERIFY(site.hierarchy->setData(site.indexOf(site.mixed, 1), ">>> 4.5"));
        QCOMPARE(site.value(site.lines), QStringLiteral("4.5"));
        // The new name is typed without a count, and the display text adds "(2)" for the two
        // members, lines and point.
        QVERIFY(sets->setData(sets->createIndexForObject(0, set), "renamed"));
        QCOMPARE(
            sets->createIndexForObject(0, set).data().toString(), QStringLiteral("renamed (2)"));
        QCOMPARE(sets->setPropertyForSetMembers(set, widthKey, QStringLiteral("7"), false), 2);
        // Taking lines out of the set removes its member row only; the object stays in the project
        // and can still be renamed below.
        tree.removeObjectsFromContainers(result, {site.lines}, {set});
        QCOMPARE(sets->rowCount(sets->createIndexForObject(0, set)), 1);
        QVERIFY(site.hierarchy->setData(site.indexOf(site.lines), "renamed lines"));
        QCOMPARE(site.indexOf(site.lines).data().toString(), QStringLiteral("renamed lines"));
    }

    // A drag text is a small piece of markup whose tag tells the kind of node and whose content
    // identifies it. Expected tags differ for proxies, composites, containers, the root, geometry,
    // generic elements, both kinds of sets and set members.
    void dragTexts()
    {
        HierarchySite site;
        auto* resolved = new GeometricProxy(site.mixed, QStringLiteral("gp1"), "gp1");
        resolved->setReferencedObject(site.innerCube);
        auto* unresolved = new GeometricProxy(site.mixed, QStringLiteral("gp2"), "gp2");
        site.house->getRepository()->addObject(resolved);
        site.house->getRepository()->addObject(unresolved);
        domainGeometry3D::SelectionSetTree& tree = site.project->getSelectionSets();
        SelectionSetsContainer* set = tree.createSelectionSet(tree.getRoot(), "s", "set");
        SmartSetContainer* smart = tree.createSmartSet(tree.getRoot(), "m", "smart");
        auto* sets = dynamic_cast<ObjectHierarchyModel*>(site.project->getSecondObjectHierarchy());
        basic::ErrorCode result;
        tree.addObjectsToContainers(result, {site.lines}, {set});
        // Row 0 of the set is the member for lines. It is a node of the second tree and not the
        // lines object itself, hence its own tag below.
        const QModelIndex member = sets->index(0, 0, sets->createIndexForObject(0, set));

        // Qt's default itemData() collects only roles below Qt::UserRole, so this lookup works
        // only while the model adds the drag text to the map itself.
        const auto drag = [&](model::IContainerObject* node) {
            return site.hierarchy->itemData(site.indexOf(node)).value(Qt::UserRole).toString();
        };
        // The attribute holds the ID of the proxy, the content identifies the object it refers to.
        QCOMPARE(drag(resolved), QStringLiteral("<gproxy ID=\"gp1\">innerCube</gproxy>"));
        // A proxy without a referenced object gives an empty element that lacks even its own ID,
        // and its row shows the error icon.
        QCOMPARE(drag(unresolved), QStringLiteral("<gproxy></gproxy>"));
        QCOMPARE(site.hierarchy->iconPath(site.indexOf(unresolved)),
            QStringLiteral(":/items/Resources/items/object_cube_blue_error_16x16.png"));
        QCOMPARE(drag(site.composite), QStringLiteral("<comp>composite</comp>"));
        QCOMPARE(drag(site.walls), QStringLiteral("<c>Walls</c>"));
        QCOMPARE(drag(site.house->getRoot()),
            QStringLiteral("<root>%1</root>").arg(site.house->getRoot()->getID()));
        QCOMPARE(drag(site.lines), QStringLiteral("<ge>l</ge>"));
        QCOMPARE(drag(site.generic), QStringLiteral("<gen>g</gen>"));
        QCOMPARE(sets->dragText(sets->createIndexForObject(0, set)), QStringLiteral("<sc>s</sc>"));
        QCOMPARE(
            sets->dragText(sets->createIndexForObject(0, smart)), QStringLiteral("<sm>m</sm>"));
        // The number is the node's place in memory: it means something in this program only.
        const QString memberDrag = QStringLiteral("<hp domain=\"%1\">%2</hp>")
                                       .arg(model::domainsToString(1))
                                       .arg(quintptr(member.internalPointer()));
        QCOMPARE(sets->dragText(member), memberDrag);
    }

    // The first column is an ID that the test looks up in the repository, the second the file name
    // its icon path must end with. The nodes moved, hidden and locked are not part of
    // HierarchySite; the test body creates them.
    void iconsFollowTheObjectKind_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("icon");
        // Walls and moved hang directly below the model's root and expect the red folder, while
        // inner lies inside mixed and expects the plain one.
        QTest::newRow("model container") << "Walls"
                                         << "folder_open_red_16x16.png";
        QTest::newRow("moved model container") << "moved"
                                               << "folder_open_red_16x16_play.png";
        QTest::newRow("plain container") << "inner"
                                         << "folder_open_16x16.png";
        QTest::newRow("surface") << "innerCube"
                                 << "object_cube_blue_16x16.png";
        QTest::newRow("hidden surface") << "hidden"
                                        << "object_cube_hidden_16x16.png";
        QTest::newRow("lines") << "l"
                               << "compasses_16x16.png";
        QTest::newRow("point") << "p"
                               << "location_pin_16x16.png";
        QTest::newRow("text") << "t"
                              << "font_16x16.png";
        QTest::newRow("generic") << "g"
                                 << "document_attachment_16x16.png";
        QTest::newRow("locked") << "locked"
                                << "lock_hidden_16x16.png";
    }

    void iconsFollowTheObjectKind()
    {
        QFETCH(QString, node);
        QFETCH(QString, icon);
        HierarchySite site;
        // The extra container and cubes are built for each row, whichever node it asks for, so
        // that rows differ in the looked-up ID alone.
        GeometricContainer* moved = Site::addContainer(site.house, site.house->getRoot(), "moved");
        geometry3D::STR shift;
        shift.reset();
        shift.translation = geometry3D::Point(1.0, 0.0, 0.0);
        // A shift by 1 along x is enough for the container to count as moved, which selects the
        // icon ending in "_play".
        site.house->applyTransformation(moved, shift);
        site.project->setVisible(Site::addCube(site.house, site.inner, "hidden"), false);
        site.project->setLocked(Site::addCube(site.house, site.inner, "locked"), true);
        auto* element
            = dynamic_cast<model::IContainerObject*>(site.house->getRepository()->getObject(node));
        // An ID that is not in the repository gives a null pointer here, so a mistyped data row
        // stops before the index is made.
        QVERIFY(element);
        const QString path = site.hierarchy->iconPath(site.indexOf(element));
        // The slash makes the whole file name count: without it "font_16x16.png" would also accept
        // a longer name with that ending. On failure the actual path is printed.
        QVERIFY2(path.endsWith(QLatin1Char('/') + icon), qPrintable(path));
    }

    void setMembersShowTheIconOfWhatTheyStandFor()
    {
        HierarchySite site;
        auto* sets = dynamic_cast<ObjectHierarchyModel*>(site.project->getSecondObjectHierarchy());
        domainGeometry3D::SelectionSetTree& tree = site.project->getSelectionSets();
        SelectionSetsContainer* set = tree.createSelectionSet(tree.getRoot(), "s", "set");
        basic::ErrorCode result;
        tree.addObjectsToContainers(result, {site.composite, site.innerCube}, {set});
        const QModelIndex setIndex = sets->createIndexForObject(0, set);
        QCOMPARE(sets->rowCount(setIndex), 2);
        // Members appear in the order they were added, composite in row 0 and innerCube in row 1,
        // and each takes the icon of the object behind it.
        QVERIFY(sets->iconPath(sets->index(0, 0, setIndex))
                    .endsWith(QStringLiteral("/cubes_composite_16x16.png")));
        QVERIFY(sets->iconPath(sets->index(1, 0, setIndex))
                    .endsWith(QStringLiteral("/object_cube_blue_16x16.png")));
    }

    void setTooltipsAndIcons()
    {
        HierarchySite site;
        FakeSetFiles files;
        // The store now answers with "m.set.xml" in the temporary folder for the smart set. The
        // test does not create that file, and the tooltip is expected to show N/A as the file
        // name.
        files.folder = QDir::tempPath();
        auto* sets = dynamic_cast<ObjectHierarchyModel*>(site.project->getSecondObjectHierarchy());
        sets->setSelectionSetFiles(&files);
        domainGeometry3D::SelectionSetTree& tree = site.project->getSelectionSets();
        SmartSetContainer* smart = tree.createSmartSet(tree.getRoot(), "m", "smart");
        smart->setCreated(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        smart->setUpdated(QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)));
        smart->setOwnFile(1);
        // State 1 is the value FakeSetFiles leaves after a read, so the set does not look like one
        // that is still waiting for its content.
        smart->setState(1);
        const QString tip = sets->createIndexForObject(0, smart).data(Qt::ToolTipRole).toString();
        QCOMPARE(tip,
            QStringLiteral("smart - m\nExternal file name: N/A\nCreated: 2024-01-02T03:04:05\n"
                           "Updated: 2024-02-03T04:05:06\nRules: none"));
        QVERIFY(sets->iconPath(sets->createIndexForObject(0, smart))
                    .endsWith(QStringLiteral("/folder_document_16x16_gearwheel.png")));
    }

    void storedSetsReadOnceAndFailuresShowNoRows()
    {
        HierarchySite site;
        FakeSetFiles files;
        files.object = site.walls;
        // A negative code makes the fake skip the member but still set the state to 1.
        files.code = -1;
        auto* sets = dynamic_cast<ObjectHierarchyModel*>(site.project->getSecondObjectHierarchy());
        sets->setSelectionSetFiles(&files);
        domainGeometry3D::SelectionSetTree& tree = site.project->getSelectionSets();
        SelectionSetsContainer* stored = tree.createSelectionSet(tree.getRoot(), "s", "stored");
        stored->setOwnFile(1);
        stored->setState(0);
        const QModelIndex index = sets->createIndexForObject(0, stored);
        // A set not read yet claims to have children, so a view offers to expand it, and the
        // answer must not cost a read. Only the row count below fetches the content, after which
        // the failed set has 0 rows.
        QVERIFY(sets->hasChildren(index));
        QCOMPARE(files.reads, 0);
        QCOMPARE(sets->rowCount(index), 0);
        QCOMPARE(files.reads, 1);
        // Read now (with errors): asked again, the set is not read again.
        QCOMPARE(sets->rowCount(index), 0);
        QCOMPARE(files.reads, 1);
    }

    void nameColumnValues()
    {
        HierarchySite site;
        site.project->setView(projectFixtures::someView(), nullptr);
        // Both flags start as true, so the expected false for hidden shows that the call really
        // writes it.
        QStringList values;
        bool more = true;
        bool hidden = true;
        // The limit of 1 is far below the number of names in the tree, so the list stops at one
        // entry and reports that there are more.
        site.hierarchy->getColumnValues(0, values, 1, more, hidden, false, nullptr);
        QCOMPARE(values.size(), 1);
        QVERIFY(more);
        QVERIFY(!hidden);

        site.project->setVisible(site.innerCube, false);
        // Emptied so that the checks below see the names from the second call alone.
        values.clear();
        // The limit of 1000 is above the number of names, so the list is complete. The hidden cube
        // is left out of the values, and the hidden flag is what tells the caller about it.
        site.hierarchy->getColumnValues(0, values, 1000, more, hidden, false, nullptr);
        QVERIFY(!more);
        QVERIFY(hidden);
        QVERIFY(values.contains(QStringLiteral("Walls")));
        QVERIFY(!values.contains(QStringLiteral("innerCube")));
    }

    void nameColumnFilterShowsMatchingNames()
    {
        HierarchySite site;
        // The star is a wildcard: of w0 to w11 it accepts w1, w10 and w11. Filtering the name
        // column changes the visibility of the objects in the project, not just the rows of the
        // tree.
        site.hierarchy->filterColumn(0, QStringLiteral("w1*"), false);
        model::Repository* objects = site.house->getRepository();
        QCOMPARE(site.project->isVisible(objects->getObject(QStringLiteral("w1"))), 1);
        QCOMPARE(site.project->isVisible(objects->getObject(QStringLiteral("w11"))), 1);
        // Visibility is a number, with 1 for visible and -1 for hidden, so a plain truth test
        // would take a hidden object for a visible one.
        QCOMPARE(site.project->isVisible(objects->getObject(QStringLiteral("w2"))), -1);
        QCOMPARE(site.project->isVisible(site.innerCube), -1);
    }

    void proxiesAndPropertyCells()
    {
        HierarchySite site;
        site.showWidthColumn();
        auto* proxy = new GeometricProxy(site.mixed, QStringLiteral("gp"), "gp");
        proxy->setReferencedObject(site.innerCube);
        site.house->getRepository()->addObject(proxy);
        QCOMPARE(
            site.indexOf(proxy).data(Qt::ForegroundRole).value<QColor>(), QColor(161, 192, 87));
        // A name cell can be edited and takes part in drag and drop in both directions.
        const Qt::ItemFlags name = site.hierarchy->flags(site.indexOf(site.lines));
        QVERIFY(name.testFlag(Qt::ItemIsEditable));
        QVERIFY(name.testFlag(Qt::ItemIsDragEnabled));
        QVERIFY(name.testFlag(Qt::ItemIsDropEnabled));
        QVERIFY(site.hierarchy->flags(site.indexOf(site.lines, 1)).testFlag(Qt::ItemIsEditable));
        // The cell itself accepts input, but setData refuses a write under the display role; the
        // other tests use the default edit role.
        QVERIFY(!site.hierarchy->setData(site.indexOf(site.mixed, 1), "1", Qt::DisplayRole));
    }

    void selectedRowsTakeTheSelectionColour()
    {
        HierarchySite site;
        // One object of each kind is selected: a surface, a composite and a plain container. The
        // first two share the strong green, while the container gets a paler one, so composites
        // are coloured like objects here too.
        site.project->setSelected(site.innerCube, true);
        site.project->setSelected(site.composite, true);
        site.project->setSelected(site.inner, true);
        QCOMPARE(site.indexOf(site.innerCube).data(Qt::BackgroundRole).value<QColor>(),
            QColor(0, 255, 0));
        QCOMPARE(site.indexOf(site.composite).data(Qt::BackgroundRole).value<QColor>(),
            QColor(0, 255, 0));
        QCOMPARE(site.indexOf(site.inner).data(Qt::BackgroundRole).value<QColor>(),
            QColor(190, 250, 140));
    }
};

} // namespace

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included after it;
// without that include its meta-object code would be missing at link time.
VELMAR_TEST(TestObjectHierarchyModel)
#include "tst_objecthierarchymodel.moc"
