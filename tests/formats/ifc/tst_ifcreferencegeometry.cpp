#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>
#include <datamodelIFC/ifcparsewrapper.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>
#include <ifcparse/entity.h>
#include <ifcparse/ifc4x1types.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using domainGeometry3D::Surface;

namespace {

// xmin, ymin, zmin, xmax, ymax, zmax in metres.
using Box = std::array<double, 6>;

const double tolerance = 0.01;
// Areas and volumes agree within a percent.
const double relativeTolerance = 0.01;

QString referencePath(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/ifc/reference/") + name);
}

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

Box boxOf(const QJsonArray& values)
{
    Box box {};
    for (int i = 0; i < 6; ++i)
        box[static_cast<size_t>(i)] = values.at(i).toDouble();
    return box;
}

QString text(const Box& box)
{
    QStringList parts;
    for (const double v : box)
        parts << QString::number(v, 'f', 4);
    return parts.join(QLatin1Char(' '));
}

// The box of the node's own triangles: a surface's, or those of the parts below a container;
// the openings a surface keeps are no part of it.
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

// The area and the signed volume of the node's own triangles, gathered as extend() does.
void measure(const model::IContainerObject* node, double& area, double& volume)
{
    if (const auto* surface = dynamic_cast<const Surface*>(node)) {
        for (const Surface::Triangle& triangle : surface->getTriangles()) {
            const geometry3D::Point& a = *surface->getVertex(int(triangle.a));
            const geometry3D::Point& b = *surface->getVertex(int(triangle.b));
            const geometry3D::Point& c = *surface->getVertex(int(triangle.c));
            area += (b - a).cross(c - a).length() / 2.0;
            volume += a.dot(b.cross(c)) / 6.0;
        }
        return;
    }
    if (const auto* container = dynamic_cast<const model::IContainer*>(node)) {
        for (const model::IContainerObject* child : container->getChildren()) {
            const auto* part = dynamic_cast<const Surface*>(child);
            if (!part || !part->isOpening())
                measure(child, area, volume);
        }
    }
}

// The reference of a file: web-ifc's boxes, areas and volumes by instance number, then the
// hand-computed ones, which take the place of web-ifc's where both give one.
struct Reference
{
    QMap<unsigned int, Box> boxes;
    QMap<unsigned int, QString> types;
    QMap<unsigned int, double> areas;
    QMap<unsigned int, double> volumes;
};

Reference referenceOf(const QString& file)
{
    Reference reference;
    const QString base = file.left(file.lastIndexOf(QLatin1Char('.')));
    const QJsonArray products = readJson(referencePath(base + QStringLiteral(".boxes.json")))
                                    .value(QStringLiteral("products"))
                                    .toArray();
    for (const QJsonValue& value : products) {
        const QJsonObject product = value.toObject();
        const auto id = static_cast<unsigned int>(product.value(QStringLiteral("id")).toInt());
        reference.boxes.insert(id, boxOf(product.value(QStringLiteral("box")).toArray()));
        reference.types.insert(id, product.value(QStringLiteral("type")).toString());
        reference.areas.insert(id, product.value(QStringLiteral("area")).toDouble());
        reference.volumes.insert(id, product.value(QStringLiteral("volume")).toDouble());
    }
    const QJsonArray hand
        = readJson(referencePath(QStringLiteral("hand-measures.json"))).value(file).toArray();
    for (const QJsonValue& value : hand) {
        const QJsonObject product = value.toObject();
        const auto id = static_cast<unsigned int>(product.value(QStringLiteral("id")).toInt());
        reference.types.insert(id, product.value(QStringLiteral("type")).toString());
        if (product.contains(QStringLiteral("box")))
            reference.boxes.insert(id, boxOf(product.value(QStringLiteral("box")).toArray()));
        if (product.contains(QStringLiteral("area"))) {
            reference.areas.insert(id, product.value(QStringLiteral("area")).toDouble());
            reference.volumes.insert(id, product.value(QStringLiteral("volume")).toDouble());
        }
    }
    return reference;
}

// The sample files and the fixtures, with the folder each lies in.
void referenceFiles()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::newRow("house") << "IfcOpenHouse_IFC4.ifc"
                           << "formats/ifc/";
    QTest::newRow("sample entities") << "Sample_entities.ifc"
                                     << "formats/ifc/";
    QTest::newRow("composite profile") << "ISSUE_044_test_IFCCOMPOSITEPROFILEDEF.ifc"
                                       << "formats/ifc/";
    QTest::newRow("items in metres") << "items_m.ifc"
                                     << "formats/ifc/reference/";
    QTest::newRow("items in millimetres") << "items_mm.ifc"
                                          << "formats/ifc/reference/";
    QTest::newRow("items in feet") << "items_ft.ifc"
                                   << "formats/ifc/reference/";
}

// One import of a file, whose model it owns.
struct ImportedFile
{
    explicit ImportedFile(const QString& path)
    {
        factory.options.readAllProperties = false;
        // Ports and virtual elements have no body: held as generic objects, nothing is left out.
        factory.options.importGenericObjects = true;
        importer.importFile(result, &factory, path, &progress);
    }
    ~ImportedFile() { delete factory.model; }
    ImportedFile(const ImportedFile&) = delete;
    ImportedFile& operator=(const ImportedFile&) = delete;

