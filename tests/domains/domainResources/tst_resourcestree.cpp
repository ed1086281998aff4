/*
 * Checks how the resources tree presents a type and an instance, and how it takes a rename. Items
 * are created through the project, three geometry surfaces are linked to the instance, and the
 * tree is then read through indexes in column 0 for the number and column 1 for the name. The
 * rename comes last, since the texts checked before depend on the old name.
 */
#include <domainResources/resourceitems.h>
#include <domainResources/resourcesmodel.h>
#include <domainResources/resourcesproject.h>
#include <domainResources/resourcestree.h>

#include <domainBuildingStructure/buildingstructureproject.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/metadata.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QPixmap>
#include <QtTest>

#include <memory>

using domainResources::ResourcesProject;

class TestResourcesTree : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void rowsShowNumbersNamesAndLinks()
    {
        modelTestSupport::TestGlobalProject global;
        domainGeometry3D::Project geometry(&global);
        domainBuildingStructure::BuildingStructureProject structure(&global, &geometry);
        ResourcesProject resources(&global, &geometry, &structure);
        domainResources::ResourcesModel* model = resources.createModel();
        domainResources::ResourceType* cranes = resources.createResourceType(
            model->getRootType(), QStringLiteral("cranes"), QStringLiteral("Cranes"));
        domainResources::ResourceInstance* crane = resources.createResourceInstance(
            cranes, QStringLiteral("c1"), QStringLiteral("Crane 1"));
        domainGeometry3D::Model geo(QStringLiteral("geo"));
        // Each surface gets its letter as both ID and name. The three links make the count of 3
        // that the name column shows below.
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            resources.getLinkSet()->addLink(crane,
                new domainGeometry3D::Surface(geo.getRoot(), id, id), QStringLiteral("test"),
                QDateTime::currentDateTime());

        // The project hands out the general hierarchy interface, but getModelOfItem is called on
        // the resources tree itself, hence the cast and the check that it worked.
        auto* tree
            = dynamic_cast<domainResources::ObjectHierarchy*>(resources.getObjectHierarchy());
        QVERIFY(tree);
        const QModelIndex name = tree->createIndexForObject(1, crane);
        const QModelIndex number = tree->createIndexForObject(0, crane);
        QCOMPARE(tree->data(number).toString(), QStringLiteral("1.1.1"));
        QCOMPARE(tree->data(name).toString(), QStringLiteral("Crane 1 ( %1 3)").arg(QChar(0x00BB)));
        // Editing starts from the bare name, without the link count, so the count cannot end up in
        // the stored name.
        QCOMPARE(tree->data(name, Qt::EditRole).toString(), QStringLiteral("Crane 1"));
        QCOMPARE(tree->data(number, Qt::ToolTipRole).toString(), QStringLiteral("Crane 1 / c1"));
        QVERIFY(tree->data(number, Qt::DecorationRole).canConvert<QPixmap>());
        // Types and instances carry different tags around their ID, so whoever receives the data
        // can tell them apart without looking up the item.
        QCOMPARE(
            tree->itemData(tree->createIndexForObject(1, cranes)).value(Qt::UserRole).toString(),
            QStringLiteral("<resType>cranes</resType>"));
        QCOMPARE(tree->itemData(name).value(Qt::UserRole).toString(),
            QStringLiteral("<resInst>c1</resInst>"));
        QCOMPARE(tree->getModelOfItem(crane), model);
        // The number drags and takes drops; the name is editable besides.
        const Qt::ItemFlags moves = Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        // The mask limits the comparison to the drag, drop and edit flags. Other flags, such as
        // enabled or selectable, may change without breaking these two checks.
        QCOMPARE(tree->flags(number) & (moves | Qt::ItemIsEditable), moves);
        QCOMPARE(tree->flags(name) & (moves | Qt::ItemIsEditable), moves | Qt::ItemIsEditable);

        // Cleared first, so that the modified flag at the end comes from the calls below. Writing
        // the same name is no change and returns false.
        model->getMetaData().clearModified();
        QVERIFY(!tree->setData(name, QStringLiteral("Crane 1"), Qt::EditRole));
        QVERIFY(tree->setData(name, QStringLiteral("Crane 2"), Qt::EditRole));
        QCOMPARE(crane->getName(), QStringLiteral("Crane 2"));
        QVERIFY(model->getMetaData().isModified());
    }
};

VELMAR_TEST(TestResourcesTree)
#include "tst_resourcestree.moc"
