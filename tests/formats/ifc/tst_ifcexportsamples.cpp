#include "ifcexportfixture.h"

#include <testSupport/testregistry.h>

#include <QStandardPaths>
#include <QtTest>

using ifcExportTestSupport::ExportProject;
using ifcExportTestSupport::ReadBack;

// The shared sample files imported and exported again: the exported file reads without a word
// from the project's parser, and its instance graph is whole.
class TestIfcExportSamples : public QObject
{
    Q_OBJECT

private slots:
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
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(QLatin1Char('\n'))));
        QCOMPARE(back.file.schemaName(), std::string("IFC4"));
        QVERIFY(!back.of(Ifc4x1::Type::IfcProduct).empty());
    }
};

VELMAR_TEST(TestIfcExportSamples)
#include "tst_ifcexportsamples.moc"
