/*
 * Drives an ObjectTableWidget over a small geometry project and checks what its search, table,
 * header and selection give back. Each test builds its own TableSite, acts on the widget as a user
 * would, and then reads either the table's cells or the project's selection and visibility. The
 * expected lists are ordered, so they depend on the objects the site creates and on where it hangs
 * them in the tree. The singletons are reset around each test, so a site must live and die inside
 * one test function.
 */
#include <velmarApp/objectrowsmodel.h>
#include <velmarApp/objecttablewidget.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/scenegraph.h>
#include <domainGeometry3D/surface.h>

#include <model/objecthierarchy.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Three objects of a geometry model, the slab and the door on a storey; the slab has a
// property value of its own, the wall and the door an IFC type.
struct TableSite
{
    // The member initialisers have already built the project, the model and the four objects when
    // this body runs; it only connects them. The storey enters the repository before the slab and
    // the door that hang under it, and the table comes last, so that it is built over a filled
    // project.
    TableSite()
    {
        global.addProject(geometry.get());
        geometry->registerSceneCallbacks();
        geometry->addModel(model.get());
        model->getRepository()->addObject(storey);
        for (domainGeometry3D::Surface* surface : {wall, slab, door})
            model->getRepository()->addObject(surface);
        // The slab gets no ifcType, which is why its type cell is expected to be empty, and its
        // material is the one text that a search can find by value alone.
        geometry->setObjectPropertyValue(slab->getID(), QStringLiteral("Material"),
            model::DataTypeString, QStringLiteral("Concrete C30"), true);
        geometry->setObjectPropertyValue(wall->getID(), QStringLiteral("ifcType"),
            model::DataTypeString, QStringLiteral("IfcWall"), true);
        geometry->setObjectPropertyValue(door->getID(), QStringLiteral("ifcType"),
            model::DataTypeString, QStringLiteral("IfcDoor"), true);
        table = std::make_unique<ObjectTableWidget>(geometry.get());
    }

    // The table's column as shown, top to bottom.
    QStringList column(int at) const
    {
        QStringList texts;
        // Reads through the model the view holds, so the texts come in the order the view shows,
        // after a sort as well. Trimming drops white space around a cell's text, so the expected
        // lists need only the bare words.
        const QAbstractItemModel* shown = table->tableView()->model();
        for (int row = 0; row < shown->rowCount(); ++row)
            texts.append(shown->index(row, at).data().toString().trimmed());
        return texts;
    }

    // The table goes first because it was built on the project's raw pointer, then the project,
    // which was handed the model's raw pointer. The model itself is freed only afterwards, with
    // the remaining members.
    ~TableSite()
    {
        table.reset();
        geometry.reset();
    }

    // Keeps the order in which findByText returns its hits, and an object returned twice would
    // appear twice, so comparing the lists also catches duplicates.
    QStringList namesFound(const QString& text) const
    {
        QStringList names;
        for (model::IContainerObject* node : table->findByText(text))
            names.append(node->getObject()->getName());
        return names;
    }

    std::unique_ptr<domainGeometry3D::SceneGraph> scene
        = std::make_unique<domainGeometry3D::SceneGraph>();
    // Declared before the project, which takes its address, and therefore destroyed after it.
    modelTestSupport::TestGlobalProject global;
    std::unique_ptr<domainGeometry3D::Project> geometry
        = std::make_unique<domainGeometry3D::Project>(&global);
    std::unique_ptr<domainGeometry3D::Model> model
        = std::make_unique<domainGeometry3D::Model>(QStringLiteral("geo"));
    domainGeometry3D::Surface* wall = new domainGeometry3D::Surface(
        model->getRoot(), QStringLiteral("w1"), QStringLiteral("Front wall"));
    // Must stay above the slab and the door: members are initialised in the order of declaration,
    // and both take this pointer as their parent.
    domainGeometry3D::GeometricContainer* storey = new domainGeometry3D::GeometricContainer(
        model->getRoot(), QStringLiteral("l1"), QStringLiteral("Level 1"));
    domainGeometry3D::Surface* slab = new domainGeometry3D::Surface(
        storey, QStringLiteral("s1"), QStringLiteral("Ground slab"));
    domainGeometry3D::Surface* door
        = new domainGeometry3D::Surface(storey, QStringLiteral("d1"), QStringLiteral("Door"));
    std::unique_ptr<ObjectTableWidget> table;
};

} // namespace

