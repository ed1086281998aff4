#include "ifcexportfixture.h"
#include "webifcsets.h"

#include <basic/identifiers.h>
#include <basic/unitcatalog.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/surface.h>
#include <model/property.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>

using domainGeometry3D::Surface;
using ifcExportTestSupport::ExportProject;
using ifcExportTestSupport::namesInSet;
using ifcExportTestSupport::ReadBack;
using ifcExportTestSupport::setsByWebIfc;
using ifcExportTestSupport::webIfcOutput;
using ifcExportTestSupport::webIfcModules;

namespace {

// xmin, ymin, zmin, xmax, ymax, zmax in metres.
using Box = std::array<double, 6>;

const double millimetre = 0.001;

// The reference tool of the work folder (boxes.js, which runs web-ifc), found from the source
// folder upwards or named by VELMAR_IFC_REFERENCE; empty when there is none.
QString referenceScript()
{
    const QString named = qEnvironmentVariable("VELMAR_IFC_REFERENCE");
    if (!named.isEmpty())
        return QFileInfo::exists(named) ? named : QString();
    for (QDir dir(QStringLiteral(VELMAR_SOURCE_DIR)); !dir.isRoot(); dir.cdUp()) {
        const QString script = dir.filePath(QStringLiteral("shared/tools/ifc-reference/boxes.js"));
        if (QFileInfo::exists(script))
            return script;
    }
    return QString();
}

// What web-ifc prints for every product with a mesh (boxes.js).
QJsonArray productsByWebIfc(const QString& file, QString& error)
{
    const QByteArray output = webIfcOutput(referenceScript(), file, error, true);
    if (output.isEmpty())
        return QJsonArray();
    return QJsonDocument::fromJson(output).object().value(QStringLiteral("products")).toArray();
}

// What web-ifc reads of a file's quantities, values and containment (webifccounts.js).
QJsonObject countsByWebIfc(const QString& file, QString& error)
{
    const QByteArray output = webIfcOutput(
        QStringLiteral(VELMAR_SOURCE_DIR "/tests/formats/ifc/webifccounts.js"), file, error);
    if (output.isEmpty())
        return QJsonObject();
    return QJsonDocument::fromJson(output).object();
}

// The value web-ifc read of a property of a set of one name that relates an object, as text;
// empty when there is none.
QString valueInSet(const QJsonArray& sets, const QString& setName, const QString& globalId,
    const QString& propertyName)
{
    for (const QJsonValue& value : sets) {
        const QJsonObject set = value.toObject();
        if (set.value(QStringLiteral("name")).toString() != setName
            || !set.value(QStringLiteral("objects")).toArray().contains(globalId))
            continue;
        const QJsonArray names = set.value(QStringLiteral("names")).toArray();
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).toString() == propertyName)
                return set.value(QStringLiteral("values")).toArray().at(i).toVariant().toString();
        }
    }
    return QString();
}

QString stepText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The instances of each entity in a STEP text ("IFCQUANTITYAREA" -> 17), and the single values
// without a value or with an empty text under "empty", counted over the text itself.
QMap<QString, int> stepCounts(const QString& path)
{
    QMap<QString, int> counts;
    const QString text = stepText(path);
    const QRegularExpression instance(QStringLiteral("#\\d+\\s*=\\s*([A-Z0-9_]+)\\s*\\(([^;]*)"));
    for (auto it = instance.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        counts[match.captured(1)] += 1;
        if (match.captured(1) == QLatin1String("IFCPROPERTYSINGLEVALUE")) {
            static const QRegularExpression empty(
                QStringLiteral("^'[^']*'\\s*,[^,]*,\\s*(\\$|[A-Z]+\\(''\\))\\s*,"));
            if (empty.match(match.captured(2)).hasMatch())
                counts[QStringLiteral("empty")] += 1;
        }
    }
    return counts;
}

// web-ifc's boxes of every product with a mesh, by GlobalId.
QMap<QString, Box> boxesByWebIfc(const QString& file, QString& error)
{
    QMap<QString, Box> boxes;
    for (const QJsonValue& value : productsByWebIfc(file, error)) {
        const QJsonArray numbers = value.toObject().value(QStringLiteral("box")).toArray();
        Box box {};
        for (int i = 0; i < 6; ++i)
            box[size_t(i)] = numbers.at(i).toDouble();
        boxes.insert(value.toObject().value(QStringLiteral("globalId")).toString(), box);
    }
    return boxes;
}

