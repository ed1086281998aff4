#include <domainBim/document.h>
#include <persistence/documententry.h>

#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <model/repository.h>

#include <geometry/sitelimits.h>

#include <basic/identifiers.h>
#include <basic/unitcatalog.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

using domainBim::Document;
using domainBim::ImportOptions;
using geometry3D::Point;

namespace {

using Entries = std::vector<std::unique_ptr<Document>>;

const QDateTime Imported(QDate(2024, 3, 5), QTime(14, 30, 15));
const QDateTime Exported(QDate(2024, 4, 1), QTime(8, 0, 0));

// Every setting of the entry away from its default.
ImportOptions changedSettings()
{
    ImportOptions options;
    options.nameSpace = QStringLiteral("NS");
    options.namespaceForContainersOnly = true;
    options.scale = 0.001;
    options.swapAxes = true;
    options.unit = QStringLiteral("mm");
    for (bool* flag :
        {&options.importOpenings, &options.importGenericObjects, &options.groupObjects,
            &options.importHiddenLayers, &options.resolveReferences, &options.importBlockAttributes,
            &options.removeEmptyContainers, &options.replaceComposites, &options.relabel,
            &options.import2DGeometry, &options.importTextures, &options.runPostProcess,
            &options.createTypes, &options.readAllProperties, &options.ifcFixShapes,
            &options.ifcSimpleRebar, &options.ifcUseTag, &options.ifcImportAnnotations,
            &options.ifcImportAlignments, &options.ifcCCWFaces, &options.ifcSewShells,
            &options.ifcFasterBooleans, &options.ifcDisableOpeningSubtractions, &options.ifcCharCM,
            &options.mergeLines, &options.groupProperties, &options.createBackSides,
            &options.flattenHierarchy, &options.importProfiles, &options.importCrossSections,
            &options.createBuildingStructure, &options.keepPolygonData, &options.useGuid,
            &options.importAdditionalProperties})
        *flag = !*flag;
    options.ifcModelPrecision = 0.0001;
    options.offset = Point(10.5, -20.25, 3.125);
    options.setRotationAngle(12.5);
    options.rotationPoint = Point(1.5, 2.5, 0.0);
    options.axisIndex[0] = 2;
    options.axisIndex[1] = -1;
    options.axisIndex[2] = 0;
    options.mergeFacesMode = 3;
    options.mergePropertiesMode = 2;
    options.levelOfDetail = 4;
    options.transparencyColour = QColor(0x12, 0xab, 0xef);
    options.pointFile = QStringLiteral("points/scan.xyz");
    options.dataPointReduction = 7;
    options.colourShift[0] = 10;
    options.colourShift[1] = -20;
    options.colourShift[2] = 30;
    options.columnSeparator = QLatin1Char('\t');
    options.additionalPropertiesImported = Imported;
    model::FilterBookmark walls(basic::createGuid(), QStringLiteral("Walls & <doors>"), 0);
    walls.addFilter(model::Filter(QStringLiteral("IfcWall*"),
        model::PropertyTypeKey(QStringLiteral("IfcType"), model::DataTypeString)));
    walls.addFilter(model::Filter(QStringLiteral(">2.5"),
        model::PropertyTypeKey(QStringLiteral("Height"), model::DataTypeDouble)));
    options.filterBookmarks << walls
                            << model::FilterBookmark(
                                   basic::createGuid(), QStringLiteral("None"), 0);
    return options;
}

void fillMetaData(model::MetaData& metaData)
{
    metaData.setSourceModelID(QStringLiteral("source-7"));
    metaData.setImported(Imported);
    metaData.setImportedBy(QStringLiteral("anna"));
    metaData.setExportCreated(Exported);
    metaData.setExportCreatedBy(QStringLiteral("ben"));
    metaData.setExportFormatName(QStringLiteral("zrixml"));
    metaData.setExportFormatVersion(QStringLiteral("2.1"));
    metaData.setSourceApp(QStringLiteral("CadTool"));
    metaData.setSourceFormat(QStringLiteral("ifc4"));
    metaData.setSourceFileName(QStringLiteral("/data/hall <north>.ifc"));
    metaData.setExportFileName(QStringLiteral("hall.zri"));
    metaData.setProjectFileName(QStringLiteral("hall.zr2"));
}

// The transformation of a top-level container: turned a quarter about Z, scaled and moved.
geometry3D::STR turnedAndMoved()
{
    geometry3D::STR str;
    str.reset();
    const double quarterTurn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    str.rotation = vmp::aMatrix(3, 3, quarterTurn);
    str.scale = Point(2, 3, 4);
    str.translation = Point(5.25, -3, 1);
    str.center = Point(0.5, 0.5, 0);
    return str;
}

// A geometry model with two top-level containers, the first of them transformed.
struct GeometryModel
{
    GeometryModel()
        : model(QStringLiteral("hall"))
    {
        model.setName(QStringLiteral("Hall"));
        auto* first = new domainGeometry3D::GeometricContainer(
            model.getRoot(), QStringLiteral("hall-L1"), QStringLiteral("Level 1"));
        auto* second = new domainGeometry3D::GeometricContainer(
            model.getRoot(), QStringLiteral("hall-L2"), QStringLiteral("Level 2"));
        model.getRepository()->addObject(first);
        model.getRepository()->addObject(second);
        model.applyTransformation(first, turnedAndMoved());
    }

