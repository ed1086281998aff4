#include "dwfimportrun.h"
#include "dwfpackagewriter.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>

#include <model/metadata.h>

#include <geometry/boundingbox.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::ObjectLines;
using dwftest::Import;

namespace {

// The DWF packages that other programs published (samples/dwf of the shared folder beside the
// repository, found from the source folder upwards); empty when there is none.
QString sharedSample(const QString& name)
{
    for (QDir dir(QStringLiteral(VELMAR_SOURCE_DIR)); !dir.isRoot(); dir.cdUp()) {
        const QString path = dir.filePath(QStringLiteral("shared/samples/dwf/") + name);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

#define REQUIRE_SAMPLE(variable, name)                                                             \
    const QString variable = sharedSample(QStringLiteral(name));                                   \
    if (variable.isEmpty())                                                                        \
        QSKIP("The shared DWF samples (../shared/samples/dwf beside the repository) are "          \
              "not there.");

// The instances of the object definition of Arbor_Press_3D.dwf in file order (their identifier
// and the _name of their object) and the number of property records each gets: the properties
// of the instance and its object, those of the property sets both refer to, less the label;
// counted from the file by hand. The first is the assembly itself, whose properties go to the
// model's metadata.
struct ArborInstance
{
    const char* id;
    const char* name;
    int records;
};
const ArborInstance arborInstances[] = {{"1", "Arbor_Press.iam", 0}, {"2", "Arbor_Frame:1", 16},
    {"3", "FACE PLATE:1", 13}, {"4", "PINION SHAFT:1", 13}, {"5", "LEVER ARM:1", 13},
    {"6", "THUMB SCREW:1", 13}, {"7", "TABLE PLATE:1", 13}, {"8", "RAM:1", 13},
    {"9", "HANDLE CAP:1", 13}, {"10", "HANDLE CAP:2", 13}, {"11", "COLLAR:1", 13},
    {"12", "GIB PLATE:1", 13}, {"13", "GROOVE PIN:1", 13},
    {"14", "Hexagon Socket Head Cap Screw - UNC (Regular Thread - Inch) 1/4 - 20 - 7/8:1", 20},
    {"15", "Hexagon Socket Head Cap Screw - UNC (Regular Thread - Inch) 1/4 - 20 - 7/8:2", 20},
    {"16", "Hexagon Socket Head Cap Screw - UNC (Regular Thread - Inch) 1/4 - 20 - 7/8:3", 20},
    {"17", "Hexagon Socket Head Cap Screw - UNC (Regular Thread - Inch) 1/4 - 20 - 7/8:4", 20},
    {"18", "Hexagon Socket Set Screw - Flat Point - UNF (Fine Thread - Inch) 10-32 UNF x 0.58:1",
        20},
    {"19", "Hexagon Socket Set Screw - Flat Point - UNF (Fine Thread - Inch) 10-32 UNF x 0.58:2",
        20},
    {"20", "Hexagon Socket Set Screw - Flat Point - UNF (Fine Thread - Inch) 10-32 UNF x 0.58:3",
        20},
    {"21", "Hexagon Socket Set Screw - Flat Point - UNF (Fine Thread - Inch) 10-32 UNF x 0.58:4",
        20},
    {"22",
        "Slotted Headless Set Screw - Flat Point - UNF (Fine Thread - Inch) 10-32 UNF - 0.1875:1",
        19}};

// The extents the package's descriptor states for its W3D stream, in inches.
const double arborExtents[6] = {-1.4536818265914917, -8.5902433395385742, -1.0425203164258308e-015,
    12.906638145446777, 21.907766342163086, 29.248752593994141};

int propertyCount(const Import& import, const QString& id)
{
    QVector<model::IProperty*> values;
    import.model->getRepository()->getProperties(id, values);
    return values.size();
}

// Repacks the parts of a DWF 6 package as a DWFx package: an Open Packaging archive whose
// relationships lead through a document sequence to the manifest, the parts under
// /dwf/documents/1/ with the names of the DWF 6 package (their backslashes as slashes), the
// references of manifest and descriptors rewritten to those part names.
bool repackAsDwfx(const QString& source, const QString& target)
{
    QuaZip in(source);
    if (!in.open(QuaZip::mdUnzip))
        return false;
    QList<QPair<QString, QByteArray>> parts;
    for (bool more = in.goToFirstFile(); more; more = in.goToNextFile()) {
        QuaZipFile file(&in);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QString name = in.getCurrentFileName();
        QByteArray data = file.readAll();
        if (name.endsWith(QLatin1String(".xml"))) {
            // Every reference in the XML parts names a part by its DWF 6 name.
            QString text = QString::fromUtf8(data);
            text.replace(QStringLiteral("href=\""), QStringLiteral("href=\"/dwf/documents/1/"));
            text.replace(QStringLiteral("href=\"/dwf/documents/1/\""), QStringLiteral("href=\"\""));
            text.replace(
                QStringLiteral("href=\"/dwf/documents/1/http"), QStringLiteral("href=\"http"));
            text.replace(QLatin1Char('\\'), QLatin1Char('/'));
            data = text.toUtf8();
        }
        parts << qMakePair(QStringLiteral("dwf/documents/1/")
                + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')),
            data);
    }
    parts += dwftest::opcPackageParts(QStringLiteral("dwf/documents/1/manifest.xml"));
    QuaZip out(target);
    if (!out.open(QuaZip::mdCreate))
        return false;
    for (const auto& part : parts) {
        QuaZipFile file(&out);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.first))
            || file.write(part.second) != part.second.size())
            return false;
        file.close();
    }
    out.close();
    return out.getZipError() == UNZ_OK;
}

} // namespace