QMap<QString, Box> storedBoxes(const QString& file)
{
    QFile json(testSupport::dataPath(QStringLiteral("formats/ifc/reference/")
        + QFileInfo(file).completeBaseName() + QStringLiteral(".boxes.json")));
    QMap<QString, Box> boxes;
    if (!json.open(QIODevice::ReadOnly))
        return boxes;
    for (const QJsonValue& value : QJsonDocument::fromJson(json.readAll())
                                       .object()
                                       .value(QStringLiteral("products"))
                                       .toArray()) {
        const QJsonArray numbers = value.toObject().value(QStringLiteral("box")).toArray();
        Box box {};
        for (int i = 0; i < 6; ++i)
            box[size_t(i)] = numbers.at(i).toDouble();
        boxes.insert(value.toObject().value(QStringLiteral("globalId")).toString(), box);
    }
    return boxes;
}

// The box of a node's own triangles: a surface's, or those of the parts below a container;
// openings are no part of it.
void extend(const model::IContainerObject* node, Box& box, int& points)
{
    if (const auto* surface = dynamic_cast<const Surface*>(node)) {
        if (surface->getTriangleCount() == 0)
            return;
        for (int i = 0; i < surface->getVertexCount(); ++i) {
            const geometry3D::Point* p = surface->getVertex(i);
            const double xyz[3] = {p->x, p->y, p->z};
            for (size_t c = 0; c < 3; ++c) {
                box[c] = std::min(box[c], xyz[c]);
                box[c + 3] = std::max(box[c + 3], xyz[c]);
            }
            ++points;
        }
        return;
    }
    if (const auto* container = dynamic_cast<const model::IContainer*>(node)) {
        for (const model::IContainerObject* child : container->getChildren()) {
            const auto* part = dynamic_cast<const Surface*>(child);
            if (!part || !part->isOpening())
                extend(child, box, points);
        }
    }
}

// The box of the model's object that stands for the GlobalId: the element itself, or a
// spatial element's surface; false when it has no triangles.
bool modelBox(domainGeometry3D::Model* model, const QString& globalId, Box& box)
{
    box.fill(std::numeric_limits<double>::max());
    std::fill(box.begin() + 3, box.end(), std::numeric_limits<double>::lowest());
    int points = 0;
    if (const auto* object
        = dynamic_cast<const model::IContainerObject*>(model->getRepository()->getObject(globalId)))
        extend(object, box, points);
    return points > 0;
}

QString differs(const Box& a, const Box& b, double tolerance)
{
    for (size_t c = 0; c < 6; ++c) {
        if (std::abs(a[c] - b[c]) > tolerance) {
            QStringList parts;
            for (size_t k = 0; k < 6; ++k)
                parts << QStringLiteral("%1/%2").arg(a[k], 0, 'f', 4).arg(b[k], 0, 'f', 4);
            return parts.join(QLatin1Char(' '));
        }
    }
    return QString();
}

// The name of the storey above an object, as the import builds the tree: the nearest container
// whose "ifcType" is "IfcBuildingStorey".
QString storeyOf(domainGeometry3D::Model* model, model::IContainerObject* node)
{
    for (model::IContainer* parent = node->getParent(); parent; parent = parent->getParent()) {
        auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(parent);
        if (!container)
            continue;
        const model::IProperty* type = model->getRepository()->getProperty(
            container->getID(), QStringLiteral("ifcType"), model::DataTypeString);
        if (type && type->getValue().toString() == QLatin1String("IfcBuildingStorey"))
            return container->getName();
    }
    return QString();
}

// A value in the units of the catalogue's base units, for numbers with a unit.
QVariant comparable(const model::IProperty* property)
{
    const model::PropertyType* type = property->getPropertyType();
    const QVariant value = property->getValue();
    if (type
        && (type->getDataType() == model::DataTypeDouble
            || type->getDataType() == model::DataTypeFloat)) {
        const double factor = basic::UnitCatalog::scaleFactor(type->getUnit());
        return value.toDouble() * (factor > 0.0 ? factor : 1.0);
    }
    return value;
}

