/*
 * Checks that FactoryGeometry makes geometry models and stores typed property values in the one it
 * made last, and that ExportOptions starts with the expected defaults. The model has to be created
 * before a property can be stored; earlier calls give null. A created model belongs to the caller
 * and outlives the factory, unless the factory is told to delete it through deleteModel.
 */
#include <domainBim/exportoptions.h>
#include <domainBim/factorygeometry.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <model/property.h>
#include <model/propertydata.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainBim::FactoryGeometry;
using domainGeometry3D::Model;

namespace {

// Name, unit and object are the same in each record, so the rows differ only in type and value,
// and a repeated record meets the same key.
model::zriPropertyData record(int dataType, const QString& dataTypeName, const QVariant& value)
{
    model::zriPropertyData data;
    data.name = QStringLiteral("Height");
    data.unit = QStringLiteral("m");
    data.value = value;
    data.objectId = QStringLiteral("wall");
    data.dataType = dataType;
    data.dataTypeName = dataTypeName;
    return data;
}

} // namespace

class TestFactoryGeometry : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    // Runs once after the last test, so that the singletons filled by it are not handed on to
    // whatever runs next in the process.
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void createModelTakesTheOptionsIdentityAndName()
    {
        FactoryGeometry factory;
        factory.options.modelId = QStringLiteral("M7");
        factory.options.modelName = QStringLiteral("Ground floor");
        std::unique_ptr<Model> model(factory.createModel());
        QCOMPARE(factory.model, model.get());
        QCOMPARE(model->getID(), QStringLiteral("M7"));
        // The root container takes its identifier from the model, with "-oh" appended: "M7" gives
        // "M7-oh". A generated identifier follows the same rule below.
        QCOMPARE(model->getRoot()->getID(), QStringLiteral("M7-oh"));
        QCOMPARE(model->getName(), QStringLiteral("Ground floor"));

        // Without options each call makes a new model with an identifier of its own.
        FactoryGeometry plain;
        std::unique_ptr<Model> first(plain.createModel());
        std::unique_ptr<Model> second(plain.createModel());
        // The factory points to the newest model only, so the caller has to hold on to the first
        // one itself.
        QCOMPARE(plain.model, second.get());
        QVERIFY(!first->getID().isEmpty());
        QVERIFY(first->getID() != second->getID());
        QCOMPARE(first->getRoot()->getID(), first->getID() + QStringLiteral("-oh"));
        // The default name, used when the options give none.
        QCOMPARE(first->getName(), QStringLiteral("objects"));
    }

    void deletingTheFactoryLeavesTheModel()
    {
        Model* model = nullptr;
        {
            FactoryGeometry factory;
            model = factory.createModel();
        }
        // Still usable: the driver owns it now.
        model->setName(QStringLiteral("taken"));
        QCOMPARE(model->getName(), QStringLiteral("taken"));
        delete model;

        FactoryGeometry factory;
        // Deleting with no model present is allowed and leaves the pointer null.
        factory.deleteModel();
        QVERIFY(!factory.model);
        // The result is not kept, so this model is left to the factory. Afterwards the pointer
        // must be null again, or it would refer to a deleted model.
        factory.createModel();
        factory.deleteModel();
        QVERIFY(!factory.model);
    }

    void createPropertyTypesTheValue_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("dataTypeName");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("storedType");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("by code") << int(model::DataTypeDouble) << QString() << QVariant(2.5)
                                 << int(model::DataTypeDouble) << QVariant(2.5);
        // The unknown code makes the type name decide, and the text "2.5" becomes a double.
        QTest::newRow("known name, no code")
            << int(model::DataTypeUnknown) << QStringLiteral("xs:double")
            << QVariant(QStringLiteral("2.5")) << int(model::DataTypeDouble) << QVariant(2.5);
        // The text "2,5 m" is kept unchanged, with its comma and unit, because the name gives no
        // type to parse it by.
        QTest::newRow("unknown name keeps the text")
            << int(model::DataTypeUnknown) << QStringLiteral("ifc:length")
            << QVariant(QStringLiteral("2,5 m")) << int(model::DataTypeUnknown)
            << QVariant(QStringLiteral("2,5 m"));
    }

    void createPropertyTypesTheValue()
    {
        QFETCH(int, dataType);
        QFETCH(QString, dataTypeName);
        QFETCH(QVariant, value);
        QFETCH(int, storedType);
        QFETCH(QVariant, stored);
        FactoryGeometry factory;
        // Tried before createModel on purpose: with no model the record is refused with null.
        QVERIFY(!factory.createProperty(record(dataType, dataTypeName, value)));
        std::unique_ptr<Model> model(factory.createModel());
        model::IProperty* property = factory.createProperty(record(dataType, dataTypeName, value));
        QVERIFY(property);
        QCOMPARE(property->getDataType(), storedType);
        // The values are compared as text, so the type is covered by the check of getDataType
        // above and not by this one.
        QCOMPARE(property->getValue().toString(), stored.toString());
        QCOMPARE(model->getRepository()->getProperty(
                     QStringLiteral("wall"), QStringLiteral("Height"), storedType),
            property);
        const model::PropertyType* type
            = model::PropertyType::lookupByName(QStringLiteral("Height"), storedType);
        QVERIFY(type);
        // Only the lowest bit is tested, so the type may belong to further domains as well.
        QCOMPARE(type->getDomainMask() & 1, 1);
        QCOMPARE(type->getUnit(), QStringLiteral("m"));

        // A second value of the type replaces the first.
        model::IProperty* again = factory.createProperty(record(dataType, dataTypeName, value));
        QCOMPARE(model->getRepository()->getProperty(
                     QStringLiteral("wall"), QStringLiteral("Height"), storedType),
            again);
        // The count shows a real replacement: a second property kept beside the first would make
        // it 2 even if the lookup found the new one.
        QCOMPARE(model->getRepository()->propertyCount(), 1);
    }
};

class TestExportOptions : public QObject
{
    Q_OBJECT

private slots:
    void defaultsWriteEverythingWithFormulasEvaluated()
    {
        const domainBim::ExportOptions options;
        QVERIFY(options.propertyProviders.isEmpty());
        // The one switch that is on by default; the flags checked below are all off, so nothing is
        // filtered out unless asked for.
        QVERIFY(options.evaluateFormulas);
        QVERIFY(!options.visibleOnly && !options.currentMaterials);
        QVERIFY(!options.activePropertyTypesOnly && !options.inheritedValues);
        QVERIFY(!options.keptContainersOnly && !options.writeTranslation);
        QVERIFY(options.columnNamePrefix.isEmpty() && options.propertyTypeBookmark.isEmpty());

        domainBim::ExportOptions changed;
        changed.visibleOnly = true;
        changed.columnNamePrefix = QStringLiteral("zr_");
        // The copy has to carry over changed values and not fall back to the defaults; one flag
        // and one text stand for the rest.
        domainBim::ExportOptions copy(changed);
        QVERIFY(copy.visibleOnly);
        QCOMPARE(copy.columnNamePrefix, QStringLiteral("zr_"));
    }
};

VELMAR_TEST(TestFactoryGeometry)
VELMAR_TEST(TestExportOptions)

#include "tst_factorygeometry.moc"
