#include <model/element.h>
#include <model/property.h>
#include <model/propertyprovider.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

namespace {

class Item : public model::Element
{
public:
    explicit Item(const QString& id)
        : model::IContainerObject(nullptr, true)
        , model::Element(id, id)
    {
    }
    int getType() const override { return 1; }
};

// Answers the values it was given, answers every write with a fixed code and records the calls.
class TestProvider : public model::IPropertyProvider
{
public:
    TestProvider(const QString& name, int rank, QStringList* log = nullptr)
        : m_name(name)
        , m_rank(rank)
        , m_log(log)
    {
    }
    ~TestProvider() override { qDeleteAll(m_values); }

    void close() override { }
    QString getProviderName() const override { return m_name; }
    int getProviderRank() const override { return m_rank; }
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int, bool,
        bool* foundInherited) override
    {
        record(QStringLiteral("get"));
        if (foundInherited)
            *foundInherited = false;
        return m_values.value(node->getObject()->getID() + name);
    }
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override
    {
        record(QStringLiteral("set"));
        if (writeAnswer > 0)
            written = objectId + QLatin1Char('/') + name + QLatin1Char('/')
                + QString::number(dataType) + QLatin1Char('=') + value.toString();
        return writeAnswer;
    }
    void getPropertyTypes(int, QHash<QString, model::PropertyTypeKey>& types) override
    {
        for (const model::PropertyTypeKey& key : qAsConst(typeKeys))
            types.insert(key.toString(), key);
    }
    int getDomainMask() const override { return 1; }
    int getSupportedDomainMask() const override { return 1; }
    int deletePropertyType(
        basic::ErrorCode&, const model::PropertyTypeKey&, int, int& deletedCount) override
    {
        deletedCount = 0;
        return 0;
    }
    void registerDefaultPropertyTypes() override { }
    void onUpdateFinished() override { ++updatesFinished; }
    void getPropertyTypesOfObject(
        const QString& objectId, int, QHash<QString, model::PropertyTypeKey>& types) override
    {
        for (const model::PropertyTypeKey& key : objectTypeKeys.value(objectId))
            types.insert(key.toString(), key);
    }

    void setValue(const QString& objectId, const QString& name, const QString& text)
    {
        m_values.insert(objectId + name, new model::PropertyString(text, nullptr));
    }

    int writeAnswer = 0;
    QString written;
    int updatesFinished = 0;
    QList<model::PropertyTypeKey> typeKeys;
    QHash<QString, QList<model::PropertyTypeKey>> objectTypeKeys;

private:
    void record(const QString& call)
    {
        if (m_log)
            m_log->append(m_name + QLatin1Char(':') + call);
    }

    QString m_name;
    int m_rank;
    QStringList* m_log;
    QHash<QString, model::IProperty*> m_values;
};

// Records what its providers announce.
class RecordingConsumer : public model::IPropertyConsumer
{
public:
    void onAvailablePropertiesChanged(int changeNumber, const QString& providerName) override
    {
        available << QStringLiteral("%1@%2").arg(providerName).arg(changeNumber);
    }
    void onPropertyValuesChanged(
        int changeNumber, const QList<model::IObject*>&, const QString& providerName) override
    {
        values << QStringLiteral("%1@%2").arg(providerName).arg(changeNumber);
    }

    QStringList available;
    QStringList values;
};

// A consumer that provides to consumers of its own, as projects do.
class Forwarder : public TestProvider, public model::IPropertyConsumer
{
public:
    explicit Forwarder(const QString& name)
        : TestProvider(name, RankProject)
    {
    }
    void onAvailablePropertiesChanged(int changeNumber, const QString&) override
    {
        ++availableReceived;
        if (forwardAvailablePropertiesChanged(changeNumber))
            ++availableForwarded;
    }
    void onPropertyValuesChanged(
        int changeNumber, const QList<model::IObject*>& objects, const QString&) override
    {
        if (forwardPropertyValuesChanged(changeNumber, objects))
            ++valuesForwarded;
    }