// Packages that other programs published, read as they stand: their objects, properties and
// geometry, and what is not read named. The figures come from the packages' own parts.
class TestDwfRealPackages : public QObject
{
    Q_OBJECT

private:
    void checkArborObjects(const Import& import)
    {
        for (const ArborInstance& instance : arborInstances) {
            const QString id = QLatin1String(instance.id);
            auto* container = import.object<GeometricContainer>(id);
            QVERIFY2(container, instance.id);
            QCOMPARE(container->getName(), QString::fromUtf8(instance.name));
            QCOMPARE(propertyCount(import, id), instance.records);
        }
        // The assembly holds the 21 parts.
        QCOMPARE(import
                     .elementsBelow<GeometricContainer>(
                         import.object<GeometricContainer>(QStringLiteral("1")))
                     .size(),
            21);
        // Set 114 names the part; the instance's own centre of gravity wins over set 124's.
        QCOMPARE(
            import
                .property(QStringLiteral("2"), QStringLiteral("Part Number"), model::DataTypeString)
                .toString(),
            QStringLiteral("Arbor Press"));
        QCOMPARE(import
                     .property(QStringLiteral("2"), QStringLiteral("Center of Gravity:"),
                         model::DataTypeString)
                     .toString(),
            QStringLiteral("X: 1.773 in Y: 4.006 in Z: 3.628 in"));
        QCOMPARE(import.model->getMetaData().getSourceApp(), QStringLiteral("Autodesk Inventor"));
    }

    QTemporaryDir m_folder;

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The object definition gives every instance with its name and properties; the 29 shells
    // of the stream are edgebreaker shells, named and counted; the NURBS curves are counted.
    void objectDefinitionPackage()
    {
        REQUIRE_SAMPLE(path, "Arbor_Press_3D.dwf");
        testSupport::ScopedPrompts prompts;
        Import import;
        import.factory.options.importAdditionalProperties = false;
        import.run(path);
        QCOMPARE(import.status, 1);
        checkArborObjects(import);
        QCOMPARE(import.errors.filter(QStringLiteral("edgebreaker encoding")).size(), 29);
        QVERIFY(import.errors.contains(QStringLiteral(
            "29 shells were not read: they are written in encodings this reader does not "
            "decode.")));
        QVERIFY(import.messages.contains(
            QStringLiteral("456 NURBS curves of the W3D stream are not imported.")));
        QVERIFY(prompts.askedTitles().isEmpty());
    }

