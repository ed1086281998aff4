/*
 * Checks how model::PropertyType turns a data type number and a QVariant into a concrete property
 * object, and how these objects convert, print, clone and colour their values. Most tests go
 * through create(), which registers a type named "P" and asks it for a property; others construct
 * a property class directly or use the static creation functions. The registered types are shared
 * state, so init() resets the singletons before each test and data row. Numeric properties made
 * from a formula text such as "=SUM" are a separate variant that shows the formula and keeps the
 * number behind it.
 */
#include <model/property.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

namespace {

using Owned = std::unique_ptr<model::IProperty>;

// The type is returned as a plain pointer and is not put into Owned, unlike the properties made
// from it.
model::PropertyType* registered(int dataType, const QString& name = QStringLiteral("P"))
{
    return model::PropertyType::registerType(
        name, dataType, 1, QStringLiteral("m"), true, QString());
}

// The result may be null: some data types have no value, so a test checks the pointer where that
// matters.
Owned create(int dataType, const QVariant& value)
{
    return Owned(registered(dataType)->createProperty(value));
}

} // namespace

class TestProperty : public QObject
{
    Q_OBJECT

private slots:
    // Done before each test and data row, so that a type "P" registered earlier cannot influence
    // the next one.
    void init() { testSupport::resetSingletons(); }

