#include <velmarApp/objecttablewidget.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/propertytype.h>
#include <model/repository.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// Three objects of a geometry model; the slab has a property value of its own.
struct TableSite
{
    TableSite()
    {
        global.addProject(geometry.get());
        geometry->addModel(model.get());
        for (domainGeometry3D::Surface* surface : {wall, slab, door})
            model->getRepository()->addObject(surface);
        geometry->setObjectPropertyValue(slab->getID(), QStringLiteral("Material"),
            model::DataTypeString, QStringLiteral("Concrete C30"), true);
        table = std::make_unique<ObjectTableWidget>(geometry.get());
    }

    ~TableSite()
    {
        table.reset();
        geometry.reset();
    }

    QStringList namesFound(const QString& text) const
    {
        QStringList names;
        for (model::IContainerObject* node : table->findByText(text))
            names.append(node->getObject()->getName());
        return names;
    }

    modelTestSupport::TestGlobalProject global;
    std::unique_ptr<domainGeometry3D::Project> geometry
        = std::make_unique<domainGeometry3D::Project>(&global);
    std::unique_ptr<domainGeometry3D::Model> model
        = std::make_unique<domainGeometry3D::Model>(QStringLiteral("geo"));
    domainGeometry3D::Surface* wall = new domainGeometry3D::Surface(
        model->getRoot(), QStringLiteral("w1"), QStringLiteral("Front wall"));
    domainGeometry3D::Surface* slab = new domainGeometry3D::Surface(
        model->getRoot(), QStringLiteral("s1"), QStringLiteral("Ground slab"));
    domainGeometry3D::Surface* door = new domainGeometry3D::Surface(
        model->getRoot(), QStringLiteral("d1"), QStringLiteral("Door"));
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
        QTest::newRow("name") << "WALL" << QStringList({"Front wall"});
        QTest::newRow("value") << "concrete" << QStringList({"Ground slab"});
        QTest::newRow("several") << "oo" << QStringList({"Door"});
        QTest::newRow("none") << "zzz" << QStringList();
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
        site.table->searchLine()->setText(QStringLiteral("r"));
        site.table->searchText();
        QCOMPARE(site.table->searchResult()->text(), QStringLiteral("1 of 3"));
        site.table->searchText();
        QCOMPARE(site.table->searchResult()->text(), QStringLiteral("2 of 3"));
        site.table->searchLine()->setText(QStringLiteral("nothing like it"));
        site.table->searchText();
        QCOMPARE(site.table->searchResult()->text(), QStringLiteral("Nothing found"));
    }
};

VELMAR_TEST(TestObjectTableWidget)

#include "tst_objecttablewidget.moc"
