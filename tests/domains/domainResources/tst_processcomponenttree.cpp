/*
 * Builds a small process component tree on a test global project and checks what its item model
 * shows and accepts. The path runs from the project through createModel to a root, a group and one
 * component, which also gets a link to a geometry surface. The item model is then read role by
 * role through indexes made from those same objects. Renaming comes last, because it changes the
 * name that the earlier checks expect.
 */
#include <domainResources/processcomponentmodel.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponents.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/metadata.h>
#include <model/objecthierarchy.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QColor>
#include <QAbstractItemModelTester>
#include <QPixmap>
#include <QtTest>

using domainProcessComponents::ProcessComponent;
using domainProcessComponents::ProcessComponentProject;

class TestProcessComponentTree : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void rowsShowNumbersNamesAndLinks()
    {
        modelTestSupport::TestGlobalProject global;
        domainGeometry3D::Project geometry(&global);
        ProcessComponentProject components(&global, &geometry);
        domainProcessComponents::ProcessComponentModel* model = components.createModel();
        domainProcessComponents::Container* group = components.createContainer(
            model->getRootItem(), QStringLiteral("g"), QStringLiteral("Walls"));
        ProcessComponent* formwork = components.createProcessComponent(
            group, QStringLiteral("f"), QStringLiteral("Formwork"));
        domainGeometry3D::Model geo(QStringLiteral("geo"));
        components.getLinkSet()->addLink(formwork,
            new domainGeometry3D::Surface(geo.getRoot(), QStringLiteral("w"), QStringLiteral("W")),
            QStringLiteral("test"), QDateTime::currentDateTime());

        model::IObjectHierarchy* tree = components.getObjectHierarchy();
        const QModelIndex name = tree->createIndexForObject(1, formwork);
        const QModelIndex groupNumber = tree->createIndexForObject(0, group);
        // The number joins the positions from the model root down: the root is 1, the group 1.1
        // and the component 1.1.1.
        QCOMPARE(tree->data(tree->createIndexForObject(0, formwork)).toString(),
            QStringLiteral("1.1.1"));
        QCOMPARE(
            tree->data(name).toString(), QStringLiteral("Formwork ( %1 1)").arg(QChar(0x00BB)));
        // The displayed text carries the link count, here 1, while the edit role gives the bare
        // name. Otherwise an editor would start with the count in its text and write it back into
        // the name.
        QCOMPARE(tree->data(name, Qt::EditRole).toString(), QStringLiteral("Formwork"));
        QCOMPARE(tree->data(name, Qt::ToolTipRole).toString(), QStringLiteral("f"));
        QCOMPARE(
            tree->data(groupNumber, Qt::ForegroundRole).value<QColor>(), QColor(200, 200, 200));
        QVERIFY(tree->data(groupNumber, Qt::DecorationRole).canConvert<QPixmap>());
        // The user role wraps the ID in a tag, and the tag tells a component from a model root.
        QCOMPARE(tree->itemData(name).value(Qt::UserRole).toString(), QStringLiteral("<pc>f</pc>"));
        QCOMPARE(tree->itemData(tree->createIndexForObject(1, model->getRootItem()))
                     .value(Qt::UserRole)
                     .toString(),
            QStringLiteral("<pcRoot>%1</pcRoot>").arg(model->getRootItem()->getID()));
        QVERIFY(tree->flags(name) & Qt::ItemIsEditable);
        // Qt's own checks of an item model: the root answers no flags but drops.
        QAbstractItemModelTester tester(tree, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The flag is cleared so that the last check can be met only by the calls below. Setting
        // the present name again returns false, a real change returns true, and the tester above
        // is still attached to the tree meanwhile.
        model->getMetaData().clearModified();
        QVERIFY(!tree->setData(name, QStringLiteral("Formwork"), Qt::EditRole));
        QVERIFY(tree->setData(name, QStringLiteral("Shuttering"), Qt::EditRole));
        QCOMPARE(formwork->getName(), QStringLiteral("Shuttering"));
        QVERIFY(model->getMetaData().isModified());
    }
};

VELMAR_TEST(TestProcessComponentTree)
#include "tst_processcomponenttree.moc"