    void createdValues_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<int>("variantType");
        QTest::addColumn<QString>("text");
        // 3000000000 exceeds the 32-bit maximum of 2147483647, so a detour through int would lose
        // it.
        QTest::newRow("long above 32 bits") << 3 << QVariant(QStringLiteral("3000000000"))
                                            << int(QMetaType::LongLong) << "3000000000";
        // This needs 63 bits; a detour through double, with its 53-bit mantissa, would round it.
        QTest::newRow("long maximum") << 3 << QVariant(qint64(9223372036854775807LL))
                                      << int(QMetaType::LongLong) << "9223372036854775807";
        QTest::newRow("int") << 4 << QVariant(-12) << int(QMetaType::Int) << "-12";
        // Text that is not entirely a number gives 0, not the leading 12.
        QTest::newRow("int from bad text")
            << 4 << QVariant(QStringLiteral("12abc")) << int(QMetaType::Int) << "0";
        // The sum is 0.30000000000000004 in binary floating point; printing at most 15 significant
        // digits gives "0.3".
        QTest::newRow("double") << 5 << QVariant(0.1 + 0.2) << int(QMetaType::Double) << "0.3";
        QTest::newRow("double, 15 digits")
            << 5 << QVariant(1.0 / 3.0) << int(QMetaType::Double) << "0.333333333333333";
        // Widened to double and printed with 15 digits, the float would read 0.100000001490116, so
        // floats need a shorter output.
        QTest::newRow("float") << 6 << QVariant(0.1) << int(QMetaType::Float) << "0.1";
        // QVariant reads a text as true unless it is empty, "0" or "false", hence "yes" is true.
        QTest::newRow("bool") << 7 << QVariant(QStringLiteral("yes")) << int(QMetaType::Bool)
                              << "true";
        QTest::newRow("bool false") << 7 << QVariant(false) << int(QMetaType::Bool) << "false";
        QTest::newRow("date") << 8 << QVariant(QStringLiteral("2024-03-05"))
                              << int(QMetaType::QDate) << "2024-03-05";
        // Dates are read in ISO form. Another notation gives an invalid date, which still has the
        // type QDate but prints as empty text.
        QTest::newRow("invalid date")
            << 8 << QVariant(QStringLiteral("5.3.2024")) << int(QMetaType::QDate) << "";
        // The 250 milliseconds do not appear in the text.
        QTest::newRow("date-time")
            << 9 << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 250)))
            << int(QMetaType::QDateTime) << "2024-03-05T14:07:09";
        QTest::newRow("invalid date-time")
            << 9 << QVariant(QDateTime()) << int(QMetaType::QDateTime) << "";
        QTest::newRow("ID") << 10 << QVariant(7) << int(QMetaType::QString) << "7";
        QTest::newRow("IDREF") << 11 << QVariant(QStringLiteral("ref")) << int(QMetaType::QString)
                               << "ref";
        QTest::newRow("URI of a number") << 12 << QVariant(42) << int(QMetaType::QString) << "42";
        // Formula handling is for the numeric types; a text property keeps "=SUM" as an ordinary
        // string.
        QTest::newRow("text formula stays text")
            << 2 << QVariant(QStringLiteral("=SUM")) << int(QMetaType::QString) << "=SUM";
        // An unknown data type stores its value as text, whatever type came in.
        QTest::newRow("unknown datatype") << 0 << QVariant(1.5) << int(QMetaType::QString) << "1.5";
    }

    void createdValues()
    {
        QFETCH(int, dataType);
        QFETCH(QVariant, input);
        QFETCH(int, variantType);
        QFETCH(QString, text);
        const Owned property = create(dataType, input);
        QVERIFY(property);
        QCOMPARE(property->getValue().userType(), variantType);
        QCOMPARE(property->toString(), text);
        QCOMPARE(property->getDataType(), dataType);
        // The property must point to the registered type object itself, so the pointers are
        // compared.
        QCOMPARE(property->getPropertyType(),
            model::PropertyType::lookupByName(QStringLiteral("P"), dataType));

        const Owned copy(property->clone());
        // Compares the dynamic classes, since a clone of a base or sibling class could still hold
        // an equal value.
        QVERIFY(typeid(*copy) == typeid(*property));
        QCOMPARE(copy->getValue(), property->getValue());
        QCOMPARE(copy->getPropertyType(), property->getPropertyType());
    }

    void typeDataComesFromTheType()
    {
        const Owned property = create(5, 2.5);
        // The key joins the type's name and the name of its data type with "##".
        QCOMPARE(property->getKeyString(), QStringLiteral("P##xs:double"));
        QCOMPARE(property->getPropertyTypeKey(), model::PropertyTypeKey(QStringLiteral("P"), 5));
        QCOMPARE(property->getUnit(), QStringLiteral("m"));
        QVERIFY(property->getDataTypeText().isEmpty());

        // A property without a type has to answer with placeholders and must not follow the null
        // pointer.
        const model::PropertyDouble orphan(1.0, nullptr);
        QCOMPARE(orphan.getDataType(), -1);
        QCOMPARE(orphan.getKeyString(), QStringLiteral("undefined##datatype_undefined"));
    }

    void noValueForVoidAndUndefined()
    {
        // These data types yield a null pointer even though a usable value is given.
        QVERIFY(!create(1, 1));
        QVERIFY(!create(-1, 1));
        QVERIFY(!create(13, 1));
        // Type 0 is in this list although create() makes a plain property for it: it has no
        // coloured variant.
        for (int dataType : {-1, 0, 1, 13})
            QVERIFY(!registered(dataType)->createColorProperty(1, Qt::red, Qt::blue));
    }

    void setValueConverts()
    {
        const Owned number = create(4, 5);
        // The unreadable text replaces the 5 with 0; the old value is not kept.
        number->setValue(QStringLiteral("12abc"));
        QCOMPARE(number->getValue(), QVariant(0));
        const Owned real = create(5, 5.5);
        real->setValue(QStringLiteral("12abc"));
        QCOMPARE(real->getValue(), QVariant(0.0));
        const Owned big = create(3, 0);
        big->setValue(QStringLiteral("9223372036854775807"));
        // Reading the value from a clone checks the conversion and the copying of the full 64 bits
        // together.
        QCOMPARE(Owned(big->clone())->getValue(), QVariant(qint64(9223372036854775807LL)));

        const Owned flag = create(7, true);
        for (const char* falseText : {"", "0", "false"}) {
            // Set back to true first; otherwise the second and third text would pass without
            // having changed anything.
            flag->setValue(true);
            flag->setValue(QString::fromLatin1(falseText));
            QCOMPARE(flag->toString(), QStringLiteral("false"));
        }
        // Follows the same rule as "yes": "no" is not among the false texts, so it is true.
        flag->setValue(QStringLiteral("no"));
        QCOMPARE(flag->toString(), QStringLiteral("true"));

        const Owned date = create(8, QDate(2024, 1, 2));
        // Month 13 does not exist, so the valid date is replaced by an invalid one.
        date->setValue(QStringLiteral("2024-13-40"));
        QVERIFY(!date->getValue().toDate().isValid());
        QVERIFY(date->toString().isEmpty());

        const Owned unknown = create(0, QStringLiteral("kept"));
        // A property of unknown type ignores setValue() and keeps the text it was created with.
        unknown->setValue(QStringLiteral("other"));
        QCOMPARE(unknown->toString(), QStringLiteral("kept"));
    }

    void plainValuesHaveNoColours()
    {
        const Owned text = create(2, QStringLiteral("a"));
        // Setting a colour on a plain property is accepted without effect, so callers need not
        // know which variant they hold.
        text->setColor(Qt::red);
        text->setColor2(Qt::blue);
        QVERIFY(!text->getColor().isValid());
        QVERIFY(!text->getColor2().isValid());
    }

    void colourVariants()
    {
        model::PropertyType* type = registered(5);
        model::PropertyDoubleColor fresh(1.5, type);
        QVERIFY(!fresh.getColor().isValid());
        QVERIFY(!fresh.getColor2().isValid());
        fresh.setColor(Qt::yellow);
        QCOMPARE(fresh.getColor(), QColor(Qt::yellow));
        QVERIFY(!fresh.getColor2().isValid());

        // First colour: text; second: background. No formula handling here.
        const Owned colored(type->createColorProperty(QStringLiteral("=SUM"), Qt::red, Qt::blue));
        QVERIFY(dynamic_cast<model::PropertyDoubleColor*>(colored.get()));
        // The order is easily confused: the first colour argument, red, comes back from
        // getColor2(), and the second, blue, from getColor().
        QCOMPARE(colored->getColor2(), QColor(Qt::red));
        QCOMPARE(colored->getColor(), QColor(Qt::blue));
        // The coloured variant treats "=SUM" as an unreadable number and so holds 0.0.
        QCOMPARE(colored->getValue(), QVariant(0.0));

        const Owned copy(colored->clone());
        QVERIFY(dynamic_cast<model::PropertyDoubleColor*>(copy.get()));
        QCOMPARE(copy->getColor(), QColor(Qt::blue));

        // An invalid first colour is allowed, and the value 42 is still converted to text.
        const Owned uri(registered(12)->createColorProperty(42, QColor(), Qt::green));
        QVERIFY(dynamic_cast<model::PropertyURIColor*>(uri.get()));
        QCOMPARE(uri->toString(), QStringLiteral("42"));
    }

    void formulaTextsMakeSourceVariants_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QVariant>("number");
        QTest::newRow("long") << 3 << QVariant(qint64(4));
        QTest::newRow("int") << 4 << QVariant(4);
        QTest::newRow("double") << 5 << QVariant(4.5);
        QTest::newRow("float") << 6 << QVariant(4.5f);
    }

    void formulaTextsMakeSourceVariants()
    {
        QFETCH(int, dataType);
        QFETCH(QVariant, number);
        // The same create() call that gives a plain number for 4 gives the source variant for a
        // formula text.
        const Owned source = create(dataType, QStringLiteral("=SUM"));
        QCOMPARE(source->getValue(), QVariant(QStringLiteral("=SUM")));
        QCOMPARE(source->toString(), QStringLiteral("=SUM"));
        // The new number must not replace the formula in what the property shows.
        source->setValue(number);
        source->setColor(Qt::red);
        source->setColor2(Qt::white);
        QCOMPARE(source->toString(), QStringLiteral("=SUM"));

        const Owned copy(source->clone());
        QVERIFY(typeid(*copy) == typeid(*source));
        QCOMPARE(copy->getValue(), QVariant(QStringLiteral("=SUM")));
        QCOMPARE(copy->getColor(), QColor(Qt::red));
        QCOMPARE(copy->getColor2(), QColor(Qt::white));
        QCOMPARE(copy->getPropertyType(), source->getPropertyType());
    }

    void sourceNumberStaysBehindTheFormula()
    {
        model::PropertyDoubleSource source(0.0, registered(5));
        QVERIFY(source.getSource().isEmpty());
        source.setSource(QStringLiteral("=AVG_INH"));
        source.setValue(4.5);
        // value() gives the number, while getValue() gives the formula as long as one is set.
        QCOMPARE(source.value(), 4.5);
        QCOMPARE(source.getValue(), QVariant(QStringLiteral("=AVG_INH")));
        const Owned copy(source.clone());
        // The cast is unchecked and relies on clone() returning the same class.
        QCOMPARE(static_cast<model::PropertyDoubleSource&>(*copy).value(), 4.5);

        const Owned fromFormula = create(3, QStringLiteral("=MINMAX"));
        // The formula text is not parsed as a number, so the value behind it starts at 0.
        QCOMPARE(static_cast<model::PropertyLongSource&>(*fromFormula).value(), qint64(0));
    }

    void creationRegistersTheType()
    {
        // No type is registered beforehand; the creation itself has to do it, which the lookup
        // afterwards confirms.
        const Owned typed(model::PropertyType::createTypedProperty(
            QStringLiteral("Area"), 5, 2, QStringLiteral("m2"), false, QStringLiteral("12.5")));
        model::PropertyType* type = model::PropertyType::lookupByName(QStringLiteral("Area"), 5);
        QVERIFY(type);
        QCOMPARE(typed->getPropertyType(), type);
        QVERIFY(!type->getRegistrationFlag());
        QCOMPARE(type->getDomainMask(), 2);
        QCOMPARE(typed->getValue(), QVariant(12.5));

        // "xs:decimal" is not mapped to a known data type. The property falls back to the unknown
        // type, keeps the original type name as data type text, and leaves "1,5" unconverted.
        const Owned raw(model::PropertyType::createPropertyFromText(QStringLiteral("Grade"),
            QStringLiteral("xs:decimal"), 1, QString(), true, QStringLiteral("1,5")));
        QVERIFY(dynamic_cast<model::PropertyUnknownType*>(raw.get()));
        QCOMPARE(raw->getKeyString(), QStringLiteral("Grade##datatype_unknown"));
        QCOMPARE(raw->getDataTypeText(), QStringLiteral("xs:decimal"));
        QCOMPARE(raw->toString(), QStringLiteral("1,5"));
    }
};

VELMAR_TEST(TestProperty)
#include "tst_property.moc"
