#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <domainGeometry3D/geometrymodel.h>
#include <ifcparse/logger.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <string>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using IfcParse::Logger;

namespace {

// A project with a wall whose body is a point: the kernel makes nothing of it and says so.
const QByteArray WallWithoutSolid = R"(
#1=IFCCARTESIANPOINT((0.,0.,0.));
#4=IFCAXIS2PLACEMENT3D(#1,$,$);
#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);
#6=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);
#7=IFCUNITASSIGNMENT((#6));
#8=IFCPROJECT('0prj00000000000000000a',$,'P',$,$,$,$,(#5),#7);
#9=IFCLOCALPLACEMENT($,#4);
#10=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#1));
#11=IFCPRODUCTDEFINITIONSHAPE($,$,(#10));
#12=IFCWALL('0wal00000000000000000a',$,'Wall',$,$,#9,#11,$,$);
)";

QString writeIfc(const QTemporaryDir& dir, const QByteArray& data)
{
    const QString path = dir.filePath(QStringLiteral("wall.ifc"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
               "FILE_NAME('x.ifc','',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\n"
               "DATA;\n");
    file.write(data);
    file.write("\nENDSEC;\nEND-ISO-10303-21;\n");
    return path;
}

} // namespace

// The libraries' log across the imports of one session.
class TestIfcImportLog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        testSupport::resetSingletons();
        Logger::clear();
    }
    void cleanup()
    {
        testSupport::resetSingletons();
        Logger::clear();
    }

    // Each import starts the log afresh, so that a long session neither holds nor dumps the
    // lines of the files it read before; the import's own lines stay.
    void holdsOnlyTheLatestImport()
    {
        QTemporaryDir dir;
        testSupport::ScopedPrompts prompts;
        const QString path = writeIfc(dir, WallWithoutSolid);
        for (int run = 0; run < 2; ++run) {
            Logger::message(Logger::Warning, "line of an earlier import");
            Factory factory;
            factory.options.readAllProperties = false;
            DataIFC importer;
            basic::ErrorCode result;
            importer.importFile(result, &factory, path, nullptr);
            delete factory.model;
            QCOMPARE(result.code, 2); // the wall without a solid is reported
            const std::string log = Logger::log();
            QVERIFY2(log.find("line of an earlier import") == std::string::npos, log.c_str());
            QVERIFY2(log.find("No element created") != std::string::npos, log.c_str());
        }
    }
};

VELMAR_TEST(TestIfcImportLog)
#include "tst_ifcimportlog.moc"
