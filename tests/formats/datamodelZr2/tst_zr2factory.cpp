/*
 * Drives the zr2 import factory directly and through whole write and read round trips, then checks
 * the resulting object tree, materials, properties or raw bytes. Factory tests create objects step
 * by step and hand the result over with takeModel, after which the same factory can start another
 * model. Writer tests send a one-surface model through Zr2Writer with chosen options and compare
 * the bytes, or import them again into a fresh factory. Singletons are reset before every test and
 * data row, so no case depends on what an earlier one registered.
 */
#include "zr2testmodel.h"

#include <datamodelZr2/datazr2.h>
#include <datamodelZr2/factory.h>
#include <datamodelZr2/zr2file.h>
#include <datamodelZr2/zr2writer.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <modelTestSupport/registeredtree.h>
#include <modelTestSupport/typeprovider.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QtTest>

#include <memory>

using datamodelZr2::Factory;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;
using zr2TestSupport::takeModel;

namespace {

// The stream of the model written with the options.
QByteArray writeStream(Model* model, const datamodelZr2::ExportOptions& options,
    basic::IProgress* progress = nullptr, basic::ErrorCode* result = nullptr)
{
    // QBuffer writes straight into this array and QDataStream adds no buffer of its own, so the
    // bytes are complete on return although the device is never closed.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    datamodelZr2::Zr2Writer writer(nullptr);
    // A constant export time, so this value does not change from run to run.
    writer.setExportTime(QDateTime(QDate(2026, 12, 1), QTime(8, 30, 15)));
    writer.exportOptions = options;
    writer.writeModel(model, stream, progress);
    // Read after writeModel has returned, because the outcome of the write, including a cancelled
    // one, is kept in the writer.
    if (result)
        *result = writer.result();
    return bytes;
}

// Builds the byte pattern that the tests look for in a written stream. QDataStream writes each
// value as four bytes, high byte first, so {7} gives 00 00 00 07 and a list of six values gives 24
// bytes.
QByteArray int32s(std::initializer_list<qint32> values)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (const qint32 value : values)
        stream << value;
    return bytes;
}

// The property database as the writer sees it: rank 5, one value for every object.
class DatabaseProvider : public modelTestSupport::TypeProvider
{
public:
    // The key handed to the base class and the stored property must agree in name and data type,
    // and getProperty tests for the same pair.
    DatabaseProvider()
        : TypeProvider({model::PropertyTypeKey("Height", model::DataTypeDouble)})
        , m_value(model::PropertyType::createTypedProperty(
              "Height", model::DataTypeDouble, 1, QString(), true, 7.0))
    {
    }
    int getProviderRank() const override { return RankDatabase; }
    model::IProperty* getProperty(
        model::IContainerObject*, const QString& name, int dataType, bool inherited, bool*) override
    {
        // The object argument is ignored, so a surface and a container get the same 7.0. Inherited
        // requests and other names or types get null. The returned pointer stays owned by m_value,
        // so the provider has to outlive whoever uses it.
        return !inherited && name == "Height" && dataType == model::DataTypeDouble ? m_value.get()
                                                                                   : nullptr;
    }

private:
    std::unique_ptr<model::IProperty> m_value;
};

} // namespace

