/*
 * Checks a factory that turns flat property records and a few options into a work scope model. The
 * model comes first: createProperty refuses a record while the factory has none, and otherwise
 * stores the property in the model's repository under object identifier, name and datatype. Most
 * tests hold the model in a unique_ptr, as destroying the factory does not delete it.
 */
#include <domainBim/factoryworkscope.h>

#include <domainWorkScope/workscopeitem.h>
#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <model/property.h>
#include <model/propertydata.h>

#include <QtTest>

#include <memory>

using domainBim::FactoryWorkScope;
using domainWorkScope::WorkScopeModel;

namespace {

// Builds a record with a fixed unit of m; the default object identifier item-1 is the one under
// which the tests look the property up. An empty identifier passed here gives a record that the
// factory must refuse.
model::zriPropertyData record(const QString& name, int dataType, const QString& dataTypeName,
    const QVariant& value, const QString& objectId = QStringLiteral("item-1"))
{
    model::zriPropertyData data;
    data.name = name;
    data.unit = QStringLiteral("m");
    data.value = value;
    data.objectId = objectId;
    data.dataType = dataType;
    data.dataTypeName = dataTypeName;
    return data;
}

} // namespace

class TestFactoryWorkScope : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void constructionHoldsNoModel()
    {
        // The project is declared first and so outlives the factory that points to it.
        domainWorkScope::WorkScopeProject project(nullptr, nullptr);
        FactoryWorkScope factory(&project);
        QCOMPARE(factory.getProject(), &project);
        QVERIFY(!factory.getModel());
        QVERIFY(factory.getQuantities().isEmpty());
        QVERIFY(factory.getOptions().modelId.isEmpty() && factory.getOptions().modelName.isEmpty());
        // Without a model there is nothing to delete.
        factory.deleteModel();
        QVERIFY(!factory.getModel());
    }

    void createModel_data()
    {
        QTest::addColumn<QString>("modelId");
        QTest::addColumn<QString>("modelName");
        QTest::addColumn<QString>("expectedName");
        // A given name wins with or without an identifier. When the name is empty, the fallback
        // depends on the identifier: none gives newBoQModel, while m1 gives BOQ.
        QTest::newRow("defaults") << QString() << QString() << QStringLiteral("newBoQModel");
        QTest::newRow("named") << QString() << QStringLiteral("LV") << QStringLiteral("LV");
        QTest::newRow("identifier") << QStringLiteral("m1") << QString() << QStringLiteral("BOQ");
        QTest::newRow("both") << QStringLiteral("m1") << QStringLiteral("LV")
                              << QStringLiteral("LV");
    }

    void createModel()
    {
        QFETCH(QString, modelId);
        QFETCH(QString, modelName);
        QFETCH(QString, expectedName);
        FactoryWorkScope factory(nullptr);
        factory.getOptions().modelId = modelId;
        factory.getOptions().modelName = modelName;
        std::unique_ptr<WorkScopeModel> model(factory.createModel());
        QCOMPARE(factory.getModel(), model.get());
        QCOMPARE(model->getName(), expectedName);
        QCOMPARE(model->getRootItem()->getKind(), domainWorkScope::WorkScopeItem::BoQ);
        const QString rootId = model->getRootItem()->getID();
        // The root item has an identifier of its own, distinct from the model's, also when the
        // options leave the model's identifier empty.
        QVERIFY(!rootId.isEmpty() && rootId != model->getID());
        if (modelId.isEmpty())
            QVERIFY(!model->getID().isEmpty());
        else
            QCOMPARE(model->getID(), modelId);
    }

    // The importer takes the model: deleting the factory leaves it alive, deleteModel does not.
    void modelOwnership()
    {
        auto* factory = new FactoryWorkScope(nullptr);
        // The name is read after the factory is gone, which would touch freed memory if the
        // factory deleted its model.
        std::unique_ptr<WorkScopeModel> taken(factory->createModel());
        delete factory;
        QCOMPARE(taken->getName(), QStringLiteral("newBoQModel"));

        FactoryWorkScope other(nullptr);
        other.createModel();
        // deleteModel ends the model's life and clears the pointer, so it must not be called for a
        // model that a unique_ptr holds.
        other.deleteModel();
        QVERIFY(!other.getModel());
    }

    void createPropertyByCodeOrName_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("dataTypeName");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expectedType");
        QTest::addColumn<QVariant>("expectedValue");
        // The datatype code decides when it is known. Otherwise the type name is looked up and the
        // text converted to it: xs:double turns the text 12.75 into a double. A name that is not
        // recognised keeps the unknown type and the unconverted text.
        QTest::newRow("code") << int(model::DataTypeDouble) << QString() << QVariant(2.5)
                              << int(model::DataTypeDouble) << QVariant(2.5);
        QTest::newRow("double name")
            << int(model::DataTypeUnknown) << QStringLiteral("xs:double")
            << QVariant(QStringLiteral("12.75")) << int(model::DataTypeDouble) << QVariant(12.75);
        QTest::newRow("int name") << int(model::DataTypeUnknown) << QStringLiteral("xs:int")
                                  << QVariant(QStringLiteral("7")) << int(model::DataTypeInt)
                                  << QVariant(7);
        QTest::newRow("unknown name")
            << int(model::DataTypeUnknown) << QStringLiteral("xs:gYear")
            << QVariant(QStringLiteral("2024")) << int(model::DataTypeUnknown)
            << QVariant(QStringLiteral("2024"));
    }

    void createPropertyByCodeOrName()
    {
        QFETCH(int, dataType);
        QFETCH(QString, dataTypeName);
        QFETCH(QVariant, value);
        QFETCH(int, expectedType);
        QFETCH(QVariant, expectedValue);
        FactoryWorkScope factory(nullptr);
        std::unique_ptr<WorkScopeModel> model(factory.createModel());
        model::IProperty* property = factory.createProperty(
            record(QStringLiteral("Quantity"), dataType, dataTypeName, value));
        QVERIFY(property);
        QCOMPARE(property->getPropertyTypeKey().getDataType(), expectedType);
        QCOMPARE(property->getValue(), expectedValue);
        // The lookup uses the expected type, not the one in the record: in the row "double name"
        // the record says unknown, and the property is found under double.
        QCOMPARE(model->getRepository()->getProperty(
                     QStringLiteral("item-1"), QStringLiteral("Quantity"), expectedType),
            property);
        QCOMPARE(property->getPropertyType()->getDomainMask() & 32, 32);
        QCOMPARE(property->getPropertyType()->getUnit(), QStringLiteral("m"));
    }

    void createPropertyReplacesAndRefuses()
    {
        FactoryWorkScope factory(nullptr);
        QVERIFY(!factory.createProperty(
            record(QStringLiteral("Quantity"), model::DataTypeDouble, QString(), 1.0)));

        std::unique_ptr<WorkScopeModel> model(factory.createModel());
        factory.createProperty(
            record(QStringLiteral("Quantity"), model::DataTypeDouble, QString(), 1.0));
        // Same object, name and datatype: the second property takes the place of the first. The
        // first pointer is not kept, as the repository no longer leads to it.
        model::IProperty* second = factory.createProperty(
            record(QStringLiteral("Quantity"), model::DataTypeDouble, QString(), 3.0));
        QCOMPARE(model->getRepository()->getProperty(
                     QStringLiteral("item-1"), QStringLiteral("Quantity"), model::DataTypeDouble),
            second);
        QCOMPARE(second->getValue(), QVariant(3.0));

        // The model exists now, so these refusals come from the empty object identifier and the
        // empty name.
        QVERIFY(!factory.createProperty(
            record(QStringLiteral("Quantity"), model::DataTypeDouble, QString(), 1.0, QString())));
        QVERIFY(!factory.createProperty(record(QString(), model::DataTypeDouble, QString(), 1.0)));
    }
};

VELMAR_TEST(TestFactoryWorkScope)
#include "tst_factoryworkscope.moc"