    domainGeometry3D::Model model;
};

QByteArray write(const QList<const Document*>& documents)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("documentlist"));
    for (const Document* document : documents)
        domainBim::writeDocument(writer, *document, QStringLiteral("document"));
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

QByteArray write(const Document& document)
{
    return write(QList<const Document*> {&document});
}

// Every "document" element of the input, read one after the other.
Entries readEntries(const QByteArray& bytes)
{
    Entries entries;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("document")) {
            entries.push_back(domainBim::readDocument(reader));
        }
    }
    return entries;
}

std::unique_ptr<Document> readOne(const QByteArray& bytes)
{
    Entries entries = readEntries(bytes);
    return entries.empty() ? nullptr : std::move(entries.front());
}

// The import settings that an entry of the kind stores, as the settings' own text form.
QStringList storedKeys(int kind)
{
    const QStringList laserScan
        = {QStringLiteral("sF"), QStringLiteral("unit"), QStringLiteral("dpRed"),
            QStringLiteral("colShift"), QStringLiteral("sep"), QStringLiteral("importT"),
            QStringLiteral("rot"), QStringLiteral("rotP"), QStringLiteral("swapIdx")};
    QStringList keys = {QStringLiteral("nspc")};
    if (kind == Document::KindSchedule)
        keys << QStringLiteral("useGuid");
    if (kind == Document::KindLaserScan)
        keys << laserScan;
    if (kind == Document::KindGeometry) {
        keys = changedSettings().toVariantMap().keys();
        for (const char* key : {"dpRed", "colShift", "sep", "useGuid"})
            keys.removeOne(QLatin1String(key));
    }
    return keys;
}

bool sameTransformation(const geometry3D::STR& a, const geometry3D::STR& b)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (std::fabs(a.rotation[row][column] - b.rotation[row][column]) > 1e-6)
                return false;
    return a.scale.distance(b.scale) < 1e-6 && a.translation.distance(b.translation) < 1e-6
        && a.center.distance(b.center) < 1e-6;
}

geometry3D::STR identityMovedBy(const Point& translation)
{
    geometry3D::STR str;
    str.reset();
    str.translation = translation;
    return str;
}

} // namespace

