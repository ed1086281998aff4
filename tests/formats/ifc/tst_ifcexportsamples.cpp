/*
 * Imports sample IFC files, exports the resulting model into the project's folder and checks what
 * was written. One test reads the export back as an instance graph for each sample row. The other
 * exports the house with its openings, checks how they are tied to their hosts, then imports the
 * export and compares wall volumes with the first model. The singletons are reset before and after
 * each test row, so a run does not start from the state of the one before.
 */
#include "ifcexportfixture.h"

#include <basic/identifiers.h>
#include <domainGeometry3D/surface.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>

#include <QStandardPaths>
#include <QtTest>

#include <cmath>

using ifcExportTestSupport::ExportProject;
using ifcExportTestSupport::ReadBack;

// The shared sample files imported and exported again: the exported file reads without a word
// from the project's parser, and its instance graph is whole.
class TestIfcExportSamples : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths to separate locations, so files the run writes there stay
    // apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void wholeGraph_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("house") << "IfcOpenHouse_IFC4.ifc";
        QTest::newRow("sample entities") << "Sample_entities.ifc";
        QTest::newRow("composite profile") << "ISSUE_044_test_IFCCOMPOSITEPROFILEDEF.ifc";
    }

    void wholeGraph()
    {
        QFETCH(QString, file);
        ExportProject project;
        domainGeometry3D::Model* model
            = project.import(testSupport::dataPath(QStringLiteral("formats/ifc/") + file));
        QVERIFY(model);
        QCOMPARE(project.exportModel(model, QStringLiteral("out.ifc"), project.options()).code, 1);
        ReadBack back(project.folder.filePath(QStringLiteral("out.ifc")));
        const QStringList faults = ifcExportTestSupport::graphFaults(back);
        // At most the first twenty faults are printed, one per line, which keeps the log readable
        // when the graph is badly broken.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(QLatin1Char('\n'))));
        QCOMPARE(back.file.schemaName(), std::string("IFC4"));
        QVERIFY(!back.of(Ifc4x1::Type::IfcProduct).empty());
    }

    // The walls of the house come out of the import with their windows cut: exported with
    // their openings, each opening voids its wall, and every wall reads back with the volume
    // it had.
    void openingsVoidTheirHostsWithoutCuttingTwice()
    {
        ExportProject project;
        domainGeometry3D::Model* first = project.import(
            testSupport::dataPath(QStringLiteral("formats/ifc/IfcOpenHouse_IFC4.ifc")));
        QVERIFY(first);
        datamodelIFC::ExportOptions options = project.options();
        options.exportOpenings = true;
        QCOMPARE(project.exportModel(first, QStringLiteral("out.ifc"), options).code, 1);
        const QString path = project.folder.filePath(QStringLiteral("out.ifc"));
        {
            ReadBack back(path);
            const std::vector<IfcParse::IfcEntity*> openings
                = back.of(Ifc4x1::Type::IfcOpeningElement);
            QVERIFY(!openings.empty());
            // Equal totals here and exactly one inverse relation per opening below together give
            // each opening a void relation of its own.
            QCOMPARE(back.of(Ifc4x1::Type::IfcRelVoidsElement).size(), openings.size());
            for (IfcParse::IfcEntity* opening : openings) {
                const std::vector<IfcParse::IfcEntity*> voids
                    = opening->getInverse("VoidsElements");
                QCOMPARE(voids.size(), size_t(1));
                QVERIFY(voids.front()
                            ->getEntity("RelatingBuildingElement")
                            ->is(Ifc4x1::Type::IfcBuildingElement));
                QVERIFY(opening->getInverse("ContainedInStructure").empty());
            }
        }
        domainGeometry3D::Model* second = project.import(path);
        QVERIFY(second);
        int walls = 0;
        // The first model is read after the second import, so both have to be alive at the same
        // time.
        for (model::Element* element : first->getRepository()->getObjects()) {
            auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element);
            // The counterpart is looked up by identifier, so the comparison is limited to surfaces
            // that carry an IFC GUID.
            if (!surface || surface->isOpening() || !basic::isIfcGuid(surface->getID())
                || !surface->getName().contains(QLatin1String("wall"), Qt::CaseInsensitive))
                continue;
            auto* back = dynamic_cast<domainGeometry3D::Surface*>(
                second->getRepository()->getObject(surface->getID()));
            QVERIFY2(back, qPrintable(surface->getID()));
            const double volume = surface->computeVolume();
            // The tolerance is one percent of the first volume: a wall of 10 may come back between
            // 9.9 and 10.1.
            QVERIFY2(std::abs(back->computeVolume() - volume) <= 0.01 * std::abs(volume),
                qPrintable(QStringLiteral("%1: %2 instead of %3")
                               .arg(surface->getName())
                               .arg(back->computeVolume())
                               .arg(volume)));
            ++walls;
        }
        // Without this check the test would also pass if the filter above had skipped every
        // surface.
        QVERIFY(walls > 0);
    }
};

VELMAR_TEST(TestIfcExportSamples)
#include "tst_ifcexportsamples.moc"
