#include "ifcexportfixture.h"
#include "webifcsets.h"

#include <datamodelZr2/datazr2.h>
#include <datamodelZr2/factory.h>
#include <datamodelZr2/zr2file.h>
#include <datamodelZr2/zr2writer.h>
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zrinames.h>
#include <datamodelZri/zriwriter.h>
#include <datamodelZri/zriwriterbinary.h>

#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QStandardPaths>
#include <QtTest>

#include <memory>

using ifcExportTestSupport::ExportProject;
using ifcExportTestSupport::ReadBack;
namespace Type = Ifc4x1::Type;

namespace {

// The file name of a native format: "zrixml" is written with the per-property form,
// "zrixml instances" with the form that lists each distinct value once.
QString fileNameOf(const QString& format)
{
    return QStringLiteral("model.") + format.section(QLatin1Char(' '), 0, 0);
}

bool save(ExportProject& project, domainGeometry3D::Model* model, const QString& format,
    const QString& path)
{
    if (format.startsWith(QLatin1String("zrixml"))) {
        datamodelZri::ZriWriter writer(&project.project);
        datamodelZri::ExportOptions options;
        options.propertyProviders = {model};
        if (format.endsWith(QLatin1String("instances")))
            options.propertySectionVersion = datamodelZri::names::instanceFormVersion;
        writer.setExportOptions(options);
        return writer.writeModelFile(model, path, nullptr).code == 1;
    }
    if (format == QLatin1String("zrb")) {
        datamodelZri::ZriWriterBinary writer;
        return writer.writeModelFile(model, path, nullptr).succeeded();
    }
    datamodelZr2::Zr2Writer writer(project.geometry);
    writer.exportOptions.propertyProviders = {model};
    return datamodelZr2::Zr2File::saveModel(writer, model, path, 0, nullptr).code == 1;
}

// The model of a native file, in the project; null with a warning when it cannot be read.
domainGeometry3D::Model* open(ExportProject& project, const QString& path)
{
    basic::ErrorCode result;
    testSupport::RecordingProgress progress;
    std::unique_ptr<domainGeometry3D::Model> model;
    if (path.endsWith(QLatin1String(".zr2"))) {
        datamodelZr2::Factory factory;
        datamodelZr2::DataZr2 driver(nullptr);
        driver.importFile(result, &factory, path, &progress);
        model.reset(factory.model);
        factory.model = nullptr;
    } else {
        datamodelZri::FactoryBase factory;
        factory.options.importGenericObjects = true;
        datamodelZri::DataZri driver(nullptr);
        driver.importFile(result, &factory, path, &progress);
        model.reset(factory.model);
        factory.model = nullptr;
    }
    if (result.code != 1 || !model) {
        qWarning("opening %s: %d %s %s", qPrintable(path), result.code,
            qPrintable(result.message()), qPrintable(progress.errors.join(QLatin1Char(' '))));
        return nullptr;
    }
    return project.add(std::move(model));
}

// What an export of the model writes of its imported values: the number of element
// quantities, each of their quantities as "set/name entity" and each single value of a
// property set as "set/name measure type", sorted; empty when the export fails. The set of
// the system's own attributes is kept, as its empty values must survive the native files too.
QStringList exportedValueTypes(ExportProject& project, domainGeometry3D::Model* model)
{
    datamodelIFC::ExportOptions options = project.options();
    options.propertyProviders = {model};
    if (project.exportModel(model, QStringLiteral("export.ifc"), options).code != 1)
        return {};
    ReadBack back(project.folder.filePath(QStringLiteral("export.ifc")));
    const std::vector<IfcParse::IfcEntity*> quantitySets = back.of(Type::IfcElementQuantity);
    QStringList types {QStringLiteral("element quantities: %1").arg(quantitySets.size())};
    for (IfcParse::IfcEntity* set : quantitySets) {
        for (IfcParse::IfcEntity* quantity : set->getEntities("Quantities"))
            types << QString::fromStdString(set->getString("Name") + "/"
                + quantity->getString("Name") + " " + quantity->typeName());
    }
    for (IfcParse::IfcEntity* set : back.of(Type::IfcPropertySet)) {
        for (IfcParse::IfcEntity* single : set->getEntities("HasProperties")) {
            if (single->is(Type::IfcPropertySingleValue) && single->isSet("NominalValue"))
                types << QString::fromStdString(set->getString("Name") + "/"
                    + single->getString("Name") + " " + single->get("NominalValue").typeName());
        }
    }
    types.sort();
    return types;
}

// Each property and quantity of the wall as "set/name", as our reader reads the export back.
QStringList exportedSetNames(const QString& path)
{
    ReadBack back(path);
    QStringList names;
    for (IfcParse::IfcEntity* set : back.of(Type::IfcPropertySet)) {
        for (IfcParse::IfcEntity* single : set->getEntities("HasProperties"))
            names << QString::fromStdString(
                set->getString("Name") + "/" + single->getString("Name"));
    }
    for (IfcParse::IfcEntity* set : back.of(Type::IfcElementQuantity)) {
        for (IfcParse::IfcEntity* quantity : set->getEntities("Quantities"))
            names << QString::fromStdString(
                set->getString("Name") + "/" + quantity->getString("Name"));
    }
    names.sort();
    return names;
}

} // namespace

