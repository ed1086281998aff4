/*
 * Checks property types from the bottom up: datatype codes and their texts, keys, the registry
 * shared by the whole process, and the functions that sort keys. A key joins a name and a
 * datatype, as in Width##xs:double, and the registry holds one instance for each such text.
 * Registering a type again or making a value for it changes that instance, and a type object made
 * by a constructor passes its changes on to it. Domains, units and flags therefore collect in one
 * place, so the registry is emptied before each test.
 */
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using Comparator = bool (*)(const model::PropertyTypeKey&, const model::PropertyTypeKey&);

// Both sets hold key texts as PropertyTypeKey::toString writes them. A key that isn't listed is
// active and not marked, so an empty Marks treats all keys alike.
struct Marks : model::IPropertyTypeMarks
{
    bool isActive(const QString& keyText) const override { return !inactive.contains(keyText); }
    bool isEqualCheck(const QString& keyText) const override { return marked.contains(keyText); }
    QSet<QString> inactive;
    QSet<QString> marked;
};

// Compared as texts, two lists that don't match are reported with the entry where they part, in
// readable form.
QStringList keyTexts(const QVector<model::PropertyTypeKey>& keys)
{
    QStringList texts;
    for (const model::PropertyTypeKey& key : keys)
        texts << key.toString();
    return texts;
}

} // namespace

// Lets a function pointer travel through a test data column. The macro has to stand outside the
// unnamed namespace and before the first use of the type with addColumn or QFETCH.
Q_DECLARE_METATYPE(Comparator)