class TestObjectTableWidget : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The search looks at names and property values alike, whatever their case.
    void searchFindsNamesAndPropertyValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // The wall matches twice, by its name "Front wall" and by its type "IfcWall", but is
        // expected once. The same holds for "oo", which is in both "Door" and "IfcDoor".
        QTest::newRow("name") << "WALL" << QStringList({"Front wall"});
        QTest::newRow("value") << "concrete" << QStringList({"Ground slab"});
        QTest::newRow("several") << "oo" << QStringList({"Door"});
        QTest::newRow("none") << "zzz" << QStringList();
        // An empty text finds nothing, although every string contains it.
        QTest::newRow("empty") << "" << QStringList();
    }

    void searchFindsNamesAndPropertyValues()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        TableSite site;
        QCOMPARE(site.namesFound(text), found);
    }

    // Return steps through what a text found; a text that finds nothing says so.
    void searchLineStepsThroughTheFound()
    {
        TableSite site;
        // All three elements have an "r" in their names and the storey "Level 1" has none, hence
        // "of 3".
        site.table->searchLine()->setText(QStringLiteral("r"));
        site.table->searchText();
        QCOMPARE(site.table->searchResult()->text(), QStringLiteral("1 of 3"));
        // The same text again moves on to the next hit instead of starting over at 1.
        site.table->searchText();
        QCOMPARE(site.table->searchResult()->text(), QStringLiteral("2 of 3"));
        site.table->searchLine()->setText(QStringLiteral("nothing like it"));
        site.table->searchText();
        QCOMPARE(site.table->searchResult()->text(), QStringLiteral("Nothing found"));
    }

    // The panel opens on the table: one row per element (the storey and the model root have
    // none) with its name, IFC type, container and the shown property columns, in the tree's
    // order; the tree stays one click away.
    void tableRowsAreTheElements()
    {
        TableSite site;
        model::TableColumnsModel* columns
            = site.geometry->getObjectHierarchy()->getTableColumnsModel();
        columns->rebuildColumns();
        // Material is the only property column shown here, so it is expected at
        // FirstPropertyColumn.
        columns->showColumn(
            model::PropertyTypeKey(QStringLiteral("Material"), model::DataTypeString));
        QVERIFY(site.table->isTableShown());
        QCOMPARE(site.column(ObjectRowsModel::NameColumn),
            QStringList({"Front wall", "Ground slab", "Door"}));
        QCOMPARE(site.column(ObjectRowsModel::TypeColumn), QStringList({"IfcWall", "", "IfcDoor"}));
        // The wall hangs directly under the model root, so its container is the root's name; the
        // other two show their storey.
        QCOMPARE(site.column(ObjectRowsModel::ContainerColumn),
            QStringList({site.model->getRoot()->getName(), "Level 1", "Level 1"}));
        const int material = ObjectRowsModel::FirstPropertyColumn;
        QVERIFY(site.table->tableView()
                    ->model()
                    ->headerData(material, Qt::Horizontal)
                    .toString()
                    .contains(QStringLiteral("Material")));
        QCOMPARE(site.column(material), QStringList({"", "Concrete C30", ""}));
        site.table->showTable(false);
        QVERIFY(!site.table->isTableShown());
    }

    // A click on a header sorts the rows by that column, a second click the other way round.
    void headerClickSortsTheRows()
    {
        TableSite site;
        site.table->resize(600, 300);
        site.table->show();
        // The clicks below are aimed at pixel positions, so the header needs its real layout
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(site.table.get()));
        QHeaderView* header = site.table->tableView()->horizontalHeader();
        // Hits a section 5 pixels inside its left edge at half the header's height. The position
        // is relative to the viewport, which is also the widget that receives the click.
        const auto click = [header](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
        };
        click(ObjectRowsModel::NameColumn);
        QCOMPARE(site.column(ObjectRowsModel::NameColumn),
            QStringList({"Door", "Front wall", "Ground slab"}));
        click(ObjectRowsModel::NameColumn);
        QCOMPARE(site.column(ObjectRowsModel::NameColumn),
            QStringList({"Ground slab", "Front wall", "Door"}));
        // A newly clicked column starts ascending even though the names were just sorted
        // descending, and the slab's empty type comes first.
        click(ObjectRowsModel::TypeColumn);
        QCOMPARE(site.column(ObjectRowsModel::TypeColumn), QStringList({"", "IfcDoor", "IfcWall"}));
    }

    // Choosing rows selects exactly their elements in the project, and the panel's commands
    // act on them.
    void chosenRowsSelectTheirElements()
    {
        TableSite site;
        QTableView* view = site.table->tableView();
        domainGeometry3D::Project* project = site.geometry.get();
        // Selected in the project and not through the table, to show that choosing a row also
        // drops a selection made elsewhere.
        project->setSelected(site.door, true);
        // Row 1 is the slab while the table is unsorted. The project answers 1 for selected and -1
        // for not selected, so its result can't be used as a bool.
        view->selectionModel()->select(view->model()->index(1, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(project->isSelected(site.slab), 1);
        QCOMPARE(project->isSelected(site.door), -1);
        QCOMPARE(project->isSelected(site.wall), -1);
        // Without the clear flag row 0 joins the selection, so the wall and the slab are both
        // selected when the hide command runs, and only the door stays visible.
        view->selectionModel()->select(
            view->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(project->isSelected(site.wall), 1);
        QCOMPARE(project->isSelected(site.slab), 1);
        site.table->hideDomainObjects();
        QCOMPARE(project->isVisible(site.wall), -1);
        QCOMPARE(project->isVisible(site.slab), -1);
        QCOMPARE(project->isVisible(site.door), 1);
    }
};

VELMAR_TEST(TestObjectTableWidget)

#include "tst_objecttablewidget.moc"