// The IFC types that imported values were read with, and the sets they came from, live on in
// the native files: an export after saving and reopening (in a process that has forgotten the
// import) writes the same element quantities, measure types and set names as one before.
class TestIfcTypesInNativeFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void reopenedExport_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("zrixml") << "zrixml";
        QTest::newRow("zrixml instances") << "zrixml instances";
        QTest::newRow("zrb") << "zrb";
        QTest::newRow("zr2") << "zr2";
    }

    void reopenedExport()
    {
        QFETCH(QString, format);
        const testSupport::TempFolder folder;
        const QString path = folder.filePath(fileNameOf(format));
        QStringList before;
        {
            ExportProject project;
            domainGeometry3D::Model* model = project.import(
                testSupport::dataPath(QStringLiteral("formats/ifc/quantities_ifc4.ifc")), true);
            QVERIFY(model);
            before = exportedValueTypes(project, model);
            QVERIFY(save(project, model, format, path));
        }
        QVERIFY(before.contains(QStringLiteral("element quantities: 1")));
        QVERIFY(
            before.contains(QStringLiteral("Qto_WallBaseQuantities/NetVolume IfcQuantityVolume")));
        QVERIFY(before.contains(QStringLiteral(
            "Pset_WallCommon/SurfaceTemperature IfcThermodynamicTemperatureMeasure")));
        testSupport::resetSingletons();

        ExportProject reopened;
        domainGeometry3D::Model* model = open(reopened, path);
        QVERIFY(model);
        QCOMPARE(exportedValueTypes(reopened, model), before);
    }

    void reopenedSetNames_data() { reopenedExport_data(); }

    // A set whose name holds colons and a property whose name holds one come back from the
    // native file in their sets, as our reader and web-ifc read the export.
    void reopenedSetNames()
    {
        QFETCH(QString, format);
        const testSupport::TempFolder folder;
        const QString path = folder.filePath(fileNameOf(format));
        {
            ExportProject project;
            domainGeometry3D::Model* model = project.import(
                testSupport::dataPath(QStringLiteral("formats/ifc/property_names_ifc4.ifc")), true);
            QVERIFY(model);
            // Only the sets whose names hold colons are recorded: the names give back the others.
            QStringList recorded;
            for (const model::PropertyType* type : model::PropertyType::getRegistry()) {
                if (!type->getIfcSet().isEmpty())
                    recorded << type->getName() + QLatin1Char(' ') + type->getIfcSet();
            }
            recorded.sort();
            QCOMPARE(recorded,
                QStringList({"Qto:Base:Length Qto:Base", "Set:With:Colons:Width Set:With:Colons"}));
            QVERIFY(save(project, model, format, path));
        }
        testSupport::resetSingletons();

        ExportProject reopened;
        domainGeometry3D::Model* model = open(reopened, path);
        QVERIFY(model);
        datamodelIFC::ExportOptions options = reopened.options();
        options.propertyProviders = {model};
        QCOMPARE(reopened.exportModel(model, QStringLiteral("export.ifc"), options).code, 1);
        const QString exported = reopened.folder.filePath(QStringLiteral("export.ifc"));
        const QStringList names = exportedSetNames(exported);
        for (const char* expected :
            {"Set:With:Colons/Width", "Dim/Dim:Width", "Dim/Height", "Qto:Base/Length"})
            QVERIFY2(
                names.contains(QLatin1String(expected)), qPrintable(names.join(QLatin1Char(' '))));
        QVERIFY2(!names.contains(QStringLiteral("Set/With:Colons:Width")),
            qPrintable(names.join(QLatin1Char(' '))));

        if (ifcExportTestSupport::webIfcModules().isEmpty())
            QSKIP("web-ifc is not installed (see ../shared/tools/ifc-reference)");
        QString error;
        const QJsonArray sets = ifcExportTestSupport::setsByWebIfc(exported, error);
        QVERIFY2(!sets.isEmpty(), qPrintable(error));
        const QString wall = QStringLiteral("0Qw00000000000000000W1");
        QCOMPARE(ifcExportTestSupport::namesInSet(sets, QStringLiteral("Set:With:Colons"), wall),
            QStringList({"Width"}));
        QStringList dim = ifcExportTestSupport::namesInSet(sets, QStringLiteral("Dim"), wall);
        dim.sort();
        QCOMPARE(dim, QStringList({"Dim:Width", "Height"}));
        QVERIFY(ifcExportTestSupport::namesInSet(sets, QStringLiteral("Set"), wall).isEmpty());
        const QJsonArray quantities = ifcExportTestSupport::setsByWebIfc(exported, error, true);
        QCOMPARE(ifcExportTestSupport::namesInSet(quantities, QStringLiteral("Qto:Base"), wall),
            QStringList({"Length"}));
    }

    void truncatedIfcTypes_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("fixture");
        const QString types = QStringLiteral("formats/ifc/quantities_ifc4.ifc");
        // Its sets whose names hold colons are written last.
        const QString sets = QStringLiteral("formats/ifc/property_names_ifc4.ifc");
        QTest::newRow("zrb types") << "zrb" << types;
        QTest::newRow("zr2 types") << "zr2" << types;
        QTest::newRow("zrb sets") << "zrb" << sets;
        QTest::newRow("zr2 sets") << "zr2" << sets;
    }

    // A binary file that breaks off inside its IFC types or sets is refused, not read without
    // them.
    void truncatedIfcTypes()
    {
        QFETCH(QString, format);
        QFETCH(QString, fixture);
        ExportProject project;
        domainGeometry3D::Model* model = project.import(testSupport::dataPath(fixture), true);
        QVERIFY(model);
        const QString path = project.folder.filePath(fileNameOf(format));
        QVERIFY(save(project, model, format, path));
        const QByteArray bytes = testSupport::readFile(path);
        QVERIFY(bytes.size() > 3);
        const QString cut
            = project.folder.writeFile(QStringLiteral("cut.") + format, bytes.chopped(3));
        QVERIFY(!cut.isEmpty());
        testSupport::resetSingletons();
        ExportProject reopened;
        QVERIFY(!open(reopened, cut));
    }

    void olderFile_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("zrixml") << "formats/zrixml/quantities-without-ifc-types.zrixml";
        QTest::newRow("zrb") << "formats/zrb/quantities-without-ifc-types.zrb";
        QTest::newRow("zr2") << "formats/zr2/quantities-without-ifc-types.zr2";
    }

    // A file of a writer that knew no IFC types reads whole; its types have none, and the
    // export writes its quantities as property values of the datatype's measure.
    void olderFile()
    {
        QFETCH(QString, fixture);
        ExportProject project;
        domainGeometry3D::Model* model = open(project, testSupport::dataPath(fixture));
        QVERIFY(model);
        QVERIFY(model::PropertyType::lookupByName(
            QStringLiteral("Qto_WallBaseQuantities:NetVolume"), model::DataTypeDouble));
        for (const model::PropertyType* type : model::PropertyType::getRegistry()) {
            QVERIFY2(type->getIfcType().isEmpty(), qPrintable(type->getKeyString()));
            QVERIFY2(type->getIfcSet().isEmpty(), qPrintable(type->getKeyString()));
        }
        const QStringList types = exportedValueTypes(project, model);
        QVERIFY(types.contains(QStringLiteral("element quantities: 0")));
        QVERIFY(
            types.contains(QStringLiteral("Qto_WallBaseQuantities/NetVolume IfcVolumeMeasure")));
        QVERIFY(types.contains(QStringLiteral("Pset_WallCommon/SurfaceTemperature IfcReal")));
    }
};

VELMAR_TEST(TestIfcTypesInNativeFiles)
#include "tst_ifctypesnativefiles.moc"