class TestPropertyType : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row as well, so the types registered by one comparator row don't merge
    // with those of the next.
    void init() { testSupport::resetSingletons(); }

    void dataTypeTexts()
    {
        // The position in the list is the code minus 1: void is code 1 at position 0, xs:anyURI is
        // code 12 at position 11.
        const QStringList texts {"void", "xs:string", "xs:long", "xs:int", "xs:double", "xs:float",
            "xs:boolean", "xs:date", "xs:dateTime", "xs:ID", "xs:IDREF", "xs:anyURI"};
        for (int dataType = 1; dataType <= 12; ++dataType) {
            QCOMPARE(model::dataTypeToString(dataType), texts.at(dataType - 1));
            QCOMPARE(model::stringToDataType(texts.at(dataType - 1)), dataType);
        }
        // Case matters, and a text that isn't known gives 0, as does an empty one.
        QCOMPARE(model::stringToDataType(QStringLiteral("xs:String")), 0);
        QCOMPARE(model::stringToDataType(QString()), 0);
        // Not the reverse of the line below: -1 is written as this text, but the text reads back
        // as 0.
        QCOMPARE(model::stringToDataType(QStringLiteral("datatype_undefined")), 0);
        QCOMPARE(model::dataTypeToString(-1), QStringLiteral("datatype_undefined"));
        QCOMPARE(model::dataTypeToString(0), QStringLiteral("datatype_unknown"));
        QCOMPARE(model::dataTypeToString(13), QStringLiteral("datatype_unknown"));
        QCOMPARE(
            model::dataTypeToDisplayString(5), QStringLiteral("Floating point number (double)"));
        QCOMPARE(model::dataTypeToDisplayString(-1), QStringLiteral("Undefined"));
        QCOMPARE(model::dataTypeToDisplayString(42), QStringLiteral("Unknown"));
        // Code 1, void, has no display text, which differs from the Unknown given for a code
        // outside the list.
        QVERIFY(model::dataTypeToDisplayString(1).isEmpty());
    }

    void dataTypeGroupsAndNeutralValues()
    {
        QList<int> numeric;
        QList<int> textual;
        // Goes one past the last code and down to -1, so the codes without a real datatype are
        // shown to be in neither group.
        for (int dataType = -1; dataType <= 13; ++dataType) {
            if (model::isNumericDataType(dataType))
                numeric << dataType;
            if (model::isTextualDataType(dataType))
                textual << dataType;
        }
        QCOMPARE(numeric, QList<int>({3, 4, 5, 6}));
        // Booleans, dates and IDs count as textual along with strings; void belongs to neither
        // group.
        QCOMPARE(textual, QList<int>({2, 7, 8, 9, 10, 11, 12}));

        QCOMPARE(model::defaultValueForDataType(2), QVariant(QString()));
        QCOMPARE(model::defaultValueForDataType(5), QVariant(0));
        QCOMPARE(model::defaultValueForDataType(7), QVariant(false));
        QCOMPARE(model::defaultValueForDataType(-1), QVariant(0));
        // The neutral date is a point in time, second 0, held as local time. A plain date would
        // turn into local midnight, which is second 0 just where the offset from UTC is zero.
        const QDateTime epoch = model::defaultValueForDataType(8).toDateTime();
        QCOMPARE(epoch.toSecsSinceEpoch(), qint64(0));
        QCOMPARE(epoch.timeSpec(), Qt::LocalTime);
        QCOMPARE(model::defaultValueForDataType(9), QVariant(epoch));

        // The whole text has to be a number: leading digits as in 12abc aren't enough, and an
        // invalid variant isn't taken as 0.
        QVERIFY(model::isNumber(QStringLiteral("1.5")));
        QVERIFY(model::isNumber(7));
        QVERIFY(!model::isNumber(QStringLiteral("12abc")));
        QVERIFY(!model::isNumber(QVariant()));
    }

    void keyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("rebuilt");
        QTest::newRow("plain") << "Height##xs:double"
                               << "Height" << 5 << "Height##xs:double";
        // The last separator counts, so a name may contain one itself: a##b is the name and xs:int
        // the datatype.
        QTest::newRow("separator in name") << "a##b##xs:int"
                                           << "a##b" << 4 << "a##b##xs:int";
        // An empty text gives the same state as a default key, with code -1, while other texts
        // without a usable datatype give 0.
        QTest::newRow("empty") << ""
                               << "" << -1 << "##datatype_undefined";
        // Reading and writing don't restore this text: the datatype reads as 0 and is then written
        // as unknown.
        QTest::newRow("undefined reads as unknown") << "W##datatype_undefined"
                                                    << "W" << 0 << "W##datatype_unknown";
        QTest::newRow("unknown datatype text") << "W##xs:decimal"
                                               << "W" << 0 << "W##datatype_unknown";
        // Without a separator the whole text is the name, and the datatype is unknown rather than
        // undefined.
        QTest::newRow("no separator") << "Width"
                                      << "Width" << 0 << "Width##datatype_unknown";
        // With no separator the datatype is read from the second character on. That leaves xs:int
        // here, so the key gets code 4 while the name keeps the full text.
        QTest::newRow("no separator, datatype from second character")
            << "xxs:int"
            << "xxs:int" << 4 << "xxs:int##xs:int";
    }

    void keyText()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(int, dataType);
        QFETCH(QString, rebuilt);
        const model::PropertyTypeKey key = model::PropertyTypeKey::fromString(text);
        QCOMPARE(key.getName(), name);
        QCOMPARE(key.getDataType(), dataType);
        QCOMPARE(key.toString(), rebuilt);
        // The static helper must build the same text as a parsed key, because that text is what
        // finds a type in the registry.
        QCOMPARE(model::PropertyTypeKey::makeKeyString(name, dataType), rebuilt);
    }

    void keysDropSubstituteCharacters()
    {
        // Character 0x1a is the control character called substitute. It's dropped wherever a name
        // enters, through the constructor, makeKeyString or setName, so names that differ just by
        // it share one key.
        const QString name = QStringLiteral("Height") + QChar(0x1a);
        const model::PropertyTypeKey key(name, 5);
        QCOMPARE(key.getName(), QStringLiteral("Height"));
        QCOMPARE(key.toString(), QStringLiteral("Height##xs:double"));
        QCOMPARE(model::PropertyTypeKey::makeKeyString(name, 5), key.toString());
        model::PropertyTypeKey renamed;
        renamed.setName(QChar(0x1a) + QStringLiteral("W"));
        QCOMPARE(renamed.getName(), QStringLiteral("W"));
    }

    // Equal keys match in name, including case, and in datatype.
    void keyEqualityAndValidity()
    {
        const model::PropertyTypeKey a(QStringLiteral("Width"), 5);
        QVERIFY(a == a);
        QVERIFY(a == model::PropertyTypeKey(QStringLiteral("Width"), 5));
        QVERIFY(a != model::PropertyTypeKey(QStringLiteral("Width"), 4));
        QVERIFY(a != model::PropertyTypeKey(QStringLiteral("width"), 5));
        QVERIFY(a.isValid());
        QVERIFY(!model::PropertyTypeKey().isValid());
        QVERIFY(!model::PropertyTypeKey(QStringLiteral("Width"), -1).isValid());
        QVERIFY(!model::PropertyTypeKey(QString(), 5).isValid());
        // A valid key needs a name and a code other than -1. Unknown, code 0, is enough, so types
        // with a foreign datatype text can still be registered.
        QVERIFY(model::PropertyTypeKey(QStringLiteral("Width"), 0).isValid());
        // Three keys go in and two stay, since the second equals the first. That requires the hash
        // to agree with the equality operator.
        const QSet<model::PropertyTypeKey> keys {a,
            model::PropertyTypeKey(QStringLiteral("Width"), 5),
            model::PropertyTypeKey(QStringLiteral("Width"), 4)};
        QCOMPARE(keys.size(), 2);
    }

    void registrationMergesIntoOneInstance()
    {
        // Registered with domain 1, no unit and inheritable. The second registration has the same
        // key once its substitute character is dropped, so it returns this pointer instead of a
        // new instance.
        model::PropertyType* first = model::PropertyType::registerType(
            QStringLiteral("Width"), 5, 1, QString(), true, QString());
        first->setDisplayName(QStringLiteral("Breite"));
        model::PropertyType* second
            = model::PropertyType::registerType(QStringLiteral("Width") + QChar(0x1a), 5, 2,
                QStringLiteral("m"), false, QStringLiteral("ignored"));
        QCOMPARE(second, first);
        // The domains are joined, 1 and 2 giving 3, while the unit and the inheritable flag take
        // the later values. The display name isn't part of a registration and survives.
        QCOMPARE(first->getDomainMask(), 3);
        QCOMPARE(first->getUnit(), QStringLiteral("m"));
        QVERIFY(!first->isInheritable());
        QCOMPARE(first->getDisplayName(), QStringLiteral("Breite"));
        // The text passed along is dropped because code 5 already names the datatype;
        // constructorsRegister shows the case where it's kept.
        QVERIFY(first->getDataTypeText().isEmpty());
        QCOMPARE(model::PropertyType::getRegistry().size(), 1);

        QCOMPARE(model::PropertyType::lookup(QStringLiteral("Width##xs:double")), first);
        QCOMPARE(model::PropertyType::lookupByName(QStringLiteral("Width"), 5), first);
        QCOMPARE(model::PropertyType::lookupByKey(first->getKey()), first);
        // The datatype belongs to the key, so the same name with another code isn't found. A
        // lookup gives null then and registers nothing, as the size further down confirms.
        QCOMPARE(model::PropertyType::lookupByName(QStringLiteral("Width"), 4), nullptr);
        QCOMPARE(first->getKeyString(), QStringLiteral("Width##xs:double"));

        // A value made for a name with substitutes and another unit lands on the same instance.
        const std::unique_ptr<model::IProperty> value(model::PropertyType::createTypedProperty(
            QChar(0x1a) + QStringLiteral("Width"), 5, 4, QStringLiteral("mm"), true, 2.5));
        QCOMPARE(value->getPropertyType(), first);
        QCOMPARE(value->getKeyString(), QStringLiteral("Width##xs:double"));
        // The unit can still move from m to mm because no value of this type existed before. The
        // domains grow from 3 to 7.
        QCOMPARE(first->getUnit(), QStringLiteral("mm"));
        QCOMPARE(first->getDomainMask(), 7);
        QCOMPARE(model::PropertyType::getRegistry().size(), 1);
    }

    // A type whose values stand in one unit keeps it when a value in another unit is made: that
    // value carries its unit itself, in its copies too, and editing it leaves the type alone.
    void valuesInAnotherUnitKeepTheirOwn()
    {
        // All values share the key Work##xs:double and therefore one type; the unit is the part
        // that varies.
        const auto work = [](const char* unit, double value) {
            return std::unique_ptr<model::IProperty>(
                model::PropertyType::createTypedProperty(QStringLiteral("Work"),
                    model::DataTypeDouble, 2, QString::fromLatin1(unit), true, value));
        };
        // Order matters here: the first value gives the type its unit, days. The m3 value finds
        // that unit taken and keeps its own, the second days value needs none of its own, and the
        // one with an empty unit shows that of the type.
        const std::unique_ptr<model::IProperty> days = work("days", 12.0);
        const std::unique_ptr<model::IProperty> volume = work("m3", 40.0);
        const std::unique_ptr<model::IProperty> more = work("days", 3.0);
        const std::unique_ptr<model::IProperty> plain = work("", 1.0);
        model::PropertyType* type = days->getPropertyType();
        QCOMPARE(volume->getPropertyType(), type);
        QCOMPARE(type->getUnit(), QStringLiteral("days"));
        QCOMPARE(days->getUnit(), QStringLiteral("days"));
        QCOMPARE(volume->getUnit(), QStringLiteral("m3"));
        QVERIFY(!more->hasOwnUnit());
        QCOMPARE(plain->getUnit(), QStringLiteral("days"));
        const std::unique_ptr<model::IProperty> copy(volume->clone());
        QCOMPARE(copy->getUnit(), QStringLiteral("m3"));
        // Tells the two kinds apart: the days value reads its unit from the type and now shows h,
        // while the m3 value is unaffected.
        type->setUnit(QStringLiteral("h"));
        QCOMPARE(days->getUnit(), QStringLiteral("h"));
        QCOMPARE(volume->getUnit(), QStringLiteral("m3"));
    }

    void constructorsRegister()
    {
        // The constructor without arguments leaves the registry alone; the two below register. The
        // key text is built from the name undefined, yet the type isn't valid.
        const model::PropertyType unregistered;
        QCOMPARE(unregistered.getKeyString(), QStringLiteral("undefined##datatype_undefined"));
        QVERIFY(!unregistered.isValid());
        QVERIFY(unregistered.isInheritable());
        QVERIFY(model::PropertyType::getRegistry().isEmpty());

        // The final true asks for registration. The object itself doesn't enter the registry: a
        // separate instance with the same domains and settings does, and the registration flag
        // stays with the object made here.
        const model::PropertyType copy(
            4, QStringLiteral("Storey"), 8, QStringLiteral("m"), false, true);
        QVERIFY(copy.getRegistrationFlag());
        const model::PropertyType* registered
            = model::PropertyType::lookupByName(QStringLiteral("Storey"), 4);
        QVERIFY(registered && registered != &copy);
        QVERIFY(!registered->getRegistrationFlag());
        QCOMPARE(registered->getDomainMask(), 8);
        QVERIFY(!registered->isInheritable());

        // The text xs:decimal isn't a known datatype, so the code is 0 and the key says unknown.
        // The registered instance keeps the text, so the original datatype isn't lost.
        const model::PropertyType fromFile(
            QStringLiteral("Grade"), 1, QString(), true, QStringLiteral("xs:decimal"));
        QCOMPARE(fromFile.getDataType(), 0);
        QCOMPARE(model::PropertyType::lookup(QStringLiteral("Grade##datatype_unknown"))
                     ->getDataTypeText(),
            QStringLiteral("xs:decimal"));
    }

    void settersOfCopiesReachTheRegisteredInstance()
    {
        // This object and the registered instance are two separate objects from here on. A setter
        // called on the copy changes both, which is what each step below relies on.
        model::PropertyType copy(2, QStringLiteral("Code"), 1, QString(), true, true);
        model::PropertyType* registered
            = model::PropertyType::lookupByName(QStringLiteral("Code"), 2);
        QCOMPARE(copy.getDisplayName(), QStringLiteral("Code"));
        // No display name is stored, although the getter answers with the plain name; this call is
        // how the two cases are told apart.
        QVERIFY(copy.hasEmptyDisplayName());

        copy.setDisplayName(QStringLiteral("Kennung"));
        QCOMPARE(registered->getDisplayName(), QStringLiteral("Kennung"));
        QVERIFY(copy.isModified() && registered->isModified());

        copy.clearModified();
        QVERIFY(!copy.isModified() && !registered->isModified());
        // Setting the value that is already there marks neither object as modified.
        copy.setDisplayName(QStringLiteral("Kennung"));
        QVERIFY(!copy.isModified() && !registered->isModified());

        // A copy that already holds the value still hands it on.
        model::PropertyType holder = *registered;
        // The holder was copied while the unit was empty, and the registered instance moves on to
        // mm. Setting an empty unit on the holder changes nothing in the holder, so it isn't
        // marked, but the registered unit still has to go from mm back to empty and is marked.
        registered->setUnit(QStringLiteral("mm"));
        registered->clearModified();
        holder.setUnit(QString());
        QVERIFY(registered->getUnit().isEmpty());
        QVERIFY(registered->isModified() && !holder.isModified());

        copy.setInheritable(false);
        QVERIFY(!registered->isInheritable());

        // The updated flag stays on its instance; domains travel without marking anything.
        copy.setUpdated();
        QVERIFY(copy.isUpdated() && !registered->isUpdated());
        // Adding 6 to domain 1 gives 7, and removing 1 further down leaves 6, in both objects.
        copy.addDomains(6);
        QCOMPARE(registered->getDomainMask(), 7);
        // Changing the inheritable flag had marked the instance, so the mark is cleared to show
        // that removing domains doesn't set it.
        registered->clearModified();
        copy.removeDomains(1);
        QCOMPARE(registered->getDomainMask(), 6);
        QCOMPARE(copy.getDomainMask(), 6);
        QVERIFY(!registered->isModified());
    }

    void purgeKeepsTypesWithDomains()
    {
        model::PropertyType::registerType(QStringLiteral("kept"), 2, 1, QString(), true, QString());
        model::PropertyType* unused = model::PropertyType::registerType(
            QStringLiteral("unused"), 2, 4, QString(), true, QString());
        // Domain 4 was the only one, so the mask becomes 0 and the type is due for removal. The
        // modified flag set next doesn't protect it.
        unused->removeDomains(4);
        unused->setModified();
        model::PropertyType::purgeUnusedTypes();
        QCOMPARE(model::PropertyType::getRegistry().keys(), QStringList({"kept##xs:string"}));

        model::PropertyType* kept = model::PropertyType::lookupByName(QStringLiteral("kept"), 2);
        kept->setModified();
        kept->setUpdated();
        // The two flags are cleared separately: this one leaves the updated flag standing.
        model::PropertyType::clearAllModified();
        QVERIFY(!kept->isModified() && kept->isUpdated());
        model::PropertyType::clearAllUpdated();
        QVERIFY(!kept->isUpdated());
    }

    void purgeKeepsTypesThatValuesPointAt()
    {
        model::PropertyType* type = model::PropertyType::registerType(QStringLiteral("stored"),
            model::DataTypeString, 4, QStringLiteral("m"), true, QString());
        model::Repository repository;
        // The stored value and the clone taken next both point at the type, which makes the count
        // of 2 checked below.
        repository.setProperty(QStringLiteral("a"), type->createProperty(QStringLiteral("x")));
        std::unique_ptr<model::IProperty> copy(
            repository
                .getProperty(QStringLiteral("a"), QStringLiteral("stored"), model::DataTypeString)
                ->clone());
        // Leaves the type without a domain, as in the test before, so the purge can spare it just
        // because values still point at it.
        type->removeDomains(4);

        model::PropertyType::purgeUnusedTypes();
        QCOMPARE(model::PropertyType::lookup(QStringLiteral("stored##xs:string")), type);
        QCOMPARE(type->getValueCount(), 2);
        const model::IProperty* stored = repository.getProperty(
            QStringLiteral("a"), QStringLiteral("stored"), model::DataTypeString);
        // Key and unit of a value are read through its type, which is why a type with living
        // values has to stay.
        QCOMPARE(stored->getKeyString(), QStringLiteral("stored##xs:string"));
        QCOMPARE(stored->getUnit(), QStringLiteral("m"));

        // Clearing the repository gives up the stored value and the reset gives up the clone. With
        // the count at 0 and no domain left, the next purge removes the type.
        repository.clear(true);
        copy.reset();
        QCOMPARE(type->getValueCount(), 0);
        model::PropertyType::purgeUnusedTypes();
        QVERIFY(model::PropertyType::getRegistry().isEmpty());
    }

    void valuesOutliveAResetOfTheRegistry()
    {
        model::PropertyType* type = model::PropertyType::registerType(
            QStringLiteral("kept"), model::DataTypeDouble, 1, QStringLiteral("m"), true, QString());
        const std::unique_ptr<model::IProperty> value(type->createProperty(2.5));
        // The registry lets go of its types while a value still points at one. That instance has
        // to live on, since the value asks it for key and unit below.
        testSupport::resetSingletons();
        QVERIFY(model::PropertyType::getRegistry().isEmpty());
        QCOMPARE(value->getKeyString(), QStringLiteral("kept##xs:double"));
        QCOMPARE(value->getUnit(), QStringLiteral("m"));
    }

    void comparatorsAreStrictWeakOrders_data()
    {
        QTest::addColumn<Comparator>("less");
        QTest::addColumn<QStringList>("expected");
        // The keys named zeta have no registered type and so no unit, display name or domain. They
        // come last in both directions and keep their own order by key text, so turning the sort
        // around doesn't mean reversing the list.
        const QStringList unregisteredLast {"zeta##xs:int", "zeta##xs:long"};
        // The units are none for b, kg for c, m for a and s for d, so the empty unit sorts first.
        QTest::newRow("unit up") << Comparator(model::lessByUnit)
                                 << QStringList({"b##xs:double", "c##xs:string", "a##xs:double",
                                        "d##xs:boolean"})
                + unregisteredLast;
        QTest::newRow("unit down")
            << Comparator(model::greaterByUnit)
            << QStringList({"d##xs:boolean", "a##xs:double", "c##xs:string", "b##xs:double"})
                + unregisteredLast;
        // a and d have no display name and count under their plain names, which gives a, b, d and
        // x.
        QTest::newRow("display name up")
            << Comparator(model::lessByDisplayName)
            << QStringList({"a##xs:double", "b##xs:double", "d##xs:boolean", "c##xs:string"})
                + unregisteredLast;
        QTest::newRow("display name down")
            << Comparator(model::greaterByDisplayName)
            << QStringList({"c##xs:string", "d##xs:boolean", "b##xs:double", "a##xs:double"})
                + unregisteredLast;
        // Domains sort by their text, not by the mask: d is all, b is building, a is geometry and
        // c is geometry;activities. By number d, with the largest mask, would come last.
        QTest::newRow("domain up")
            << Comparator(model::lessByDomain)
            << QStringList({"d##xs:boolean", "b##xs:double", "a##xs:double", "c##xs:string"})
                + unregisteredLast;
        QTest::newRow("domain down")
            << Comparator(model::greaterByDomain)
            << QStringList({"c##xs:string", "a##xs:double", "b##xs:double", "d##xs:boolean"})
                + unregisteredLast;
        // An empty list means that no exact order is expected. Several keys tie under these
        // comparators, a and b by datatype for example, so just the ordering rules and the sorted
        // state are checked.
        QTest::newRow("datatype up") << Comparator(model::lessByDataType) << QStringList();
        QTest::newRow("datatype down") << Comparator(model::greaterByDataType) << QStringList();
        QTest::newRow("active up") << Comparator(model::lessByActive) << QStringList();
        QTest::newRow("active down") << Comparator(model::greaterByActive) << QStringList();
        QTest::newRow("equal check up") << Comparator(model::lessByEqualCheck) << QStringList();
        QTest::newRow("equal check down")
            << Comparator(model::greaterByEqualCheck) << QStringList();
    }

    void comparatorsAreStrictWeakOrders()
    {
        QFETCH(Comparator, less);
        QFETCH(QStringList, expected);
        // Registers a type and sets its display name in one step; an empty display text leaves the
        // type showing its plain name.
        const auto reg = [](const char* name, int dataType, const char* unit, const char* display,
                             int domains) {
            model::PropertyType* type = model::PropertyType::registerType(QString::fromLatin1(name),
                dataType, domains, QString::fromLatin1(unit), true, QString());
            type->setDisplayName(QString::fromLatin1(display));
        };
        // Domain texts: "geometry", "building", "geometry;activities", "all".
        reg("a", 5, "m", "", 0x1);
        reg("b", 5, "", "b", 0x8);
        reg("c", 2, "kg", "x", 0x3);
        reg("d", 7, "s", "", 0xffffff);
        Marks marks;
        marks.inactive = {QStringLiteral("a##xs:double"), QStringLiteral("zeta##xs:int")};
        marks.marked = {QStringLiteral("c##xs:string")};
        // The comparators are plain functions with two keys and no place for settings, so the
        // marks reach them through this shared pointer. The object has to stay alive while they
        // are in use.
        model::setPropertyTypeSortMarks(&marks);

        // Starts out of order and mixes registered with unregistered keys, since a comparator has
        // to handle both in the same sort.
        QVector<model::PropertyTypeKey> keys {{QStringLiteral("zeta"), 4}, {QStringLiteral("d"), 7},
            {QStringLiteral("zeta"), 3}, {QStringLiteral("a"), 5}, {QStringLiteral("c"), 2},
            {QStringLiteral("b"), 5}};
        // Tries all 216 triples of the six keys. Sorting with std::sort is undefined unless no key
        // is less than itself, no two are less than each other, and both less and equivalent carry
        // over from x, y and z. A comparator that treats unregistered keys inconsistently fails
        // here before it reaches the sort.
        for (const model::PropertyTypeKey& x : keys) {
            QVERIFY(!less(x, x));
            for (const model::PropertyTypeKey& y : keys) {
                QVERIFY(!(less(x, y) && less(y, x)));
                for (const model::PropertyTypeKey& z : keys) {
                    if (less(x, y) && less(y, z))
                        QVERIFY(less(x, z));
                    // Equivalent means that neither is less. If x ties with y and y with z, then x
                    // must tie with z, which is the rule that missing values break most easily.
                    const bool xyEquivalent = !less(x, y) && !less(y, x);
                    const bool yzEquivalent = !less(y, z) && !less(z, y);
                    if (xyEquivalent && yzEquivalent)
                        QVERIFY(!less(x, z) && !less(z, x));
                }
            }
        }
        std::sort(keys.begin(), keys.end(), less);
        QVERIFY(std::is_sorted(keys.cbegin(), keys.cend(), less));
        if (!expected.isEmpty())
            QCOMPARE(keyTexts(keys), expected);
    }

    void marksOrderActiveAndEqualCheck()
    {
        const model::PropertyTypeKey on(QStringLiteral("on"), 2);
        const model::PropertyTypeKey off(QStringLiteral("off"), 2);
        // No marks are set at this point, so active and inactive can't be told apart and the two
        // keys tie.
        QVERIFY(!model::lessByActive(off, on) && !model::lessByActive(on, off));
        Marks marks;
        marks.inactive = {off.toString()};
        marks.marked = {on.toString()};
        model::setPropertyTypeSortMarks(&marks);
        // Inactive sorts before active going up, and below in the same way unmarked before marked.
        QVERIFY(model::lessByActive(off, on) && !model::lessByActive(on, off));
        QVERIFY(model::greaterByActive(on, off) && !model::greaterByActive(off, on));
        QVERIFY(model::lessByEqualCheck(off, on) && !model::lessByEqualCheck(on, off));
        QVERIFY(model::greaterByEqualCheck(on, off));
        // Datatypes are ordered by text: double has the higher code, 5 against 2, yet it comes
        // before string.
        QVERIFY(model::lessByDataType(model::PropertyTypeKey(QStringLiteral("x"), 5), on));
    }

    // The fallback differs between these lists: a code outside the list gives unknown for change
    // states and link types, but undefined for storage kinds and lag units.
    void vocabularies()
    {
        QCOMPARE(model::changeStateToString(0), QStringLiteral("unchanged"));
        QCOMPARE(model::changeStateToString(1), QStringLiteral("changed"));
        QCOMPARE(model::changeStateToString(2), QStringLiteral("updated"));
        QCOMPARE(model::changeStateToString(3), QStringLiteral("unknown"));
        QCOMPARE(model::storageKindToString(1), QStringLiteral("not stored"));
        QCOMPARE(model::storageKindToString(5), QStringLiteral("Url"));
        QCOMPARE(model::storageKindToString(0), QStringLiteral("undefined"));
        QCOMPARE(model::linkTypeToString(2), QStringLiteral("FS"));
        QCOMPARE(model::linkTypeToString(5), QStringLiteral("unknown"));
        QCOMPARE(model::lagUnitToString(14), QStringLiteral("mon"));
        // The codes of the lag units have gaps: 1 is the percent sign and 14 is mon, but 2 isn't
        // used.
        QCOMPARE(model::lagUnitToString(2), QStringLiteral("undefined"));
        // Units are read without regard to case, but the whole text has to match: a doubled
        // percent sign gives -1.
        QCOMPARE(model::stringToLagUnit(QStringLiteral("Mon")), 14);
        QCOMPARE(model::stringToLagUnit(QStringLiteral("MIN")), 10);
        QCOMPARE(model::stringToLagUnit(QStringLiteral("%")), 1);
        QCOMPARE(model::stringToLagUnit(QStringLiteral("%%")), -1);
        QCOMPARE(model::lagUnitTexts(), QStringList({"%", "min", "h", "d", "w", "mon"}));
    }
};

VELMAR_TEST(TestPropertyType)
#include "tst_propertytype.moc"