// The entries of the project's document list: every kind written and read back, the forms of
// older project files and entries damaged on disk.
class TestDocumentEntry : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    // An entry whose model could not be loaded is written with the identifier and name it was
    // read with, so that the model loads under them once its file is repaired.
    void unloadedModelKeepsItsIdentity()
    {
        Document document;
        document.kind = Document::KindGeometry;
        document.modelID = QStringLiteral("model-a");
        document.modelName = QStringLiteral("Structure");
        fillMetaData(document.getMetaData());
        const std::unique_ptr<Document> read = readOne(write(document));
        QVERIFY(read);
        QCOMPARE(read->modelID, QStringLiteral("model-a"));
        QCOMPARE(read->modelName, QStringLiteral("Structure"));
    }

    void everyKindRoundTrips_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("model");
        QTest::newRow("geometry model") << int(Document::KindGeometry) << "geometry";
        QTest::newRow("geometry, not loaded") << int(Document::KindGeometry) << "";
        QTest::newRow("information-system source") << int(Document::KindBisFile) << "";
        QTest::newRow("laser scan") << int(Document::KindLaserScan) << "geometry";
        QTest::newRow("schedule") << int(Document::KindSchedule) << "schedule";
        QTest::newRow("work scope") << int(Document::KindWorkScope) << "";
        QTest::newRow("unknown kind") << 9 << "";
    }

    void everyKindRoundTrips()
    {
        QFETCH(int, kind);
        QFETCH(QString, model);
        GeometryModel geometry;
        domainActivities::TaskModel schedule(QStringLiteral("plan"), QStringLiteral("Plan"));
        Document document;
        document.kind = kind;
        document.importOptions = changedSettings();
        if (model == QLatin1String("geometry"))
            document.model = &geometry.model;
        else if (model == QLatin1String("schedule"))
            document.model = &schedule;
        fillMetaData(document.getMetaData());

        const std::unique_ptr<Document> read = readOne(write(document));
        QVERIFY(read);

        QCOMPARE(read->getMetaData().toVariantMap(), document.getMetaData().toVariantMap());
        QCOMPARE(read->modelID, document.getModelID());
        QCOMPARE(
            read->modelName, document.model ? document.getModelName() : QStringLiteral("source-7"));
        QCOMPARE(read->kind, 0);
        QVERIFY(!read->isDefault);
        QVERIFY(!read->model);

        QVariantMap expected = ImportOptions().toVariantMap();
        const QVariantMap written = document.importOptions.toVariantMap();
        for (const QString& key : storedKeys(kind))
            expected.insert(key, written.value(key));
        QCOMPARE(read->importOptions.toVariantMap(), expected);
        QCOMPARE(read->importOptions.importAdditionalProperties, false);
        QCOMPARE(read->importOptions.additionalPropertiesImported, Imported);

        const QList<model::FilterBookmark>& filters = read->importOptions.filterBookmarks;
        QCOMPARE(filters.size(), 2);
        QCOMPARE(filters.at(0).getName(), QStringLiteral("Walls & <doors>"));
        QVERIFY(basic::isGuid(filters.at(0).getID()));
        QVERIFY(filters.at(0).getID() != document.importOptions.filterBookmarks.at(0).getID());
        QCOMPARE(filters.at(0).getFilters().size(), 2);
        QCOMPARE(filters.at(0).getFilters().at(1).getPattern(), QStringLiteral(">2.5"));
        QCOMPARE(filters.at(0).getFilters().at(1).getKey(),
            model::PropertyTypeKey(QStringLiteral("Height"), model::DataTypeDouble));
        QVERIFY(filters.at(1).getFilters().isEmpty());

        if (document.model == &geometry.model) {
            QCOMPARE(read->containerTransformations.keys(), QList<QString> {"hall-L1"});
            QVERIFY(sameTransformation(
                read->containerTransformations.value("hall-L1"), turnedAndMoved()));
        } else {
            QVERIFY(read->containerTransformations.isEmpty());
        }
    }

    void writtenFormsOfTheSettings()
    {
        Document document;
        document.kind = Document::KindGeometry;
        document.importOptions.rotationPoint = Point(1, 2, 3);
        document.importOptions.columnSeparator = QLatin1Char('\t');
        const QByteArray bytes = write(document);
        QVERIFY2(bytes.contains("rotP=\"1.000000 2.000000\""), bytes.constData());
        QVERIFY2(bytes.contains("importT=\"0.000000 0.000000 0.000000\""), bytes.constData());
        QVERIFY2(bytes.contains("sF=\"1\""), bytes.constData());
        QVERIFY2(bytes.contains("ifcModelPrec=\"1e-05\""), bytes.constData());
        QVERIFY2(bytes.contains("prjImported=\"\""), bytes.constData());
        QVERIFY(!bytes.contains("prfFileName"));
        QVERIFY(!bytes.contains("transpColor"));
        QVERIFY(!bytes.contains("pointFile"));
        QVERIFY(!bytes.contains("filterlist"));
        QVERIFY(!bytes.contains("default="));
        QCOMPARE(readOne(bytes)->importOptions.rotationPoint.z, 0.0);

        document.kind = Document::KindLaserScan;
        const std::unique_ptr<Document> scan = readOne(write(document));
        QCOMPARE(scan->importOptions.columnSeparator, QLatin1Char('\t'));
    }

    void oddCharactersKeepTheListReadable()
    {
        Document odd;
        odd.kind = Document::KindGeometry;
        odd.metaData.setSourceModelID(QStringLiteral("hall\x01north"));
        odd.importOptions.nameSpace = QStringLiteral("N\x1b");
        model::FilterBookmark bookmark(basic::createGuid(), QStringLiteral("b\x02"), 0);
        bookmark.addFilter(model::Filter(QStringLiteral("x\x03y"),
            model::PropertyTypeKey(QStringLiteral("p\x04"), model::DataTypeString)));
        odd.importOptions.filterBookmarks << bookmark;
        Document next;
        next.metaData.setSourceModelID(QStringLiteral("next"));

        const Entries entries = readEntries(write({&odd, &next}));
        QCOMPARE(int(entries.size()), 2);
        QCOMPARE(entries.at(0)->modelName, QStringLiteral("hallnorth"));
        QCOMPARE(entries.at(0)->importOptions.nameSpace, QStringLiteral("N"));
        QCOMPARE(entries.at(0)->importOptions.filterBookmarks.size(), 1);
        const model::Filter filter
            = entries.at(0)->importOptions.filterBookmarks.first().getFilters().value(0);
        QCOMPARE(filter.getPattern(), QStringLiteral("xy"));
        QCOMPARE(filter.getKey().getName(), QStringLiteral("p"));
        QCOMPARE(entries.at(1)->modelName, QStringLiteral("next"));
    }

    void legacyProjectFile()
    {
        QFile file(testSupport::dataPath(QStringLiteral("persistence/legacydocuments.pfs")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Entries entries = readEntries(file.readAll());
        QCOMPARE(int(entries.size()), 2);

        const Document& north = *entries.at(0);
        QVERIFY(north.isDefault);
        QCOMPARE(north.modelID, QString());
        QCOMPARE(north.modelName, QStringLiteral("hall-north"));
        QCOMPARE(north.cadID, QStringLiteral("cad-17"));
        QCOMPARE(north.bisID, QStringLiteral("bis-4711"));
        QCOMPARE(north.metaData.getImported(), QDateTime(QDate(2011, 5, 30), QTime(16, 45, 10)));
        QVERIFY(!north.metaData.getExportCreated().isValid());
        QCOMPARE(north.metaData.getSourceApp(), QStringLiteral("CadTool 9"));
        QCOMPARE(north.metaData.getSourceFileName(), QStringLiteral("C:/models/hall-north.ifc"));
        QCOMPARE(north.metaData.getExportFileName(), QStringLiteral("hall-north.zri"));
        QCOMPARE(north.metaData.getProjectFileName(), QStringLiteral("hall-north.zr2"));

        const ImportOptions& legacy = north.importOptions;
        QVERIFY(legacy.importAdditionalProperties);
        // Written before the scale was stored: the model keeps its size.
        QCOMPARE(legacy.scale, 1.0);
        QVERIFY(legacy.namespaceForContainersOnly);
        QVERIFY(legacy.swapAxes);
        QVERIFY(legacy.replaceComposites);
        QVERIFY(!legacy.readAllProperties);
        QVERIFY(legacy.importHiddenLayers);
        QVERIFY(legacy.importBlockAttributes);
        QVERIFY(!legacy.importOpenings);
        QVERIFY(!legacy.mergeLines);
        QCOMPARE(legacy.unit, QStringLiteral("furlong"));
        QCOMPARE(
            basic::UnitCatalog::findUnit(QStringLiteral("furlong")), QStringLiteral("furlong"));
        QCOMPARE(legacy.offset.distance(Point(1.5, 2.5, 0)), 0.0);
        QCOMPARE(legacy.rotationPoint.distance(Point(4, 0, 0)), 0.0);
        QVERIFY(std::fabs(legacy.rotationSine - 0.5) < 1e-12);
        QCOMPARE(QList<int>({legacy.axisIndex[0], legacy.axisIndex[1], legacy.axisIndex[2]}),
            QList<int>({1, 0, 2}));
        QCOMPARE(legacy.columnSeparator, QLatin1Char('\t'));
        QCOMPARE(QList<int>({legacy.colourShift[0], legacy.colourShift[1], legacy.colourShift[2]}),
            QList<int>({10, 20, 30}));
        QCOMPARE(legacy.dataPointReduction, 4);
        QCOMPARE(legacy.filterBookmarks.size(), 1);
        QCOMPARE(legacy.filterBookmarks.first().getFilters().size(), 2);
        QCOMPARE(
            legacy.filterBookmarks.first().getFilters().at(1).getPattern(), QStringLiteral(">2.5"));
        geometry3D::STR turned = turnedAndMoved();
        turned.scale = Point(2, 2, 2);
        turned.translation = Point(1, 2, 3);
        turned.center = Point();
        QVERIFY(sameTransformation(north.containerTransformations.value("hall-north-L1"), turned));
        // Eight numbers are no rotation: the container is only moved.
        QVERIFY(sameTransformation(north.containerTransformations.value("hall-north-L2"),
            identityMovedBy(Point(5, 0, 0))));

        const Document& south = *entries.at(1);
        QVERIFY(!south.isDefault);
        QCOMPARE(south.modelName, QStringLiteral("Hall South"));
        QCOMPARE(south.metaData.getProjectFileName(), QString());
        QCOMPARE(south.importOptions.additionalPropertiesImported,
            QDateTime(QDate(2011, 5, 31), QTime(8, 0, 0)));
        QCOMPARE(south.importOptions.scale, 0.001);
        QVERIFY(!south.importOptions.replaceComposites);
        QVERIFY(south.importOptions.readAllProperties);
        QCOMPARE(south.importOptions.offset.distance(Point(1, 2, 3)), 0.0);
        QCOMPARE(south.importOptions.rotationPoint.distance(Point(7, 8, 0)), 0.0);
        QCOMPARE(QList<int>({south.importOptions.axisIndex[0], south.importOptions.axisIndex[1],
                     south.importOptions.axisIndex[2]}),
            QList<int>({2, 0, 1}));
        QCOMPARE(south.containerTransformations.size(), 1);
        QVERIFY(sameTransformation(south.containerTransformations.value("hall-south-L1"),
            identityMovedBy(Point(9, 9, 9))));
    }

    void damagedSettings_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("scale missing") << ""
                                       << "sF"
                                       << "1";
        QTest::newRow("scale no number") << "sF=\"abc\""
                                         << "sF"
                                         << "1";
        QTest::newRow("scale infinite") << "sF=\"inf\""
                                        << "sF"
                                        << "1";
        QTest::newRow("rotation no number") << "rot=\"ten\""
                                            << "rot"
                                            << "0.000000";
        QTest::newRow("translation part no number") << "importT=\"1 x 3\""
                                                    << "importT"
                                                    << "1.000000 0.000000 3.000000";
        QTest::newRow("translation with double blank") << "importT=\"1  3\""
                                                       << "importT"
                                                       << "1.000000 0.000000 3.000000";
        QTest::newRow("axis index out of range") << "swapIdx=\"0 7 1\""
                                                 << "swapIdx"
                                                 << "0 1 2";
        QTest::newRow("axis index negated") << "swapIdx=\"-1 1 2\""
                                            << "swapIdx"
                                            << "-1 1 2";
        QTest::newRow("axis index alone") << "swapIdx=\"2\""
                                          << "swapIdx"
                                          << "0 1 2";
        QTest::newRow("precision no number") << "ifcModelPrec=\"bad\""
                                             << "ifcModelPrec"
                                             << "1e-05";
        QTest::newRow("merge mode no number") << "mrgFaces=\"bad\""
                                              << "mrgFaces"
                                              << "0";
        QTest::newRow("detail level empty") << "lod=\"\""
                                            << "lod"
                                            << "-1";
        QTest::newRow("point reduction zero") << "dpRed=\"0\""
                                              << "dpRed"
                                              << "1";
        QTest::newRow("colour shift short") << "colShift=\"1 2\""
                                            << "colShift"
                                            << "0 0 0";
        QTest::newRow("separator empty") << "sep=\"\""
                                         << "sep"
                                         << ",";
        QTest::newRow("separator text") << "sep=\";;\""
                                        << "sep"
                                        << ";";
        QTest::newRow("flag other text") << "ro=\"yes\""
                                         << "ro"
                                         << "0";
        QTest::newRow("flag empty") << "grp=\"\""
                                    << "grp"
                                    << "1";
        QTest::newRow("colour no name") << "transpColor=\"#12\""
                                        << "transpColor"
                                        << "";
    }

    // Each damaged value reads as said, and the entries before and after lose nothing.
    void damagedSettings()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        Document good;
        good.kind = Document::KindGeometry;
        good.importOptions = changedSettings();
        good.metaData.setSourceModelID(QStringLiteral("good"));
        QByteArray goodEntry = write(good);
        goodEntry = goodEntry.mid(goodEntry.indexOf("<document "));
        goodEntry.truncate(goodEntry.lastIndexOf("</documentlist>"));
        const QByteArray bytes = "<documentlist>" + goodEntry + "<document expProjectID=\"bad\">"
            + "<importMetaData nspc=\"x\" " + attributes.toUtf8() + "/></document>" + goodEntry
            + "</documentlist>";

        const Entries entries = readEntries(bytes);
        QCOMPARE(int(entries.size()), 3);
        const QVariantMap read = entries.at(1)->importOptions.toVariantMap();
        QCOMPARE(read.value(key).toString(), expected);
        for (const int i : {0, 2}) {
            QCOMPARE(entries.at(i)->modelName, QStringLiteral("good"));
            QCOMPARE(entries.at(i)->importOptions.toVariantMap().value("sep"), QVariant(","));
            QCOMPARE(entries.at(i)->importOptions.filterBookmarks.size(), 2);
            QCOMPARE(entries.at(i)->importOptions.toVariantMap().value("importT"),
                good.importOptions.toVariantMap().value("importT"));
        }
    }

    void damagedTransformations_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<double>("scaleX");
        QTest::addColumn<bool>("rotated");
        QTest::newRow("whole") << "sx=\"2\" rm=\"0 1 0 -1 0 0 0 0 1\"" << 2.0 << true;
        QTest::newRow("scale missing") << "rm=\"0 1 0 -1 0 0 0 0 1\"" << 1.0 << true;
        QTest::newRow("scale no number") << "sx=\"two\"" << 1.0 << false;
        QTest::newRow("ten rotation numbers")
            << "sx=\"2\" rm=\"0 1 0 -1 0 0 0 0 1 0\"" << 2.0 << false;
        QTest::newRow("rotation missing") << "sx=\"2\"" << 2.0 << false;
    }

    void damagedTransformations()
    {
        QFETCH(QString, element);
        QFETCH(double, scaleX);
        QFETCH(bool, rotated);
        const QByteArray bytes = "<document><importMetaData><str cID=\"c\" ty=\"x\" "
            + element.toUtf8() + "/></importMetaData></document>";
        const std::unique_ptr<Document> read = readOne(bytes);
        const geometry3D::STR str = read->containerTransformations.value(QStringLiteral("c"));
        QCOMPARE(str.scale.x, scaleX);
        QCOMPARE(str.scale.y, 1.0);
        QCOMPARE(str.translation.y, 0.0);
        QCOMPARE(str.rotation[0][1], rotated ? 1.0 : 0.0);
        QCOMPARE(str.rotation[0][0], rotated ? 0.0 : 1.0);
    }

    // A transformation is applied to a model after the project took it in, so a part of it
    // that would move the model beyond any site is not taken from the file.
    void transformationsBeyondAnySiteAreNotTaken_data()
    {
        QTest::addColumn<QString>("element");
        QTest::newRow("translation") << "tx=\"1e300\"";
        QTest::newRow("translation past the site") << "tz=\"-2e10\"";
        QTest::newRow("scale") << "sy=\"1e300\"";
        QTest::newRow("centre") << "rpx=\"1e300\"";
    }

    void transformationsBeyondAnySiteAreNotTaken()
    {
        QFETCH(QString, element);
        const QByteArray bytes = "<document><importMetaData><str cID=\"c\" ty=\"x\" "
            + element.toUtf8() + "/></importMetaData></document>";
        const std::unique_ptr<Document> read = readOne(bytes);
        const geometry3D::STR str = read->containerTransformations.value(QStringLiteral("c"));
        QVERIFY(geometry3D::withinSite(str.translation));
        QVERIFY(geometry3D::withinSite(str.scale));
        QVERIFY(geometry3D::withinSite(str.center));
    }

    void entryWithoutSettings()
    {
        const std::unique_ptr<Document> read = readOne("<document default=\" TRUE \"/>");
        QVERIFY(read->isDefault);
        QCOMPARE(read->importOptions.toVariantMap(), ImportOptions().toVariantMap());
        QVERIFY(read->importOptions.importAdditionalProperties);
        QVERIFY(!read->metaData.getImported().isValid());
    }

    void unknownElementsAreSkipped()
    {
        const QByteArray bytes
            = "<documentlist><document expProjectID=\"a\">"
              "<document expProjectID=\"inner\"/><extra><expFileName>deep</expFileName></extra>"
              "<importMetaData nspc=\"N\"><other><fb name=\"deep\"><filter pName=\"p\" "
              "pDatatype=\"xs:int\" pattern=\"1\"/></fb></other></importMetaData>"
              "</document><document expProjectID=\"b\"/></documentlist>";
        QXmlStreamReader reader(bytes);
        reader.readNextStartElement();
        reader.readNextStartElement();
        const std::unique_ptr<Document> first = domainBim::readDocument(reader);
        QVERIFY(reader.isEndElement());
        QCOMPARE(first->modelName, QStringLiteral("a"));
        QCOMPARE(first->metaData.getExportFileName(), QStringLiteral("deep"));
        QCOMPARE(first->importOptions.filterBookmarks.size(), 1);
        QCOMPARE(first->importOptions.filterBookmarks.first().getFilters().first().getKey(),
            model::PropertyTypeKey(QStringLiteral("p"), model::DataTypeInt));
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(domainBim::readDocument(reader)->modelName, QStringLiteral("b"));
    }

    void inputEndsInsideTheEntry_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("bookmarks");
        QTest::newRow("inside a bookmark")
            << QByteArray("<document expProjectID=\"a\"><expFileName>f.zri</expFileName>"
                          "<importMetaData nspc=\"N\" sF=\"2\"><fb name=\"one\"></fb>"
                          "<fb name=\"cut\"><filter pName=\"p\"")
            << 1;
        QTest::newRow("not well-formed")
            << QByteArray("<document expProjectID=\"a\"><expFileName>f.zri</expFileName>"
                          "<importMetaData nspc=\"N\" sF=\"2\"><fb name=\"one\"></fb></wrong>")
            << 1;
        QTest::newRow("inside a text")
            << QByteArray("<document expProjectID=\"a\"><expFileName>f.zri</expFileName>"
                          "<importMetaData nspc=\"N\" sF=\"2\"/><prfFileName>cut")
            << 0;
    }

    void inputEndsInsideTheEntry()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, bookmarks);
        QXmlStreamReader reader(bytes);
        reader.readNextStartElement();
        const std::unique_ptr<Document> read = domainBim::readDocument(reader);
        QVERIFY(reader.atEnd());
        QCOMPARE(read->modelName, QStringLiteral("a"));
        QCOMPARE(read->metaData.getExportFileName(), QStringLiteral("f.zri"));
        QCOMPARE(read->importOptions.nameSpace, QStringLiteral("N"));
        QCOMPARE(read->importOptions.scale, 2.0);
        QCOMPARE(read->importOptions.filterBookmarks.size(), bookmarks);
    }

    void readerNotOnAnEntryReadsNothing()
    {
        QXmlStreamReader reader(QByteArray("<document expProjectID=\"a\"/>"));
        const std::unique_ptr<Document> read = domainBim::readDocument(reader);
        QVERIFY(read->modelName.isEmpty());
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name().toString(), QStringLiteral("document"));
    }
};

VELMAR_TEST(TestDocumentEntry)
#include "tst_documententry.moc"