// The factory of the zr2 import, and the writer's options as the factory sees their files.
class TestZr2Factory : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and each data row; cleanupTestCase runs once,
    // after the last test.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // A surface or lines object without a parent is refused with a debug message and a null
    // result, while a container without a parent is placed under the root.
    void elementsNeedAParent()
    {
        Factory factory;
        // The expectation has to be set before the call that logs. QtTest also fails the test if
        // the message never arrives, so this checks the logging as well.
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("<.*Factory::createObject3D.*> NO PARENT, OBJECT ID = s !"));
        QVERIFY(!factory.createObject3D(nullptr, "s", "S", false));
        QTest::ignoreMessage(
            QtDebugMsg, QRegularExpression("<.*Factory::createObjectLines.*> NO PARENT.*= l !"));
        QVERIFY(!factory.createObjectLines(nullptr, "l", "L"));
        const auto model = takeModel(factory);
        QVERIFY(model);
        // The refused objects must not be left in the repository under their identifiers either.
        QVERIFY(!model->getRepository()->getObject("s"));
        QVERIFY(!model->getRepository()->getObject("l"));
        // Containers and proxies go to the root container.
        factory.model = model.get();
        GeometricContainer* container = factory.createContainer(nullptr, "c", "C", false, {});
        QCOMPARE(container->getParent(), static_cast<model::IContainer*>(model->getRoot()));
        // The factory was only lent the model. It is declared first and so destroyed last;
        // clearing the pointer keeps it from referring to a model that is already gone.
        factory.model = nullptr;
    }

    void repeatedIdentifiersKeepEveryObjectRegistered_data()
    {
        // Each step: the kind, identifier and name of an object and the name of its parent
        // ("-" for the root container).
        QTest::addColumn<QStringList>("steps");
        // One "identifier name" line per object expected in the finished tree, a parent before its
        // children.
        QTest::addColumn<QStringList>("objects");
        // Identifier box is taken by A, so B is registered as box:2. Point q still lands in B,
        // because steps refer to parents by name.
        QTest::newRow("two containers")
            << QStringList {"container box A -", "point p P A", "container box B -", "point q Q B"}
            << QStringList {"box A", "p P", "box:2 B", "q Q"};
        QTest::newRow("element after a container with a child")
            << QStringList {"container x A -", "point p P A", "container c C -", "point x B C"}
            << QStringList {"x A", "p P", "c C", "x:2 B"};
        QTest::newRow("container after an element")
            << QStringList {"container c C -", "point x A C", "container x B -", "point p P B"}
            << QStringList {"c C", "x A", "x:2 B", "p P"};
        QTest::newRow("proxy after an element") << QStringList {"container c C -", "point x A C",
            "proxy x B -"} << QStringList {"c C", "x A", "x:2 B"};
        QTest::newRow("two elements") << QStringList {"container c C -", "point x A C",
            "point x B C"} << QStringList {"c C", "x A", "x:2 B"};
        // A composite takes the place of the element of its identifier.
        QTest::newRow("composite after an element") << QStringList {"container c C -",
            "point x A C", "composite x B C"} << QStringList {"c C", "x B"};
    }

    // Replays the steps on one factory and compares the whole described tree at once, so a lost
    // object, a wrong suffix and a wrong position all show up.
    void repeatedIdentifiersKeepEveryObjectRegistered()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, objects);
        Factory factory;
        factory.initModel();
        QHash<QString, model::IContainer*> parents;
        for (const QString& step : qAsConst(steps)) {
            const QStringList parts = step.split(QLatin1Char(' '));
            // Four parts are needed before at(3) is read. The split is at single spaces, so no
            // identifier or name in a row may contain one.
            QCOMPARE(parts.size(), 4);
            // The name "-" is never inserted, so the lookup gives null and the factory uses the
            // root container. A misspelt parent name would end up there too.
            model::IContainer* parent = parents.value(parts.at(3));
            const QString& kind = parts.at(0);
            if (kind == QLatin1String("point")) {
                QVERIFY(factory.createObjectPoint(parent, parts.at(1), parts.at(2)));
                continue;
            }
            // The two calls return different types, so the proxy is cast to the common base to let
            // the conditional expression compile.
            model::IContainer* made = kind == QLatin1String("proxy")
                ? static_cast<model::IContainer*>(
                    factory.createProxy(parent, parts.at(1), parts.at(2), QString()))
                : factory.createContainer(parent, parts.at(1), parts.at(2),
                    kind == QLatin1String("composite"), QString());
            // Keyed by name, since identifiers repeat on purpose; names within a row must
            // therefore differ. Points are not entered, as nothing is placed below them.
            parents.insert(parts.at(2), made);
        }
        const auto model = takeModel(factory);
        QStringList described;
        modelTestSupport::describeRegisteredTree(
            model->getRoot(), *model->getRepository(), described);
        QCOMPARE(described, objects);
    }

    // An element without a material gets its kind's default, made once for the model: a kind
    // met again finds it, also after the model let it go, and the next model makes its own.
    void defaultMaterialsFollowTheElementsKind()
    {
        Factory factory;
        // No initModel call comes first: creating a container is enough for the factory to have a
        // model, and the same holds for the second model below.
        GeometricContainer* c = factory.createContainer(nullptr, "c", "C", false, {});
        Surface* s1 = factory.createObject3D(c, "s1", "S1", false);
        auto* l1 = factory.createObjectLines(c, "l1", "L1");
        Surface* s2 = factory.createObject3D(c, "s2", "S2", false);
        auto* l2 = factory.createObjectLines(c, "l2", "L2");
        auto* l3 = factory.createObjectLines(c, "l3", "L3");
        // l3 is left out here on purpose. It gets its material only after the lines default has
        // been removed from the model.
        for (model::IObject* element : std::initializer_list<model::IObject*> {s1, l1, s2, l2})
            factory.setMaterial(element, nullptr);
        domainGeometry3D::Material* surfaces = s1->getMaterial();
        domainGeometry3D::Material* lines = l1->getMaterial();
        QVERIFY(surfaces && lines);
        QCOMPARE(surfaces->getID(), QStringLiteral("default-mat"));
        QCOMPARE(lines->getID(), QStringLiteral("default-mat-lines"));
        QCOMPARE(s2->getMaterial(), surfaces);
        QCOMPARE(l2->getMaterial(), lines);
        // Only the model drops the material. The next setMaterial for a lines object must bring
        // back the same instance instead of making a second one.
        factory.model->removeMaterial(lines);
        factory.setMaterial(l3, nullptr);
        QCOMPARE(l3->getMaterial(), lines);
        QVERIFY(factory.model->hasMaterial(lines));
        Surface* s4 = factory.createObject3D(c, "s4", "S4", false);
        factory.setMaterial(s4, nullptr);
        QCOMPARE(s4->getMaterial(), surfaces);
        const auto first = takeModel(factory);
        // One default for surfaces and one for lines: the material that was removed and put back
        // is not counted twice.
        QCOMPARE(first->getMaterials().size(), 2);

        GeometricContainer* next = factory.createContainer(nullptr, "c", "C", false, {});
        Surface* s3 = factory.createObject3D(next, "s3", "S3", false);
        factory.setMaterial(s3, nullptr);
        const auto second = takeModel(factory);
        QVERIFY(s3->getMaterial());
        // The first model is still in scope here, so a different pointer means a material of the
        // second model's own and not a reused address.
        QVERIFY(s3->getMaterial() != surfaces);
        QCOMPARE(second->getMaterials(), QList<domainGeometry3D::Material*> {s3->getMaterial()});
    }

    void updateGeometryKeepsASurfaceWithoutTriangles()
    {
        Factory factory;
        GeometricContainer* container = factory.createContainer(nullptr, "c", "C", false, {});
        Surface* surface = factory.createObject3D(container, "s", "S", false);
        // The surface has no geometry at all when it is updated; it must stay registered and keep
        // its parent.
        factory.updateGeometry(surface);
        const auto model = takeModel(factory);
        QCOMPARE(model->getRepository()->getObject("s"), surface);
        QCOMPARE(surface->getParent(), static_cast<model::IContainer*>(container));
    }

    void finishingLogsAndRemovesEmptyContainers_data()
    {
        QTest::addColumn<bool>("removeEmpty");
        QTest::addColumn<QStringList>("lines");
        // The test builds the same tree for both rows. Removal runs before the geometry pass, so
        // taking out one container lowers the logged count from 4 to 3.
        QTest::newRow("kept") << false << QStringList {"Updating Geometry (4 Objects)..."};
        QTest::newRow("removed") << true
                                 << QStringList {"Removing empty Containers ...",
                                        "1 empty Container removed.",
                                        "Updating Geometry (3 Objects)..."};
    }

    void finishingLogsAndRemovesEmptyContainers()
    {
        QFETCH(bool, removeEmpty);
        QFETCH(QStringList, lines);
        Factory factory;
        factory.options.removeEmptyContainers = removeEmpty;
        datamodelZr2::DataZr2 driver(nullptr);
        testSupport::RecordingProgress progress;
        driver.setProgress(&progress);
        // The factory reports through the driver, so the progress has to be set on the driver
        // before finishModel runs.
        factory.setObjectProvider(&driver);
        GeometricContainer* full = factory.createContainer(nullptr, "full", "Full", false, {});
        factory.createObject3D(full, "s", "S", false);
        // Nested inside a container that also holds a surface, so only this one counts as empty
        // and exactly one removal is logged.
        factory.createContainer(full, "empty", "Empty", false, {});
        factory.finishModel();
        const auto model = takeModel(factory);
        QCOMPARE(progress.messages, lines);
        QCOMPARE(progress.fractions.last(), 1.0);
        QCOMPARE(bool(model->getRepository()->getObject("empty")), !removeEmpty);
        // Called while progress still exists: it is declared after the driver and therefore
        // destroyed before it.
        driver.popProgress();
    }

    // With keptContainersOnly set and nothing else, the file holds no objects, yet it still
    // imports with result 1 and gives a model with an empty root.
    void keptContainersOnlyWithoutVisibleOnlyWritesNoContainer()
    {
        const auto original = zr2TestSupport::oneSurfaceModel();
        datamodelZr2::ExportOptions options;
        options.keptContainersOnly = true;
        const QByteArray bytes = writeStream(original.get(), options);
        // No top-level record, and no data record for objects the file does not hold.
        QVERIFY(bytes.contains(int32s({4, 0, 5, 0, 6, 601})));
        Factory factory;
        QCOMPARE(zr2TestSupport::importBytes(bytes, factory), 1);
        const auto model = takeModel(factory);
        QCOMPARE(model->getRoot()->childCount(), 0);
    }

    void collectedValuesComeFromTheLowestRank_data()
    {
        QTest::addColumn<bool>("excluded");
        QTest::newRow("by rank") << false;
        QTest::newRow("excluded by bookmark") << true;
    }

    // Saves to a real file with two property providers, reads it back and looks for the Height
    // value. Without a bookmark the database's 7.0 must arrive; with one, the type must be
    // missing.
    void collectedValuesComeFromTheLowestRank()
    {
        QFETCH(bool, excluded);
        const auto original = zr2TestSupport::oneSurfaceModel();
        DatabaseProvider database;
        const testSupport::TempFolder folder;
        const QString path = folder.filePath("collected.zr2");
        datamodelZr2::Zr2Writer writer(nullptr);
        // The model is listed before the database, but the value expected after the import is the
        // one from the database.
        writer.exportOptions.propertyProviders = {original.get(), &database};
        if (excluded) {
            writer.exportOptions.propertyTypeBookmark = "Hidden types";
            // The lookup turns a bookmark name into a set of type keys, and types in that set are
            // left out of the file. The key is built with makeKeyString from the same name and
            // data type that the provider answers to.
            writer.setBookmarkLookup([](const QString& name) {
                return name == "Hidden types"
                    ? QSet<QString> {model::PropertyTypeKey::makeKeyString(
                        "Height", model::DataTypeDouble)}
                    : QSet<QString>();
            });
        }
        QCOMPARE(
            datamodelZr2::Zr2File::saveModel(writer, original.get(), path, 0, nullptr).code, 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        Factory factory;
        QCOMPARE(zr2TestSupport::importBytes(file.readAll(), factory), 1);
        const auto model = takeModel(factory);
        const model::IProperty* height
            = model->getRepository()->getProperty("s1", "Height", model::DataTypeDouble);
        // Nothing is left to compare in this row, and the checks below would read through a null
        // pointer.
        if (excluded) {
            QVERIFY(!height);
            return;
        }
        QVERIFY(height);
        QCOMPARE(height->getValue().toDouble(), 7.0);
        // The database answers for the container too.
        QVERIFY(model->getRepository()->getProperty("c1", "Height", model::DataTypeDouble));
    }

    void propertySectionWithoutProviders()
    {
        const auto original = zr2TestSupport::oneSurfaceModel();
        const QByteArray bytes = writeStream(original.get(), datamodelZr2::ExportOptions());
        // With default options no provider is set, and the stream must end in exactly these 24
        // bytes.
        QVERIFY(bytes.endsWith(int32s({6, 601, 0, 602, 0, 7})));
    }

    void cancelledWriteEndsWithTheSetTag()
    {
        const auto original = zr2TestSupport::oneSurfaceModel();
        testSupport::RecordingProgress progress;
        progress.cancelFromQuery = 0;
        basic::ErrorCode result;
        const QByteArray bytes
            = writeStream(original.get(), datamodelZr2::ExportOptions(), &progress, &result);
        // The four bytes of the closing tag are the whole output, so nothing of the model is
        // written before the cancel takes effect. The same 7 closes the uncancelled stream in the
        // test above.
        QCOMPARE(bytes, int32s({7}));
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, QStringLiteral("Aborted"));
    }

    void cancelledImportHandsOnNoModel()
    {
        const auto original = zr2TestSupport::oneSurfaceModel();
        Factory factory;
        testSupport::RecordingProgress progress;
        progress.cancelFromQuery = 0;
        QString text;
        // Only the import gets the cancelling progress; the bytes come from a complete write. A
        // cancelled import returns 0, where a successful one returns 1, and leaves no partly built
        // model in the factory.
        QCOMPARE(zr2TestSupport::importBytes(
                     zr2TestSupport::writeModel(original.get()), factory, &progress, &text),
            0);
        QCOMPARE(text, QStringLiteral("Aborted"));
        QVERIFY(!factory.model);
    }
};

// The moc include that follows must stay below the class: Q_OBJECT is used in a source file, and
// the generated code needs the full class definition.
VELMAR_TEST(TestZr2Factory)
#include "tst_zr2factory.moc"
