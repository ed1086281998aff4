/*
 * Checks the conversion between variant maps and JSON text in both directions, first through the
 * free functions and then through a small serializable object. The table-driven tests pair a data
 * slot with a test slot of the same name, and QtTest runs the test slot once per row. Setting
 * supplies the two map conversions that toJson and fromJson are exercised with.
 */
#include <basic/serializable.h>

#include <testSupport/testregistry.h>

#include <QtTest>

namespace {

// Comparing the debug text also compares the types, where QVariant's own equality may convert, so
// that int 1 equals qlonglong 1. The temporary QDebug is destroyed at the end of its statement,
// which flushes its output before text is returned.
QString describe(const QVariant& value)
{
    QString text;
    QDebug(&text) << value;
    return text;
}

class Setting : public basic::ISerializable
{
public:
    QString key;
    int level = 0;

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override
    {
        QVariantMap map {{QStringLiteral("key"), key}, {QStringLiteral("level"), level}};
        basic::removeKeys(map, excludeKeys);
        return map;
    }

    // Returns true when at least one known key was present. A key that is absent leaves its field
    // as it was, so a partial map updates only part of the object.
    bool fromVariantMap(const QVariantMap& map) override
    {
        bool applied = false;
        if (map.contains(QStringLiteral("key"))) {
            key = map.value(QStringLiteral("key")).toString();
            applied = true;
        }
        if (map.contains(QStringLiteral("level"))) {
            level = map.value(QStringLiteral("level")).toInt();
            applied = true;
        }
        return applied;
    }
};

} // namespace

class TestVariantJson : public QObject
{
    Q_OBJECT

private slots:
    void toJsonString_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QStringList>("onlyKeys");
        QTest::addColumn<bool>("indented");
        QTest::addColumn<QString>("json");

        QVariantMap repeated {{"b", 3}};
        // insertMulti keeps both values and puts the newest first, so a lookup of "a" finds 2 and
        // the filtered row expects {"a":2}.
        repeated.insertMulti("a", 1);
        repeated.insertMulti("a", 2);

        QTest::newRow("empty map") << QVariantMap() << false << QStringList() << false << "{}";
        QTest::newRow("filter matching nothing")
            << QVariantMap {{"a", 1}} << true << QStringList {"A"} << false << "";
        QTest::newRow("filter keeps the most recent value")
            << repeated << true << QStringList {"a"} << false << "{\"a\":2}";
        QTest::newRow("nested values")
            << QVariantMap {{"n", QVariantMap {{"x", 1.5}}}, {"l", QVariantList {1, "t", true}}}
            << false << QStringList() << false << "{\"l\":[1,\"t\",true],\"n\":{\"x\":1.5}}";
        QTest::newRow("indented") << QVariantMap {{"a", 1}} << false << QStringList() << true
                                  << "{\n    \"a\": 1\n}\n";
        QTest::newRow("non-ASCII text")
            << QVariantMap {{"t", QStringLiteral("Größe")}} << false << QStringList() << false
            << QStringLiteral("{\"t\":\"Größe\"}");
    }

    void toJsonString()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, filtered);
        QFETCH(QStringList, onlyKeys);
        QFETCH(bool, indented);
        QFETCH(QString, json);

        // A null pointer means no filter, which differs from a pointer to a list that matches
        // nothing: the first gives "{}" for an empty map, the second an empty text.
        const QString text = basic::toJsonString(map, filtered ? &onlyKeys : nullptr, indented);
        QCOMPARE(text, json);
        // QString treats null and empty as equal in a comparison, so this line pins separately
        // that an empty result is a null string.
        QCOMPARE(text.isNull(), json.isEmpty());
    }

    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("variant");
        QTest::addColumn<QVariantMap>("map");

        // Qt reads whole numbers as qlonglong and null as a null pointer value.
        const QVariantMap object {
            {"a", qlonglong(1)}, {"b", QVariantList {"x", QVariant::fromValue(nullptr)}}};
        QTest::newRow("object") << "{\"a\":1,\"b\":[\"x\",null]}" << QVariant(object) << object;
        QTest::newRow("array") << "[1,2.5]" << QVariant(QVariantList {qlonglong(1), 2.5})
                               << QVariantMap();
        // A bare number gives an invalid variant, just like broken or empty text. An array does
        // give a variant, but its map stays empty because there are no keys.
        QTest::newRow("scalar") << "3" << QVariant() << QVariantMap();
        QTest::newRow("broken") << "{\"a\":" << QVariant() << QVariantMap();
        QTest::newRow("empty") << "" << QVariant() << QVariantMap();
    }

    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, variant);
        QFETCH(QVariantMap, map);

        QCOMPARE(describe(basic::jsonToVariant(text)), describe(variant));
        QCOMPARE(describe(basic::fromJsonString(text)), describe(map));
    }

    void serializableRoundTrips()
    {
        Setting setting;
        setting.key = QStringLiteral("unit");
        setting.level = 3;
        QCOMPARE(setting.toJson({QStringLiteral("level")}), QStringLiteral("{\"key\":\"unit\"}"));

        Setting copy;
        QVERIFY(copy.fromJson(setting.toJson({}, true)));
        QCOMPARE(copy.key, setting.key);
        QCOMPARE(copy.level, setting.level);
        // Valid JSON is not enough for success: an array holds no keys to apply.
        QVERIFY(!copy.fromJson(QStringLiteral("[1]")));
    }
};

VELMAR_TEST(TestVariantJson)
#include "tst_variantjson.moc"
