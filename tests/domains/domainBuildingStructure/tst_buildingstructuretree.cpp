/*
 * Checks how a project's object hierarchy presents a building and a storey as a Qt item model. One
 * test builds a project with a model, links the storey to a wall of a separate geometry model and
 * then reads the tree's cells by role. Renaming comes last, because the earlier comparisons expect
 * the original names. Column 0 carries the ordinal number and column 1 the name.
 */
#include "domainsite.h"

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/containermodel.h>
#include <model/metadata.h>
#include <model/objecthierarchy.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QPixmap>
#include <QtTest>

using domainBuildingStructure::BuildingStructureElement;
using domainBuildingStructure::BuildingStructureModel;
using domainBuildingStructure::BuildingStructureProject;

class TestBuildingStructureTree : public QObject
{
    Q_OBJECT

private slots:
    // Singletons are reset before as well as after the test, so neither a previous test's state
    // nor this one's carries over.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The ordinal number and the name with its counts; renaming through the name column.
    void rowsShowNumbersNamesAndCounts()
    {
        domainFixtures::Site<BuildingStructureProject> site;
        BuildingStructureProject& project = *site.project;
        BuildingStructureModel* model = project.createModel();
        BuildingStructureElement* building = project.createElement(
            4, model->getRootElement(), QStringLiteral("b"), QStringLiteral("House"));
        BuildingStructureElement* storey
            = project.createElement(5, building, QStringLiteral("s"), QStringLiteral("EG"));
        domainGeometry3D::Model geometry(QStringLiteral("geo"));
        auto* wall = new domainGeometry3D::Surface(
            geometry.getRoot(), QStringLiteral("wall"), QStringLiteral("Wall"));
        project.getLinkSet()->addLink(
            storey, wall, QStringLiteral("test"), QDateTime::currentDateTime());
        // The link and the line are in place before the hierarchy is asked for, so the name texts
        // compared below describe a storey with one link and one line.
        storey->setLineList(
            {geometry3D::Line(geometry3D::Point(0, 0, 0), geometry3D::Point(1, 0, 0))});

        auto* tree = dynamic_cast<model::IObjectHierarchy*>(project.getObjectHierarchy());
        QVERIFY(tree);
        const QModelIndex buildingName = tree->createIndexForObject(1, building);
        const QModelIndex storeyName = tree->createIndexForObject(1, storey);
        const QModelIndex storeyNumber = tree->createIndexForObject(0, storey);
        // Three places for three levels: the model's root element, the building and the storey,
        // each the first of its siblings.
        QCOMPARE(tree->data(storeyNumber).toString(), QStringLiteral("1.1.1"));
        QCOMPARE(tree->data(buildingName).toString(), QStringLiteral("House (1)"));
        QCOMPARE(
            tree->data(storeyName).toString(), QStringLiteral("EG (L %1 1) #").arg(QChar(0x00BB)));
        // The edit role gives the bare name without counts or marks; otherwise an editor opened on
        // the cell would write them back into the name.
        QCOMPARE(tree->data(storeyName, Qt::EditRole).toString(), QStringLiteral("EG"));
        QCOMPARE(tree->data(storeyName, Qt::ToolTipRole).toString(), QStringLiteral("EG / s"));
        QVERIFY(tree->data(storeyNumber, Qt::DecorationRole).canConvert<QPixmap>());
        QVERIFY(!tree->data(storeyName, Qt::DecorationRole).isValid());
        QCOMPARE(tree->itemData(storeyName).value(Qt::UserRole).toString(),
            QStringLiteral("<bs>s</bs>"));
        QCOMPARE(tree->itemData(tree->createIndexForObject(1, model->getRootElement()))
                     .value(Qt::UserRole)
                     .toString(),
            QStringLiteral("<bsRoot>%1</bsRoot>").arg(model->getRootElement()->getID()));
        // The number drags and takes drops; the name is editable besides.
        const Qt::ItemFlags moves = Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        // Masking leaves just the drag, drop and edit bits, so other flags of the cell can't fail
        // the comparison.
        QCOMPARE(tree->flags(storeyNumber) & (moves | Qt::ItemIsEditable), moves);
        QCOMPARE(
            tree->flags(storeyName) & (moves | Qt::ItemIsEditable), moves | Qt::ItemIsEditable);
        // Qt's own checks of an item model: the root answers no flags but drops.
        QAbstractItemModelTester tester(tree, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // Cleared first, since otherwise a modified state left from building the tree would
        // satisfy the check after the rename.
        model->getMetaData().clearModified();
        // Setting the name it already has is answered with false; a real change gives true and
        // marks the model modified.
        QVERIFY(!tree->setData(storeyName, QStringLiteral("EG"), Qt::EditRole));
        QVERIFY(tree->setData(storeyName, QStringLiteral("Ground floor"), Qt::EditRole));
        QCOMPARE(storey->getName(), QStringLiteral("Ground floor"));
        QVERIFY(model->getMetaData().isModified());
        QVERIFY(!tree->setData(storeyNumber, QStringLiteral("9"), Qt::EditRole));
    }
};

VELMAR_TEST(TestBuildingStructureTree)
#include "tst_buildingstructuretree.moc"