int triangles(model::IContainerObject* node)
{
    if (auto* surface = dynamic_cast<Surface*>(node))
        return surface->getTriangleCount();
    int count = 0;
    if (auto* container = dynamic_cast<model::IContainer*>(node)) {
        for (model::IContainerObject* child : container->getChildren())
            count += triangles(child);
    }
    return count;
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.type() == QVariant::Double || b.type() == QVariant::Double)
        return std::abs(a.toDouble() - b.toDouble())
            <= 1e-9 * std::max(1.0, std::abs(a.toDouble()));
    return a == b;
}

// The properties that the import writes from the file's attributes and structure, not from
// its property sets: an exported file has them as attributes again or in another form.
bool fromProductAttributes(const QString& name)
{
    return name.startsWith(QLatin1String("ifc")) || !name.contains(QLatin1Char(':'));
}

} // namespace

// The exported files held against readers that did not write them: web-ifc meshes every
// product where the source model has it, IFC++ reads the same products, and the program's own
// import gets back what was exported.
class TestIfcExportReference : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void webIfcBoxes_data() { samples(); }

    // Every product web-ifc meshes in the exported file has the box of the source model's
    // object within a millimetre, and the box web-ifc gave it in the original file; every
    // product web-ifc meshed in the original it meshes in the export.
    void webIfcBoxes()
    {
        QFETCH(QString, file);
        if (referenceScript().isEmpty() || webIfcModules().isEmpty())
            QSKIP("web-ifc and the reference tool are not installed (see "
                  "../shared/tools/ifc-reference)");
        ExportProject project;
        domainGeometry3D::Model* model = project.import(
            testSupport::dataPath(QStringLiteral("formats/ifc/IfcOpenHouse_IFC4.ifc")));
        QVERIFY(model);
        datamodelIFC::ExportOptions options = project.options();
        options.propertyProviders = {model};
        QCOMPARE(project.exportModel(model, QStringLiteral("out.ifc"), options).code, 1);
        QString error;
        const QMap<QString, Box> exported
            = boxesByWebIfc(project.folder.filePath(QStringLiteral("out.ifc")), error);
        QVERIFY2(!exported.isEmpty(), qPrintable(error));
        const QMap<QString, Box> original = storedBoxes(file);
        QStringList wrong;
        for (auto it = exported.constBegin(); it != exported.constEnd(); ++it) {
            Box source;
            if (!modelBox(model, it.key(), source))
                wrong << it.key() + QStringLiteral(": no such object with triangles in the model");
            else if (!differs(it.value(), source, millimetre).isEmpty())
                wrong << it.key() + QStringLiteral(" against the model: ")
                        + differs(it.value(), source, millimetre);
            if (original.contains(it.key())
                && !differs(it.value(), original.value(it.key()), millimetre).isEmpty())
                wrong << it.key() + QStringLiteral(" against the original: ")
                        + differs(it.value(), original.value(it.key()), millimetre);
        }
        for (auto it = original.constBegin(); it != original.constEnd(); ++it) {
            Box source;
            if (!exported.contains(it.key()) && modelBox(model, it.key(), source))
                wrong << it.key() + QStringLiteral(": meshed in the original, not in the export");
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Exported with their openings, the walls of the house, whose windows the import cut,
    // hold in web-ifc the volume they hold in the model.
    void webIfcVolumesWithOpenings()
    {
        if (referenceScript().isEmpty() || webIfcModules().isEmpty())
            QSKIP("web-ifc and the reference tool are not installed (see "
                  "../shared/tools/ifc-reference)");
        ExportProject project;
        domainGeometry3D::Model* model = project.import(
            testSupport::dataPath(QStringLiteral("formats/ifc/IfcOpenHouse_IFC4.ifc")));
        QVERIFY(model);
        datamodelIFC::ExportOptions options = project.options();
        options.exportOpenings = true;
        QCOMPARE(project.exportModel(model, QStringLiteral("out.ifc"), options).code, 1);
        QString error;
        const QJsonArray products
            = productsByWebIfc(project.folder.filePath(QStringLiteral("out.ifc")), error);
        QVERIFY2(!products.isEmpty(), qPrintable(error));
        QStringList wrong;
        int walls = 0;
        for (const QJsonValue& value : products) {
            const QJsonObject product = value.toObject();
            if (!product.value(QStringLiteral("type")).toString().startsWith(QLatin1String("IfcWall")))
                continue;
            const QString globalId = product.value(QStringLiteral("globalId")).toString();
            auto* surface = dynamic_cast<Surface*>(model->getRepository()->getObject(globalId));
            QVERIFY2(surface, qPrintable(globalId));
            const double expected = surface->computeVolume();
            const double volume = product.value(QStringLiteral("volume")).toDouble();
            if (std::abs(volume - expected) > 0.01 * std::abs(expected))
                wrong << QStringLiteral("%1: %2 instead of %3").arg(globalId).arg(volume).arg(expected);
            ++walls;
        }
        QVERIFY(walls > 0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    void webIfcCounts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("quantities of each kind") << "quantities_ifc4.ifc";
        QTest::newRow("IFC4X3 road") << "road_ifc4x3.ifc";
        QTest::newRow("composite profile") << "ISSUE_044_test_IFCCOMPOSITEPROFILEDEF.ifc";
    }

    // web-ifc reads from the export as many element quantities and quantities of each kind, as
    // many values of each measure type and as many empty values as the source file's text
    // holds, and finds every product in a spatial container.
    void webIfcCounts()
    {
        QFETCH(QString, file);
        if (webIfcModules().isEmpty())
            QSKIP("web-ifc is not installed (see ../shared/tools/ifc-reference)");
        const QString source = testSupport::dataPath(QStringLiteral("formats/ifc/") + file);
        ExportProject project;
        domainGeometry3D::Model* model = project.import(source, true);
        QVERIFY(model);
        datamodelIFC::ExportOptions options = project.options();
        options.propertyProviders = {model};
        QCOMPARE(project.exportModel(model, QStringLiteral("out.ifc"), options).code, 1);
        QString error;
        const QJsonObject counts
            = countsByWebIfc(project.folder.filePath(QStringLiteral("out.ifc")), error);
        QVERIFY2(!counts.isEmpty(), qPrintable(error));
        const QMap<QString, int> expected = stepCounts(source);
        QCOMPARE(counts.value(QStringLiteral("elementQuantities")).toInt(),
            expected.value(QStringLiteral("IFCELEMENTQUANTITY")));
        const QJsonObject quantities = counts.value(QStringLiteral("quantities")).toObject();
        for (auto it = quantities.constBegin(); it != quantities.constEnd(); ++it)
            QVERIFY2(it.value().toInt() == expected.value(it.key()),
                qPrintable(QStringLiteral("%1: %2 instead of %3")
                               .arg(it.key())
                               .arg(it.value().toInt())
                               .arg(expected.value(it.key()))));
        QCOMPARE(counts.value(QStringLiteral("emptyValues")).toInt(),
            expected.value(QStringLiteral("empty")));
        const QJsonObject values = counts.value(QStringLiteral("values")).toObject();
        for (const char* measure : {"IFCTHERMODYNAMICTEMPERATUREMEASURE",
                 "IFCPOSITIVELENGTHMEASURE", "IFCTHERMALTRANSMITTANCEMEASURE", "IFCLOGICAL"})
            QVERIFY2(values.value(QLatin1String(measure)).toInt()
                    == stepText(source).count(QLatin1String(measure) + QLatin1Char('(')),
                measure);
        QCOMPARE(counts.value(QStringLiteral("withoutContainer")).toArray(), QJsonArray());
        QVERIFY(counts.value(QStringLiteral("products")).toInt() > 0);
    }

    void ifcPlusPlusCounts_data() { webIfcCounts_data(); }

    // IFC++ reads the export without a warning, with as many element quantities and quantities
    // as the source file's text holds and every product in a spatial container.
    void ifcPlusPlusCounts()
    {
#ifndef VELMAR_IFCPP_PRODUCTS
        QSKIP("IFC++ (libifcplusplus-dev) is not installed");
#else
        QFETCH(QString, file);
        const QString source = testSupport::dataPath(QStringLiteral("formats/ifc/") + file);
        ExportProject project;
        domainGeometry3D::Model* model = project.import(source, true);
        QVERIFY(model);
        datamodelIFC::ExportOptions options = project.options();
        options.propertyProviders = {model};
        QCOMPARE(project.exportModel(model, QStringLiteral("out.ifc"), options).code, 1);
        QProcess reader;
        reader.start(QStringLiteral(VELMAR_IFCPP_PRODUCTS),
            {project.folder.filePath(QStringLiteral("out.ifc"))});
        QVERIFY(reader.waitForFinished(120000));
        QCOMPARE(reader.exitCode(), 0);
        const QStringList figures = QString::fromLatin1(reader.readAllStandardOutput())
                                        .simplified()
                                        .split(QLatin1Char(' '));
        QVERIFY2(figures.value(1) == QLatin1String("0"), reader.readAllStandardError().constData());
        const QMap<QString, int> expected = stepCounts(source);
        int quantities = 0;
        for (const char* kind : {"IFCQUANTITYLENGTH", "IFCQUANTITYAREA", "IFCQUANTITYVOLUME",
                 "IFCQUANTITYCOUNT", "IFCQUANTITYWEIGHT", "IFCQUANTITYTIME"})
            quantities += expected.value(QLatin1String(kind));
        QCOMPARE(figures.value(2).toInt(), expected.value(QStringLiteral("IFCELEMENTQUANTITY")));
        QCOMPARE(figures.value(3).toInt(), quantities);
        QCOMPARE(figures.value(4), QStringLiteral("0"));
#endif
    }

    void ifcPlusPlusReads_data() { samples(); }

    // IFC++ reads as many products from the exported file as the project's parser, without a
    // warning.
    void ifcPlusPlusReads()
    {
#ifndef VELMAR_IFCPP_PRODUCTS
        QSKIP("IFC++ (libifcplusplus-dev) is not installed");
#else
        QFETCH(QString, file);
        ExportProject project;
        domainGeometry3D::Model* model = project.import(
            testSupport::dataPath(QStringLiteral("formats/ifc/IfcOpenHouse_IFC4.ifc")));
        QVERIFY(model);
        const QString path = project.folder.filePath(QStringLiteral("out.ifc"));
        QCOMPARE(project.exportModel(model, QStringLiteral("out.ifc"), project.options()).code, 1);
        QProcess reader;
        reader.start(QStringLiteral(VELMAR_IFCPP_PRODUCTS), {path});
        QVERIFY(reader.waitForFinished(120000));
        QCOMPARE(reader.exitCode(), 0);
        const QStringList figures = QString::fromLatin1(reader.readAllStandardOutput())
                                        .simplified()
                                        .split(QLatin1Char(' '));
        ReadBack back(path);
        QCOMPARE(figures.value(0).toInt(), int(back.of(Ifc4x1::Type::IfcProduct).size()));
        QVERIFY2(figures.value(1) == QLatin1String("0"), reader.readAllStandardError().constData());
#endif
    }

    // Exported, imported and exported again, a file whose sets hold one-letter names, an
    // earlier export's own set, a set of the project, a set that holds names twice, names that
    // hold their set's name or a colon and set names with colons: web-ifc finds each set's
    // names once, the one-letter names in their set, the project's set on the project, the later
    // of each repeated name with its value and every set and property name with its colons as
    // the file first wrote it.
    void webIfcPropertySets()
    {
        if (webIfcModules().isEmpty())
            QSKIP("web-ifc is not installed (see ../shared/tools/ifc-reference)");
        ExportProject project;
        domainGeometry3D::Model* first = project.import(
            testSupport::dataPath(QStringLiteral("formats/ifc/property_names_ifc4.ifc")), true);
        QVERIFY(first);
        QCOMPARE(
            project.exportModel(first, QStringLiteral("first.ifc"), project.options()).code, 1);
        domainGeometry3D::Model* second
            = project.import(project.folder.filePath(QStringLiteral("first.ifc")), true);
        QVERIFY(second);
        project.geometry->removeModel(first);
        QCOMPARE(
            project.exportModel(second, QStringLiteral("second.ifc"), project.options()).code, 1);
        const QString wall = QStringLiteral("0Qw00000000000000000W1");
        for (const char* file : {"first.ifc", "second.ifc"}) {
            const QString name = QString::fromLatin1(file);
            QString error;
            const QJsonArray sets = setsByWebIfc(project.folder.filePath(name), error);
            QVERIFY2(!sets.isEmpty(), qPrintable(error));
            for (const QJsonValue& value : sets) {
                const QJsonObject set = value.toObject();
                QStringList names;
                for (const QJsonValue& member : set.value(QStringLiteral("names")).toArray())
                    names << member.toString();
                QStringList unique = names;
                unique.removeDuplicates();
                QVERIFY2(unique.size() == names.size(),
                    qPrintable(name + QLatin1Char(' ')
                        + set.value(QStringLiteral("name")).toString() + QStringLiteral(": ")
                        + names.join(QLatin1Char(' '))));
            }
            QStringList structural
                = namesInSet(sets, QStringLiteral("PSet_Revit_Type_Structural"), wall);
            structural.sort();
            QCOMPARE(structural, QStringList({"A", "Grade", "W"}));
            const QStringList own = namesInSet(sets, QStringLiteral("Pset_Velmar"), wall);
            QVERIFY2(
                own.contains(QStringLiteral("Comment")), qPrintable(own.join(QLatin1Char(' '))));
            for (const QString& member : own)
                QVERIFY2(!member.contains(QLatin1Char(':')), qPrintable(member));
            QStringList projectSet = namesInSet(sets, QStringLiteral("Pset_ProjectCommon"),
                QStringLiteral("0Qp00000000000000000P1"));
            projectSet.sort();
            QCOMPARE(projectSet, QStringList({"Author", "Phase"}));
            QStringList other = namesInSet(sets, QStringLiteral("Other"), wall);
            other.sort();
            QCOMPARE(other, QStringList({"OmniClass Number", "OmniClass Title"}));
            QCOMPARE(
                valueInSet(sets, QStringLiteral("Other"), wall, QStringLiteral("OmniClass Number")),
                QStringLiteral("21-02 10 10"));
            QCOMPARE(
                valueInSet(sets, QStringLiteral("Other"), wall, QStringLiteral("OmniClass Title")),
                QStringLiteral("Exterior Walls"));
            QStringList dim = namesInSet(sets, QStringLiteral("Dim"), wall);
            dim.sort();
            QCOMPARE(dim, QStringList({"Dim:Width", "Height"}));
            QCOMPARE(namesInSet(sets, QStringLiteral("A"), wall), QStringList({"B A:C"}));
            QCOMPARE(
                namesInSet(sets, QStringLiteral("Set:With:Colons"), wall), QStringList({"Width"}));
            QVERIFY(namesInSet(sets, QStringLiteral("Set"), wall).isEmpty());
            const QJsonArray quantities = setsByWebIfc(project.folder.filePath(name), error, true);
            QCOMPARE(
                namesInSet(quantities, QStringLiteral("Qto:Base"), wall), QStringList({"Length"}));
            QVERIFY(namesInSet(quantities, QStringLiteral("Qto"), wall).isEmpty());
        }
    }

    // Two sets whose names join with their members' to one text, 'S:T' holding 'U' = 1 and
    // 'S' holding 'T:U' = 2, come back from an export, and from the export of that export, each
    // in its set with its own value.
    void webIfcSetsThatJoinToOneNameKeepTheirValues()
    {
        if (webIfcModules().isEmpty())
            QSKIP("web-ifc is not installed (see ../shared/tools/ifc-reference)");
        ExportProject project;
        domainGeometry3D::Model* first = project.import(
            testSupport::dataPath(QStringLiteral("formats/ifc/joined_set_names_ifc4.ifc")), true);
        QVERIFY(first);
        datamodelIFC::ExportOptions options = project.options();
        options.propertyProviders = {first};
        QCOMPARE(project.exportModel(first, QStringLiteral("first.ifc"), options).code, 1);
        domainGeometry3D::Model* second
            = project.import(project.folder.filePath(QStringLiteral("first.ifc")), true);
        QVERIFY(second);
        options.propertyProviders = {second};
        QCOMPARE(project.exportModel(second, QStringLiteral("second.ifc"), options).code, 1);
        const QString column = QStringLiteral("0Qk00000000000000000K1");
        for (const char* file : {"first.ifc", "second.ifc"}) {
            QString error;
            const QJsonArray sets
                = setsByWebIfc(project.folder.filePath(QString::fromLatin1(file)), error);
            QVERIFY2(!sets.isEmpty(), qPrintable(error));
            QCOMPARE(namesInSet(sets, QStringLiteral("S:T"), column), QStringList {"U"});
            QCOMPARE(valueInSet(sets, QStringLiteral("S:T"), column, QStringLiteral("U")),
                QStringLiteral("1"));
            QCOMPARE(namesInSet(sets, QStringLiteral("S"), column), QStringList {"T:U"});
            QCOMPARE(valueInSet(sets, QStringLiteral("S"), column, QStringLiteral("T:U")),
                QStringLiteral("2"));
        }
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("geometry");
        QTest::addColumn<bool>("values");
        QTest::newRow("house") << "IfcOpenHouse_IFC4.ifc" << true << false;
        QTest::newRow("sample entities") << "Sample_entities.ifc" << true << false;
        QTest::newRow("composite profile")
            << "ISSUE_044_test_IFCCOMPOSITEPROFILEDEF.ifc" << true << true;
    }

    // Import, export, import again: every product (with geometry where the file has it) comes
    // back with its GlobalId, name, IFC type, storey and the values of its property sets.
    void roundTrip()
    {
        QFETCH(QString, file);
        QFETCH(bool, geometry);
        QFETCH(bool, values);
        ExportProject project;
        domainGeometry3D::Model* first
            = project.import(testSupport::dataPath(QStringLiteral("formats/ifc/") + file), true);
        QVERIFY(first);
        datamodelIFC::ExportOptions options = project.options();
        options.propertyProviders = {first};
        options.exportOpenings = true;
        QCOMPARE(project.exportModel(first, QStringLiteral("out.ifc"), options).code, 1);
        domainGeometry3D::Model* second
            = project.import(project.folder.filePath(QStringLiteral("out.ifc")), true);
        QVERIFY(second);

        QStringList wrong;
        int products = 0;
        int compared = 0;
        const QStringList spatial = {QStringLiteral("IfcProject"), QStringLiteral("IfcSite"),
            QStringLiteral("IfcBuilding"), QStringLiteral("IfcBuildingStorey")};
        for (model::Element* element : first->getRepository()->getObjects()) {
            auto* object = dynamic_cast<model::IContainerObject*>(element);
            const model::IProperty* type = first->getRepository()->getProperty(
                element->getID(), QStringLiteral("ifcType"), model::DataTypeString);
            if (!object || !type || spatial.contains(type->getValue().toString())
                || (geometry && triangles(object) == 0) || !basic::isIfcGuid(element->getID()))
                continue;
            ++products;
            const QString id = element->getID();
            model::Element* back = second->getRepository()->getObject(id);
            if (!back) {
                wrong << id + QStringLiteral(": missing");
                continue;
            }
            const model::IProperty* backType = second->getRepository()->getProperty(
                id, QStringLiteral("ifcType"), model::DataTypeString);
            if (back->getName() != element->getName() || !backType
                || backType->getValue() != type->getValue())
                wrong << id + QStringLiteral(": name or type changed");
            auto* backObject = dynamic_cast<model::IContainerObject*>(back);
            if (!backObject || (geometry && triangles(backObject) == 0))
                wrong << id + QStringLiteral(": no triangles");
            else if (storeyOf(second, backObject) != storeyOf(first, object))
                wrong << id
                        + QStringLiteral(": storey %1 instead of %2")
                              .arg(storeyOf(second, backObject), storeyOf(first, object));
            QVector<model::IProperty*> values;
            first->getRepository()->getProperties(id, values);
            for (const model::IProperty* value : qAsConst(values)) {
                const model::PropertyType* valueType = value->getPropertyType();
                if (!valueType || fromProductAttributes(valueType->getName()))
                    continue;
                ++compared;
                const model::IProperty* found = second->getRepository()->getProperty(
                    id, valueType->getName(), valueType->getDataType());
                if (!found || !sameValue(comparable(found), comparable(value)))
                    wrong << id
                            + QStringLiteral(": %1 is %2 instead of %3")
                                  .arg(valueType->getName(),
                                      found ? comparable(found).toString()
                                            : QStringLiteral("missing"),
                                      comparable(value).toString());
            }
        }
        QVERIFY(products > 0);
        QVERIFY(!values || compared > products);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 30).join(QLatin1Char('\n'))));
    }

    void unitsComeBack_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("house") << "IfcOpenHouse_IFC4.ifc"
                               << QStringList {"NumberOfRisers", "ifcMaterialLayerThickness"};
        QTest::newRow("sample entities") << "Sample_entities.ifc" << QStringList();
        QTest::newRow("composite profile")
            << "ISSUE_044_test_IFCCOMPOSITEPROFILEDEF.ifc" << QStringList();
    }

    // Import, export, and import again in a fresh program state (no property type of the first
    // import registered): every value that came with a unit comes back with it, a count in
    // "Stk" and a text of thicknesses in "m" as much as a length, which may come back in
    // another unit of its dimension. The named properties come back on some object.
    void unitsComeBack()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, named);
        testSupport::TempFolder folder;
        const QString exported = folder.filePath(QStringLiteral("out.ifc"));
        // Object, property name and datatype, with the unit of the first import.
        QMap<std::tuple<QString, QString, int>, QString> units;
        {
            ExportProject project;
            domainGeometry3D::Model* first = project.import(
                testSupport::dataPath(QStringLiteral("formats/ifc/") + file), true);
            QVERIFY(first);
            for (model::Element* element : first->getRepository()->getObjects()) {
                if (!basic::isIfcGuid(element->getID()))
                    continue;
                QVector<model::IProperty*> values;
                first->getRepository()->getProperties(element->getID(), values);
                for (const model::IProperty* value : qAsConst(values)) {
                    const model::PropertyType* type = value->getPropertyType();
                    if (type && !value->getUnit().isEmpty())
                        units.insert({element->getID(), type->getName(), type->getDataType()},
                            value->getUnit());
                }
            }
            datamodelIFC::ExportOptions options = project.options();
            options.propertyProviders = {first};
            QCOMPARE(project.exportModel(first, QStringLiteral("out.ifc"), options).code, 1);
            QVERIFY(QFile::copy(project.folder.filePath(QStringLiteral("out.ifc")), exported));
        }
        testSupport::resetSingletons();
        ExportProject project;
        domainGeometry3D::Model* second = project.import(exported, true);
        QVERIFY(second);
        QStringList wrong;
        int compared = 0;
        for (auto it = units.constBegin(); it != units.constEnd(); ++it) {
            const model::IProperty* found = second->getRepository()->getProperty(
                std::get<0>(it.key()), std::get<1>(it.key()), std::get<2>(it.key()));
            if (!found)
                continue;
            ++compared;
            named.removeAll(std::get<1>(it.key()));
            const QString back = found->getUnit();
            const int dimension = basic::UnitCatalog::unitDimension(it.value());
            if (back != it.value()
                && (dimension == 0 || basic::UnitCatalog::unitDimension(back) != dimension))
                wrong << QStringLiteral("%1 %2: \"%3\" instead of \"%4\"")
                             .arg(std::get<0>(it.key()), std::get<1>(it.key()), back, it.value());
        }
        QVERIFY(compared > 0);
        QVERIFY2(named.isEmpty(), qPrintable(named.join(QLatin1Char(' '))));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 30).join(QLatin1Char('\n'))));
    }

private:
    void samples()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("house") << "IfcOpenHouse_IFC4.ifc";
        QTest::newRow("sample entities") << "Sample_entities.ifc";
        QTest::newRow("composite profile") << "ISSUE_044_test_IFCCOMPOSITEPROFILEDEF.ifc";
    }
};

VELMAR_TEST(TestIfcExportReference)
#include "tst_ifcexportreference.moc"
