/*
 * Drives selection through the navigator by identifier and checks the outcome in the geometry
 * project. Both views of the state are compared: isSelected on the element itself and the set that
 * getSelectedObjects collects. The steps share one project and build on each other, so the wall
 * selected first must survive the calls that should not touch it.
 */
#include "testnavigator.h"
#include "zr2project.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <datamodelZri/exportoptions.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/factorygeometry.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <viewpoints/commentdocumentsmodel.h>

#include <xqtgl/xqglwidget.h>

#include "wallmodels.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDataStream>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextDocument>
#include <QTextBrowser>
#include <QtTest>

#include <memory>
#include <tuple>

namespace {

using domainGeometry3D::Model;
using Project = testSupport::Zr2Project;

} // namespace

// Selecting objects of the open project by identifier.
class TestNavigatorSelection : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, a failed one too, so singleton state does not
    // reach the next test.
    void cleanup() { testSupport::resetSingletons(); }

    // The selection of the geometry project lives in the scene items; the selected objects
    // are reported through the view, so a project without a view lists none even though the
    // item is selected.
    void selectObjectSelectsTheNamedElement()
    {
        Project project(true);
        // The two walls of model "a" get the identifiers a-w0 and a-w1.
        project.addModel(QStringLiteral("a"), 2);
        domainGeometry3D::Project* geometry = project.geometry();
        model::Element* wall = geometry->findObject(QStringLiteral("a-w1"), nullptr);
        QVERIFY(wall);

        project.navigator.selectObject(QStringLiteral("a-w1"), true);
        // isSelected gives 1 for a selected element and -1 for one that is not.
        QCOMPARE(geometry->isSelected(wall), 1);
        QSet<model::Element*> selected;
        geometry->getSelectedObjects(selected);
        QCOMPARE(selected, QSet<model::Element*> {wall});

        // Neither an unknown identifier nor deselecting a wall that was not selected may disturb
        // the selection of a-w1.
        project.navigator.selectObject(QStringLiteral("nobody"), true);
        project.navigator.selectObject(QStringLiteral("a-w0"), false);
        QCOMPARE(geometry->isSelected(wall), 1);

        project.navigator.clearSelection();
        QCOMPARE(geometry->isSelected(wall), -1);

        // Deselecting by identifier must end in the same state as clearSelection.
        project.navigator.selectObject(QStringLiteral("a-w1"), true);
        project.navigator.selectObject(QStringLiteral("a-w1"), false);
        QCOMPARE(geometry->isSelected(wall), -1);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file.
VELMAR_TEST(TestNavigatorSelection)
#include "tst_navigatorselection.moc"