    // The edge lines of the stream, instanced from the include library and placed by the
    // segment matrices, lie in the extents the package states and reach its top.
    void linesLieInTheStatedExtents()
    {
        REQUIRE_SAMPLE(path, "Arbor_Press_3D.dwf");
        testSupport::ScopedPrompts prompts;
        Import import;
        import.factory.options.importAdditionalProperties = false;
        import.factory.options.import2DGeometry = true;
        // The lines are the shells' edges, in segments of the user options "edges".
        import.factory.options.auxiliaryFlag = false;
        import.run(path);
        QCOMPARE(import.status, 1);
        geometry3D::BoundingBox box;
        box.reset();
        int lines = 0;
        for (const ObjectLines* element :
            import.elementsBelow<ObjectLines>(import.model->getRoot())) {
            for (int i = 0; i < element->getVertexCount(); ++i)
                box.extend(*element->getVertex(i));
            lines += element->getLineCount();
        }
        QVERIFY(lines > 0);
        const double inch = 0.0254;
        const double tolerance = 1e-6;
        QVERIFY(box.minX >= arborExtents[0] * inch - tolerance);
        QVERIFY(box.minY >= arborExtents[1] * inch - tolerance);
        QVERIFY(box.minZ >= arborExtents[2] * inch - tolerance);
        QVERIFY(box.maxX <= arborExtents[3] * inch + tolerance);
        QVERIFY(box.maxY <= arborExtents[4] * inch + tolerance);
        QVERIFY(qAbs(box.maxZ - arborExtents[5] * inch) < 1e-5);
    }

    // The package's content names the objects and their entities; the section content ties
    // the stream's nodes 9 to 15 to them.
    void contentPackage()
    {
        REQUIRE_SAMPLE(path, "3DPublishOut_V0601.dwf");
        testSupport::ScopedPrompts prompts;
        Import import;
        import.factory.options.importAdditionalProperties = false;
        import.run(path);
        QCOMPARE(import.status, 1);
        const QStringList ids = {QStringLiteral("WiLYCQyBckKkDqU43NSn+g"),
            QStringLiteral("XCLYCQyBckKkDqU43NSn+g"), QStringLiteral("XiLYCQyBckKkDqU43NSn+g"),
            QStringLiteral("YCLYCQyBckKkDqU43NSn+g"), QStringLiteral("YiLYCQyBckKkDqU43NSn+g"),
            QStringLiteral("ZCLYCQyBckKkDqU43NSn+g"), QStringLiteral("ZiLYCQyBckKkDqU43NSn+g")};
        const QStringList names = {QStringLiteral("Part1"), QStringLiteral("Part2"),
            QStringLiteral("Part3"), QStringLiteral("Unnamed ones take a name"),
            QStringLiteral("This name will work"), QStringLiteral("cyan"), QStringLiteral("white")};
        for (int i = 0; i < ids.size(); ++i) {
            auto* container = import.object<GeometricContainer>(ids.at(i));
            QVERIFY2(container, qPrintable(ids.at(i)));
            QCOMPARE(container->getName(), names.at(i));
            QCOMPARE(import.factory.objectIdOfNode(9 + i), ids.at(i));
        }
        QCOMPARE(import.object<GeometricContainer>(ids.at(3))->getParent(),
            import.object<GeometricContainer>(ids.at(2)));
        QCOMPARE(import.property(ids.at(1), QStringLiteral("greenvalue"), model::DataTypeString)
                     .toString(),
            QStringLiteral("1"));
        QCOMPARE(import.errors.filter(QStringLiteral("edgebreaker encoding")).size(), 8);
    }

    // A set of 2D sheets is refused for what it is, without a model.
    void sheetSetIsRefused()
    {
        REQUIRE_SAMPLE(path, "IRD_Addition_AutoCAD2005.dwf");
        testSupport::ScopedPrompts prompts;
        Import import;
        import.run(path);
        QCOMPARE(import.status, -2);
        QVERIFY(!import.model);
        QCOMPARE(prompts.askedTexts(),
            QStringList {QStringLiteral(
                "Import Error. The package holds only 2D sheets, which are not imported!")});
    }

    // The parts of the object-definition sample repacked as a DWFx package read the same.
    void repackedAsDwfx()
    {
        REQUIRE_SAMPLE(path, "Arbor_Press_3D.dwf");
        testSupport::ScopedPrompts prompts;
        const QString dwfx = m_folder.filePath(QStringLiteral("Arbor_Press_3D.dwfx"));
        QVERIFY(repackAsDwfx(path, dwfx));
        Import import;
        import.factory.options.importAdditionalProperties = false;
        import.run(dwfx);
        QCOMPARE(import.status, 1);
        QCOMPARE(import.model->getMetaData().getExportFormatVersion(),
            QStringLiteral("DWFX Version 6.00"));
        checkArborObjects(import);
    }
};

VELMAR_TEST(TestDwfRealPackages)

#include "tst_dwfrealpackages.moc"