    // The object made for the instance of that number.
    const model::IContainerObject* object(unsigned int id) const
    {
        if (!factory.model)
            return nullptr;
        return dynamic_cast<const model::IContainerObject*>(
            factory.model->getRepository()->getObject(importer.importedEntities.value(id)));
    }

    testSupport::ScopedPrompts prompts;
    testSupport::RecordingProgress progress;
    Factory factory;
    DataIFC importer;
    basic::ErrorCode result;
};

} // namespace

// Every product of real and generated files against the boxes, areas and volumes an independent
// reader gives.
class TestIfcReferenceGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Every product with a reference box has its own triangles within a centimetre of it, in
    // world coordinates and metres, whatever the file's length unit; no product has triangles
    // without a reference box.
    void productBoxes_data() { referenceFiles(); }
    void productBoxes()
    {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        const Reference reference = referenceOf(file);
        QVERIFY(!reference.boxes.isEmpty());

        const ImportedFile imported(testSupport::dataPath(folder + file));
        QCOMPARE(imported.result.code, 1);
        const domainGeometry3D::Model* model = imported.factory.model;
        QVERIFY(model);
        const DataIFC& importer = imported.importer;

        datamodelIFC::IfcParseWrapper entities;
        QCOMPARE(entities.parse(testSupport::dataPath(folder + file), nullptr).code, 1);
        QStringList wrong;
        for (auto it = reference.boxes.constBegin(); it != reference.boxes.constEnd(); ++it) {
            const QString label
                = QStringLiteral("#%1 %2").arg(it.key()).arg(reference.types.value(it.key()));
            const model::IContainerObject* object = imported.object(it.key());
            Box box;
            box.fill(std::numeric_limits<double>::max());
            std::fill(box.begin() + 3, box.end(), std::numeric_limits<double>::lowest());
            int points = 0;
            if (object)
                extend(object, box, points);
            if (points == 0) {
                // Products of types the IFC4X1 schema lacks (IFC2X3's
                // IfcElectricDistributionPoint) are measured once the import makes them.
                const IfcParse::IfcEntity* entity = entities.getEntity(it.key());
                if (entity && entity->type() < 0)
                    qInfo("%s: a type unknown to the schema, not imported", qPrintable(label));
                else
                    wrong << label + QStringLiteral(": no triangles");
                continue;
            }
            for (size_t c = 0; c < 6; ++c) {
                if (std::abs(box[c] - it.value()[c]) > tolerance) {
                    wrong << QStringLiteral("%1: %2 instead of %3")
                                 .arg(label, text(box), text(it.value()));
                    break;
                }
            }
        }
        // A product the references do not know must have no triangles of its own.
        for (auto it = importer.importedEntities.constBegin();
             it != importer.importedEntities.constEnd(); ++it) {
            const IfcParse::IfcEntity* entity = entities.getEntity(it.key());
            if (!entity || !entity->is(Ifc4x1::Type::IfcProduct)
                || reference.boxes.contains(it.key()))
                continue;
            const auto* object
                = dynamic_cast<const Surface*>(model->getRepository()->getObject(it.value()));
            if (object && object->getTriangleCount() > 0)
                wrong << QStringLiteral("#%1 %2: triangles without a reference box")
                             .arg(it.key())
                             .arg(QString::fromStdString(entity->typeName()));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Every product with a reference mesh has its area and signed volume within a percent of
    // web-ifc's; those of curved products, whose tessellations differ by more, within a percent
    // of the exact ones computed by hand. A hole filled or a face doubled keeps the box.
    void productAreasAndVolumes_data() { referenceFiles(); }
    void productAreasAndVolumes()
    {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        const Reference reference = referenceOf(file);
        QVERIFY(!reference.areas.isEmpty());
        const ImportedFile imported(testSupport::dataPath(folder + file));
        QCOMPARE(imported.result.code, 1);
        QStringList wrong;
        for (auto it = reference.areas.constBegin(); it != reference.areas.constEnd(); ++it) {
            const auto* object = imported.object(it.key());
            double area = 0.0;
            double volume = 0.0;
            if (object)
                measure(object, area, volume);
            const double referenceVolume = reference.volumes.value(it.key());
            // The reference rounds areas to 1e-6 m2 and volumes to 1e-9 m3.
            if (std::abs(area - it.value()) > relativeTolerance * it.value() + 1e-6
                || std::abs(volume - referenceVolume)
                    > relativeTolerance * std::abs(referenceVolume) + 1e-9) {
                wrong << QStringLiteral("#%1 %2: area %3 m2, volume %4 m3 instead of %5 m2, %6 m3")
                             .arg(it.key())
                             .arg(reference.types.value(it.key()))
                             .arg(area, 0, 'g', 7)
                             .arg(volume, 0, 'g', 7)
                             .arg(it.value(), 0, 'g', 7)
                             .arg(referenceVolume, 0, 'g', 7);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }
};

VELMAR_TEST(TestIfcReferenceGeometry)
#include "tst_ifcreferencegeometry.moc"