    int availableReceived = 0;
    int availableForwarded = 0;
    int valuesForwarded = 0;
};

QStringList providerNames(const QList<model::IPropertyProvider*>& providers)
{
    QStringList names;
    for (const model::IPropertyProvider* provider : providers)
        names << provider->getProviderName();
    return names;
}

} // namespace

class TestPropertyProvider : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void accessRightsNarrowTheDefault()
    {
        TestProvider provider(QStringLiteral("p"), 1);
        const model::PropertyTypeKey height(QStringLiteral("Height"), model::DataTypeDouble);
        const model::PropertyTypeKey width(QStringLiteral("Width"), model::DataTypeDouble);
        const model::PropertyTypeKey name(QStringLiteral("Name"), model::DataTypeString);

        QCOMPARE(provider.getDefaultAccessRights(), 6);
        QCOMPARE(provider.getAccessRights(height), 6);
        provider.setAccessRights(height, 2);
        provider.setAccessRights(width, 7);
        provider.setAccessRights(name, 5);
        provider.setAccessRights(name, 4);
        QCOMPARE(provider.getAccessRights(height), 2);
        QCOMPARE(provider.getAccessRights(width), 6);
        QCOMPARE(provider.getAccessRights(name), 4);
        Item item(QStringLiteral("a"));
        QCOMPARE(provider.getObjectAccessRights(&item, height), 2);

        provider.setDefaultAccessRights(2);
        QCOMPARE(provider.getAccessRights(width), 2);
        QCOMPARE(provider.getAccessRights(name), 2);

        provider.resetAccessRights();
        QCOMPARE(provider.getDefaultAccessRights(), 6);
        QCOMPARE(provider.getAccessRights(height), 6);
        QCOMPARE(provider.getAccessRights(name), 6);
    }

    void providersAreKeptInRankOrder()
    {
        TestProvider model(QStringLiteral("model"), 50);
        TestProvider repository(QStringLiteral("repository"), 1);
        TestProvider project(QStringLiteral("project"), 30);
        TestProvider computedA(QStringLiteral("computedA"), 20);
        TestProvider computedB(QStringLiteral("computedB"), 20);
        RecordingConsumer consumer;

        consumer.addPropertyProvider(&model, true);
        consumer.addPropertyProvider(&repository, false);
        consumer.addPropertyProvider(&project, true);
        consumer.addPropertyProvider(&computedB, false);
        consumer.addPropertyProvider(&computedA, false);
        QCOMPARE(providerNames(consumer.getPropertyProviders()),
            QStringList({"repository", "computedB", "computedA", "project", "model"}));
        QCOMPARE(providerNames(consumer.getForeignPropertyProviders()),
            QStringList({"project", "model"}));

        // A second registration changes nothing, the foreign flag included.
        consumer.addPropertyProvider(&repository, true);
        consumer.addPropertyProvider(&model, true);
        QCOMPARE(consumer.getPropertyProviders().count(&repository), 1);
        QCOMPARE(consumer.getPropertyProviders().count(&model), 1);
        QVERIFY(!consumer.getForeignPropertyProviders().contains(&repository));
        QCOMPARE(consumer.getForeignPropertyProviders().count(&model), 1);
        QCOMPARE(repository.getPropertyConsumers().size(), 1);

        consumer.removePropertyProvider(&model);
        QVERIFY(!consumer.getPropertyProviders().contains(&model));
        QVERIFY(!consumer.getForeignPropertyProviders().contains(&model));
        QVERIFY(model.getPropertyConsumers().isEmpty());
    }

    void destroyedPartnersLeaveEachOther()
    {
        RecordingConsumer first;
        RecordingConsumer second;
        TestProvider kept(QStringLiteral("kept"), 1);
        {
            TestProvider provider(QStringLiteral("gone"), 5);
            first.addPropertyProvider(&provider, true);
            second.addPropertyProvider(&provider, false);
            first.addPropertyProvider(&kept, false);
            QCOMPARE(provider.getPropertyConsumers().size(), 2);
        }
        QCOMPARE(providerNames(first.getPropertyProviders()), QStringList({"kept"}));
        QVERIFY(first.getForeignPropertyProviders().isEmpty());
        QVERIFY(second.getPropertyProviders().isEmpty());

        {
            RecordingConsumer shortLived;
            shortLived.addPropertyProvider(&kept, false);
            QCOMPARE(kept.getPropertyConsumers().size(), 2);
        }
        QCOMPARE(kept.getPropertyConsumers().size(), 1);
        QCOMPARE(kept.getPropertyConsumers().first(), &first);
    }

    void updateBracketsNest()
    {
        TestProvider provider(QStringLiteral("p"), 1);
        QCOMPARE(provider.endUpdate(), 0);
        QCOMPARE(provider.updatesFinished, 0);

        provider.beginUpdate();
        provider.beginUpdate();
        QCOMPARE(provider.updateHoldCount(), 2);
        QCOMPARE(provider.endUpdate(), 1);
        QCOMPARE(provider.updatesFinished, 0);
        QCOMPARE(provider.endUpdate(), 0);
        QCOMPARE(provider.updatesFinished, 1);
        QCOMPARE(provider.endUpdate(), 0);
        QCOMPARE(provider.updateHoldCount(), 0);
        QCOMPARE(provider.updatesFinished, 1);
    }

    void changeNumbersGrowAndReset()
    {
        TestProvider provider(QStringLiteral("p"), 1);
        RecordingConsumer consumer;
        consumer.addPropertyProvider(&provider, false);

        provider.notifyPropConsumersPropertyValuesChanged(-1, {});
        provider.notifyPropConsumersPropertyValuesChanged(-1, {});
        provider.notifyPropConsumersPropertyValuesChanged(7, {});
        QCOMPARE(consumer.values, QStringList({"p@1", "p@2", "p@7"}));
        QCOMPARE(model::propertyValuesChangeNumber(), 2);

        const int number = model::nextAvailablePropertiesChangeNumber();
        QCOMPARE(number, 1);
        provider.notifyPropConsumersAvailablePropertiesChanged(number);
        QCOMPARE(consumer.available, QStringList({"p@1"}));
        QCOMPARE(model::availablePropertiesChangeNumber(), 1);

        testSupport::resetSingletons();
        QCOMPARE(model::availablePropertiesChangeNumber(), 0);
        QCOMPARE(model::propertyValuesChangeNumber(), 0);
        QCOMPARE(model::nextPropertyValuesChangeNumber(), 1);
    }

    void forwardingStopsAtSeenNumbers()
    {
        // a and b consume each other, as a project and its link-rule model do; the view
        // consumes a.
        Forwarder a(QStringLiteral("a"));
        Forwarder b(QStringLiteral("b"));
        RecordingConsumer view;
        a.addPropertyProvider(&b, false);
        b.addPropertyProvider(&a, false);
        view.addPropertyProvider(&a, false);

        b.notifyPropConsumersAvailablePropertiesChanged(
            model::nextAvailablePropertiesChangeNumber());
        QCOMPARE(a.availableReceived, 2);
        QCOMPARE(a.availableForwarded, 1);
        QCOMPARE(b.availableForwarded, 1);
        QCOMPARE(view.available, QStringList({"a@1"}));

        b.notifyPropConsumersPropertyValuesChanged(-1, {});
        QCOMPARE(a.valuesForwarded, 1);
        QCOMPARE(b.valuesForwarded, 1);
        QCOMPARE(a.updatesFinished, 1);
        QCOMPARE(b.updatesFinished, 1);
        QCOMPARE(view.values, QStringList({"a@1"}));

        // The same number again reaches nobody; a new one travels once more.
        b.notifyPropConsumersPropertyValuesChanged(1, {});
        QCOMPARE(view.values, QStringList({"a@1"}));
        b.notifyPropConsumersPropertyValuesChanged(-1, {});
        QCOMPARE(view.values, QStringList({"a@1", "a@2"}));
    }

    void heldForwarderDefersItsUpdateWork()
    {
        Forwarder project(QStringLiteral("project"));
        TestProvider source(QStringLiteral("source"), 50);
        project.addPropertyProvider(&source, false);

        project.beginUpdate();
        source.notifyPropConsumersPropertyValuesChanged(-1, {});
        QCOMPARE(project.valuesForwarded, 1);
        QCOMPARE(project.updatesFinished, 0);
        project.endUpdate();
        QCOMPARE(project.updatesFinished, 1);
    }

    void consumersLeavingDuringAnnouncementsAreSkipped()
    {
        TestProvider provider(QStringLiteral("p"), 1);
        RecordingConsumer last;
        auto* victim = new RecordingConsumer;
        // Leaves on the types announcement and destroys the victim on the values one.
        struct Leaving : RecordingConsumer
        {
            void onAvailablePropertiesChanged(int number, const QString& name) override
            {
                RecordingConsumer::onAvailablePropertiesChanged(number, name);
                const QList<model::IPropertyProvider*> providers = getPropertyProviders();
                for (model::IPropertyProvider* provider : providers)
                    removePropertyProvider(provider);
            }
            void onPropertyValuesChanged(
                int number, const QList<model::IObject*>& objects, const QString& name) override
            {
                RecordingConsumer::onPropertyValuesChanged(number, objects, name);
                delete victim;
            }
            RecordingConsumer* victim = nullptr;
        } leaving;
        leaving.victim = victim;
        leaving.addPropertyProvider(&provider, false);
        victim->addPropertyProvider(&provider, false);
        last.addPropertyProvider(&provider, false);

        provider.notifyPropConsumersPropertyValuesChanged(5, {});
        QCOMPARE(leaving.values, QStringList({"p@5"}));
        QCOMPARE(last.values, QStringList({"p@5"}));
        QCOMPARE(provider.getPropertyConsumers().size(), 2);

        provider.notifyPropConsumersAvailablePropertiesChanged(3);
        QCOMPARE(leaving.available, QStringList({"p@3"}));
        QCOMPARE(last.available, QStringList({"p@3"}));
        QCOMPARE(provider.getPropertyConsumers().size(), 1);
        provider.notifyPropConsumersAvailablePropertiesChanged(4);
        QCOMPARE(leaving.available, QStringList({"p@3"}));
        QCOMPARE(last.available, QStringList({"p@3", "p@4"}));
    }

    void wildcardMatchesPropertyNames_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("prefix") << "Ar*" << QStringList({"Ar##xs:string", "Area##xs:double"});
        QTest::newRow("one character")
            << "?rea" << QStringList({"Area##xs:double", "area##xs:double"});
        QTest::newRow("key text is not matched") << "*double" << QStringList();
        QTest::newRow("set") << "[B]*" << QStringList({"BAr##xs:int"});
        QTest::newRow("exact") << "area" << QStringList({"area##xs:double"});
    }

    void wildcardMatchesPropertyNames()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        TestProvider provider(QStringLiteral("p"), 1);
        provider.typeKeys = {{QStringLiteral("Area"), model::DataTypeDouble},
            {QStringLiteral("Ar"), model::DataTypeString},
            {QStringLiteral("area"), model::DataTypeDouble},
            {QStringLiteral("AREA"), model::DataTypeDouble},
            {QStringLiteral("BAr"), model::DataTypeInt}};

        QHash<QString, model::PropertyTypeKey> types;
        provider.getPropertyTypesMatching(pattern, 1, types);
        QStringList found = types.keys();
        found.sort();
        QCOMPARE(found, expected);
    }

    void wildcardOverTheTypesOfOneObject()
    {
        TestProvider provider(QStringLiteral("p"), 1);
        provider.objectTypeKeys.insert(QStringLiteral("a"),
            {{QStringLiteral("Area"), model::DataTypeDouble},
                {QStringLiteral("Name"), model::DataTypeString}});
        QHash<QString, model::PropertyTypeKey> types;
        types.insert(QStringLiteral("kept"), model::PropertyTypeKey());

        provider.getPropertyTypesMatching2(QStringLiteral("a"), QStringLiteral("A*"), 1, types);
        QStringList found = types.keys();
        found.sort();
        QCOMPARE(found, QStringList({"Area##xs:double", "kept"}));
        QCOMPARE(types.value(QStringLiteral("Area##xs:double")),
            model::PropertyTypeKey(QStringLiteral("Area"), model::DataTypeDouble));

        provider.getPropertyTypesMatching2(QStringLiteral("b"), QStringLiteral("*"), 1, types);
        QCOMPARE(types.size(), 2);
    }

    void readsAnswerTheFirstValueInRankOrder()
    {
        QStringList log;
        TestProvider model(QStringLiteral("model"), 50, &log);
        TestProvider repository(QStringLiteral("repository"), 1, &log);
        TestProvider project(QStringLiteral("project"), 30, &log);
        RecordingConsumer consumer;
        consumer.addPropertyProvider(&model, false);
        consumer.addPropertyProvider(&repository, false);
        consumer.addPropertyProvider(&project, false);
        model.setValue(QStringLiteral("a"), QStringLiteral("Name"), QStringLiteral("model"));
        project.setValue(QStringLiteral("a"), QStringLiteral("Name"), QStringLiteral("project"));

        Item item(QStringLiteral("a"));
        bool inherited = true;
        model::IProperty* value = model::readFromProviders(consumer.getPropertyProviders(), &item,
            QStringLiteral("Name"), model::DataTypeString, true, &inherited);
        QVERIFY(value);
        QCOMPARE(value->getValue().toString(), QStringLiteral("project"));
        QVERIFY(!inherited);
        QCOMPARE(log, QStringList({"repository:get", "project:get"}));

        QVERIFY(!model::readFromProviders(consumer.getPropertyProviders(), &item,
            QStringLiteral("Other"), model::DataTypeString, false, nullptr));
    }

    void writesGoToTheFirstProviderThatTakesThem_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("writtenBySecond");
        QTest::newRow("first passes, second takes")
            << 0 << 1 << 1 << QStringList({"low:set", "high:set"}) << "a/Name/2=x";
        QTest::newRow("first refuses") << -1 << 1 << -1 << QStringList({"low:set"}) << QString();
        QTest::newRow("first takes") << 2 << 1 << 1 << QStringList({"low:set"}) << QString();
        QTest::newRow("nobody takes")
            << 0 << 0 << 0 << QStringList({"low:set", "high:set"}) << QString();
    }

    void writesGoToTheFirstProviderThatTakesThem()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, result);
        QFETCH(QStringList, calls);
        QFETCH(QString, writtenBySecond);
        QStringList log;
        TestProvider high(QStringLiteral("high"), 50, &log);
        TestProvider low(QStringLiteral("low"), 5, &log);
        high.writeAnswer = second;
        low.writeAnswer = first;
        RecordingConsumer consumer;
        consumer.addPropertyProvider(&high, false);
        consumer.addPropertyProvider(&low, false);

        QCOMPARE(model::writeToProviders(consumer.getPropertyProviders(), QStringLiteral("a"),
                     QStringLiteral("Name"), model::DataTypeString, QStringLiteral("x")),
            result);
        QCOMPARE(log, calls);
        QCOMPARE(high.written, writtenBySecond);
    }
};

VELMAR_TEST(TestPropertyProvider)
#include "tst_propertyprovider.moc"
