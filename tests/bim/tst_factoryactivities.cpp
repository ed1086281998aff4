/*
 * Checks that FactoryActivities makes task models and stores imported property records in the
 * model it made last. The options set the identifier and name before createModel is called, and
 * createProperty works only after that call. The factory merely points to its model: the caller
 * owns it, and the tests hold it in a unique_ptr or delete it themselves.
 */
#include <domainBim/factoryactivities.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <model/property.h>
#include <model/propertydata.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainActivities::ActivityProject;
using domainActivities::TaskModel;
using domainBim::FactoryActivities;

namespace {

// The object identifier is always "t1", and no test creates a task of that name: a property is
// stored by identifier, without the object having to exist.
model::zriPropertyData record(const QString& name, const QVariant& value, int dataType,
    const QString& dataTypeName = QString())
{
    model::zriPropertyData data;
    data.name = name;
    data.unit = QStringLiteral("m");
    data.value = value;
    data.objectId = QStringLiteral("t1");
    data.dataType = dataType;
    data.dataTypeName = dataTypeName;
    return data;
}

} // namespace

class TestFactoryActivities : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and before each row of a data-driven one, so a row does not
    // start with state left by the row before.
    void init() { testSupport::resetSingletons(); }

    void createModelTakesTheOptionsIdentifierAndName()
    {
        ActivityProject project(nullptr);
        FactoryActivities factory(&project);
        QCOMPARE(factory.project, &project);
        QVERIFY(!factory.model);
        factory.options.modelId = QStringLiteral("abc");
        factory.options.modelName = QStringLiteral("Imported");
        std::unique_ptr<TaskModel> model(factory.createModel());
        QCOMPARE(factory.model, model.get());
        // One option gives two identifiers: "abc" goes unchanged to the root task, and the model
        // gets it with the prefix, "model-abc".
        QCOMPARE(model->getID(), QStringLiteral("model-abc"));
        QCOMPARE(model->getRootTask()->getID(), QStringLiteral("abc"));
        QCOMPARE(model->getName(), QStringLiteral("Imported"));
        // Creating a model does not add it to the project; that step is left to the caller.
        QVERIFY(project.getModels().isEmpty());
    }

    void createModelWithoutIdentifierMakesOne()
    {
        // A null project is accepted, as creating a model does not need one.
        FactoryActivities factory(nullptr);
        std::unique_ptr<TaskModel> first(factory.createModel());
        std::unique_ptr<TaskModel> second(factory.createModel());
        // The factory follows the latest call, while the first model stays valid in the hands of
        // its owner.
        QCOMPARE(factory.model, second.get());
        const QString rootId = first->getRootTask()->getID();
        // 36 characters is the length of a UUID with hyphens and without braces: 32 digits and 4
        // hyphens.
        QCOMPARE(rootId.size(), 36);
        QCOMPARE(first->getID(), QStringLiteral("model-") + rootId);
        QVERIFY(second->getRootTask()->getID() != rootId);
        QCOMPARE(first->getName(), QStringLiteral("newTaskModel"));
    }

    void deletingTheFactoryLeavesTheModel()
    {
        TaskModel* model = nullptr;
        {
            FactoryActivities factory(nullptr);
            model = factory.createModel();
        }
        // Reading through the root task after the factory's block has ended shows that the factory
        // did not take the model with it.
        QCOMPARE(model->getRootTask()->getMode(), 2);
        delete model;
    }

    void createPropertyStoresInTheModel_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("dataTypeName");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("storedType");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("by code") << int(model::DataTypeInt) << QString() << QVariant(7)
                                 << int(model::DataTypeInt) << QVariant(7);
        // The code 0 leaves the decision to the type name: xs:double is known, so the text "2.5"
        // is stored as the number 2.5.
        QTest::newRow("by name parses the text")
            << 0 << QStringLiteral("xs:double") << QVariant(QStringLiteral("2.5"))
            << int(model::DataTypeDouble) << QVariant(2.5);
        // A name that is not known must not lose data: the text stays as it is, under the unknown
        // type.
        QTest::newRow("unknown name keeps the text")
            << 0 << QStringLiteral("ifc:label") << QVariant(QStringLiteral("Wall"))
            << int(model::DataTypeUnknown) << QVariant(QStringLiteral("Wall"));
    }

    void createPropertyStoresInTheModel()
    {
        QFETCH(int, dataType);
        QFETCH(QString, dataTypeName);
        QFETCH(QVariant, value);
        QFETCH(int, storedType);
        QFETCH(QVariant, stored);
        FactoryActivities factory(nullptr);
        // The returned model is what createProperty writes to, so it has to exist before the
        // record is passed on.
        std::unique_ptr<TaskModel> model(factory.createModel());
        model::IProperty* property
            = factory.createProperty(record(QStringLiteral("Load"), value, dataType, dataTypeName));
        QVERIFY(property);
        QCOMPARE(property->getDataType(), storedType);
        QCOMPARE(property->getValue(), stored);
        // Object, name and type together form the key. The stored type is used, which differs from
        // the record's code in the row that is resolved by name.
        QCOMPARE(model->getRepository()->getProperty(
                     QStringLiteral("t1"), QStringLiteral("Load"), storedType),
            property);
        const model::PropertyType* type
            = model::PropertyType::lookupByName(QStringLiteral("Load"), storedType);
        // The whole mask is compared, so the type may belong to this one domain only.
        QCOMPARE(type->getDomainMask(), 2);
        QCOMPARE(type->getUnit(), QStringLiteral("m"));
    }

    void laterValueOfTheSameTypeReplacesTheEarlier()
    {
        FactoryActivities factory(nullptr);
        std::unique_ptr<TaskModel> model(factory.createModel());
        factory.createProperty(record(QStringLiteral("Load"), 1, model::DataTypeInt));
        model::IProperty* later
            = factory.createProperty(record(QStringLiteral("Load"), 2, model::DataTypeInt));
        // The lookup must give the later property itself. The pointer from the first call is not
        // kept, because its property has been replaced.
        QCOMPARE(model->getRepository()->getProperty(
                     QStringLiteral("t1"), QStringLiteral("Load"), model::DataTypeInt),
            later);
        QCOMPARE(later->getValue().toInt(), 2);
    }

    void createPropertyWithoutModelCreatesNothing()
    {
        FactoryActivities factory(nullptr);
        // Without a model there is nowhere to store the value, and the result is null.
        QVERIFY(!factory.createProperty(record(QStringLiteral("Load"), 1, model::DataTypeInt)));
    }
};

VELMAR_TEST(TestFactoryActivities)
#include "tst_factoryactivities.moc"
