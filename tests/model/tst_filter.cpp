/*
 * Checks how a filter pattern is split into conditions and how those conditions judge a value.
 * createFilterItems chooses one kind for the whole pattern, depending on the property's name and
 * data type and on a star in the pattern, and fills a list of conditions of that kind. Conditions
 * owns such a list and accepts() joins its members with "or", so the large table covers splitting
 * and matching together. The tests after the tables build single conditions directly and look at
 * their values, operators and assignment.
 */
#include <model/filter.h>

#include <testSupport/testregistry.h>

#include <QtTest>

namespace {

// A property of this name is filtered as text whatever its data type, as the row "object name is
// text" shows with a double.
const QString objectNameKey = QStringLiteral("_OBJECT_NAME_");

// Owns the conditions that a filter creates. Copying is forbidden because two owners would delete
// the same items twice. The filter is used only in the constructor, so it may be a temporary.
struct Conditions
{
    explicit Conditions(const model::Filter& filter) { filter.createFilterItems(items, kind); }
    ~Conditions() { qDeleteAll(items); }
    Conditions(const Conditions&) = delete;
    Conditions& operator=(const Conditions&) = delete;

    QList<model::FilterItem*> items;
    int kind = -1;
};

// Whether any condition of the filter accepts the value; an invalid variant is a missing value.
bool accepts(const model::Filter& filter, const QVariant& value, double tolerance)
{
    const Conditions conditions(filter);
    for (model::FilterItem* item : conditions.items) {
        bool match = false;
        switch (conditions.kind) {
        // The static casts are not checked at run time: the kind alone vouches for the class, and
        // identifier conditions have to be usable as FilterItemString too. A missing value becomes
        // the empty text here, so text conditions can't tell the two apart.
        case model::Filter::FilterKindText:
        case model::Filter::FilterKindIdentifier:
            match = static_cast<model::FilterItemString*>(item)->matches(value.toString());
            break;
        case model::Filter::FilterKindNumber: {
            // An invalid variant converts to 0. Without the null pointer below, a missing value
            // would pass "!3" as if it were the number 0.
            const double number = value.toDouble();
            match = static_cast<model::FilterItemDouble*>(item)->matches(
                value.isValid() ? &number : nullptr, tolerance);
            break;
        }
        case model::Filter::FilterKindDate: {
            // A named variable, because matches() takes its address.
            const QDateTime time = value.toDateTime();
            match = static_cast<model::FilterItemDateTime*>(item)->matches(
                value.isValid() ? &time : nullptr);
            break;
        }
        default:
            break;
        }
        if (match)
            return true;
    }
    // Also the result for a pattern without conditions: such a filter selects nothing rather than
    // everything.
    return false;
}

// All times lie in May 2019, the month used in the date patterns, so a row only has to vary the
// day and the time.
QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2019, 5, day), QTime(hour, minute, second));
}

} // namespace

class TestFilter : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        const model::Filter filter;
        QVERIFY(filter.getPattern().isEmpty());
        QVERIFY(filter.getKey().getName().isEmpty());
        QCOMPARE(filter.getKey().getDataType(), int(model::DataTypeUndefined));
        QVERIFY(filter.getCheckInh());
    }

    void patternsSelectValues_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");

        const QString p = QStringLiteral("p");
        const int text = model::DataTypeString;
        const int dbl = model::DataTypeDouble;
        const int lng = model::DataTypeLong;
        const int id = model::DataTypeID;
        const int dt = model::DataTypeDateTime;
        const QVariant none;
        // The parameters turn each argument into the exact type of its column before it is
        // streamed, since Qt Test does not accept a value of another type.
        const auto row = [&](const char* tag, const char* pattern, const QString& name,
                             int dataType, const QVariant& value, bool expected) {
            QTest::newRow(tag) << QString::fromUtf8(pattern) << name << dataType << value
                               << expected;
        };

        row("prefix, both sides lower-cased", "abc*", p, text, QStringLiteral("ABCdef"), true);
        row("prefix anchored at the start", "abc*", p, text, QStringLiteral("xabc"), false);
        // A star demands at least one character, and "!*" is its exact opposite, accepting only
        // the empty text.
        row("star takes a text", "*", p, text, QStringLiteral("x"), true);
        row("star refuses the empty text", "*", p, text, QString(), false);
        row("not-star takes the empty text", "!*", p, text, QString(), true);
        row("not-star refuses a text", "!*", p, text, QStringLiteral("x"), false);
        // As a wildcard set, "[1]" would match the single character 1, and "a1" would pass. The
        // brackets are therefore taken literally.
        row("brackets are literal", "a[1]", p, text, QStringLiteral("A[1]"), true);
        row("brackets are no set", "a[1]", p, text, QStringLiteral("a1"), false);
        row("question mark is one character", "a?c", p, text, QStringLiteral("abc"), true);
        row("question mark is not two", "a?c", p, text, QStringLiteral("abbc"), false);
        row("regex characters are literal", "a.c", p, text, QStringLiteral("abc"), false);
        row("whole text must match", "abc", p, text, QStringLiteral("abcd"), false);
        row("not takes other texts", "!abc", p, text, QStringLiteral("abd"), true);
        row("not refuses its text in any case", "!abc", p, text, QStringLiteral("ABC"), false);
        // The text must sort after the pattern by character code: n follows m. An empty text fails
        // any such ordering row here instead of counting as the smallest.
        row("greater by character codes", ">m", p, text, QStringLiteral("n"), true);
        row("ordering refuses the empty text", ">m", p, text, QString(), false);
        row("less-equal after lower-casing", "<=b", p, text, QStringLiteral("B"), true);
        // Blanks separate alternatives, and one match is enough. Quotes keep a term with a blank
        // together.
        row("alternatives, second", "red green", p, text, QStringLiteral("Green"), true);
        row("alternatives, none", "red green", p, text, QStringLiteral("blue"), false);
        row("quoted term with blank", "\"dark red\"", p, text, QStringLiteral("Dark Red"), true);
        // The lone hash gives no condition, so "abc" decides by itself.
        row("hash term skipped", "# abc", p, text, QStringLiteral("abc"), true);
        row("boolean as text", "true", p, int(model::DataTypeBoolean), QStringLiteral("true"),
            true);
        row("object name is text", "wall", objectNameKey, dbl, QStringLiteral("Wall"), true);

        // The lone ">" is joined with the 5 that follows. Taken as two conditions, the 5 would be
        // an alternative of its own and let 5.0 through in the next row.
        row("operator joins next term", "> 5", p, dbl, 6.0, true);
        row("greater is strict", "> 5", p, dbl, 5.0, false);
        row("decimal comma", "3,5", p, dbl, 3.5, true);
        // The difference of 0.0000001 is below the tolerance of 0.001 that the test passes; 3.6 in
        // the next row is 0.1 away.
        row("decimal point", "3.5", p, dbl, 3.5000001, true);
        row("outside the tolerance", "3.5", p, dbl, 3.6, false);
        row("three alternatives", "1 2 3", p, lng, 2, true);
        row("three alternatives, none", "1 2 3", p, lng, 4, false);
        row("not equal", "!3", p, dbl, 3.0, false);
        row("not equal, other value", "!3", p, dbl, 4.0, true);
        // A missing value fails even a negated number. Only "!*" looks for missing values.
        row("not equal, missing value", "!3", p, dbl, none, false);
        row("greater-equal", ">=2", p, lng, 2, true);
        row("less is strict", "<2", p, lng, 2, false);
        // The star turns the pattern into a text condition, so the number is tested as its text
        // "5".
        row("star on a number is a text condition", "*", p, dbl, 5.0, true);

        // A pattern without a time stands for the day from midnight up to, but not including, the
        // next midnight.
        row("date takes the whole day", "2019-05-03", p, dt, at(3, 15, 30), true);
        row("date refuses the next day", "2019-05-03", p, dt, at(4, 0), false);
        row("date refuses a missing value", "2019-05-03", p, dt, none, false);
        // Negation refuses the same whole day: 3 May is out from 00:00:00 to 23:59:59, while one
        // second earlier or later passes.
        row("not-date refuses its midnight", "!2019-05-03", p, dt, at(3, 0), false);
        row("not-date refuses the whole day", "!2019-05-03", p, dt, at(3, 15, 30), false);
        row("not-date refuses the day's end", "!2019-05-03", p, dt, at(3, 23, 59, 59), false);
        row("not-date takes the day before", "!2019-05-03", p, dt, at(2, 23, 59, 59), true);
        row("not-date takes the day after", "!2019-05-03", p, dt, at(4, 0), true);
        // The time in the pattern plays no part in negation: 08:00 is refused although the pattern
        // says 10:00.
        row("not-date-time refuses its day", "!2019-05-03T10:00:00", p, dt, at(3, 8), false);
        row("not-date refuses a missing value", "!2019-05-03", p, dt, none, false);
        // Ordering, unlike equality and negation, compares exact times. The pattern stands for
        // midnight, so 10:00 on the same day is already greater.
        row("after midnight is greater", ">2019-05-03", p, dt, at(3, 10), true);
        row("earlier time is less", "<2019-05-03T12:00:00", p, dt, at(3, 11), true);
        row("later time is not less", "<2019-05-03T12:00:00", p, dt, at(3, 13), false);
        // A plain date converts to midnight of its day, which lies inside the day of the pattern.
        row("date property", "2019-05-03", p, int(model::DataTypeDate), QDate(2019, 5, 3), true);

        // Identifiers are not lower-cased on either side, unlike texts. Wildcards and negation
        // work for them as well.
        row("identifier is case-sensitive", "AbC", p, id, QStringLiteral("abc"), false);
        row("identifier equal", "AbC", p, id, QStringLiteral("AbC"), true);
        row("identifier wildcard", "A?C", p, int(model::DataTypeIDREF), QStringLiteral("ABC"),
            true);
        row("identifier not", "!AbC", p, id, QStringLiteral("abc"), true);

        row("hash alone selects nothing", "#", p, text, QStringLiteral("#"), false);
        row("void type selects nothing", "x", p, int(model::DataTypeVoid), QStringLiteral("x"),
            false);
    }

    void patternsSelectValues()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(int, dataType);
        QFETCH(QVariant, value);
        QFETCH(bool, expected);

        const model::Filter filter(pattern, model::PropertyTypeKey(name, dataType));
        // The tolerance matters only for number conditions; the other kinds ignore it.
        QCOMPARE(accepts(filter, value, 0.001), expected);
    }

    void patternsSplitIntoConditions_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("operators");

        const QString p = QStringLiteral("p");
        // The casts to int are needed because the columns are declared as int and Qt Test compares
        // the exact types.
        QTest::newRow("operator joins")
            << QStringLiteral("> 5") << p << int(model::DataTypeDouble)
            << int(model::Filter::FilterKindNumber) << QStringList {QStringLiteral(">")};
        // No term follows the operator, so it stays a condition of its own beside the plain 5.
        QTest::newRow("operator last stands alone")
            << QStringLiteral("5 >=") << p << int(model::DataTypeInt)
            << int(model::Filter::FilterKindNumber)
            << QStringList {QString(), QStringLiteral(">=")};
        // One star in the second term decides for the whole pattern: the 1 becomes a text
        // condition too, even for a date-time property.
        QTest::newRow("star anywhere makes text")
            << QStringLiteral("1 2*") << p << int(model::DataTypeDateTime)
            << int(model::Filter::FilterKindText) << QStringList {QString(), QString()};
        QTest::newRow("identifier") << QStringLiteral("a !b") << p << int(model::DataTypeIDREF)
                                    << int(model::Filter::FilterKindIdentifier)
                                    << QStringList {QString(), QStringLiteral("!")};
        QTest::newRow("date") << QStringLiteral("<2019-01-01 2019-02-02") << p
                              << int(model::DataTypeDate) << int(model::Filter::FilterKindDate)
                              << QStringList {QStringLiteral("<"), QString()};
        QTest::newRow("uri") << QStringLiteral("http:") << p << int(model::DataTypeAnyURI)
                             << int(model::Filter::FilterKindText) << QStringList {QString()};
        // The kind follows from the property and is reported even when no condition results. A
        // caller must therefore look at the list, not at the kind, to see whether there is
        // anything to match.
        QTest::newRow("hash only") << QStringLiteral("#") << p << int(model::DataTypeString)
                                   << int(model::Filter::FilterKindText) << QStringList();
        QTest::newRow("blanks only") << QStringLiteral("   ") << p << int(model::DataTypeLong)
                                     << int(model::Filter::FilterKindNumber) << QStringList();
        // Void, undefined and unknown types have no kind of condition, so the pattern is not split
        // at all.
        QTest::newRow("void") << QStringLiteral("1") << p << int(model::DataTypeVoid)
                              << int(model::Filter::FilterKindNone) << QStringList();
        QTest::newRow("undefined") << QStringLiteral("1") << p << int(model::DataTypeUndefined)
                                   << int(model::Filter::FilterKindNone) << QStringList();
        QTest::newRow("unknown") << QStringLiteral("1") << p << int(model::DataTypeUnknown)
                                 << int(model::Filter::FilterKindNone) << QStringList();
    }

    void patternsSplitIntoConditions()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(int, dataType);
        QFETCH(int, kind);
        QFETCH(QStringList, operators);

        const Conditions conditions(model::Filter(pattern, model::PropertyTypeKey(name, dataType)));
        QCOMPARE(conditions.kind, kind);
        QStringList found;
        // An empty operator stands for plain equality.
        for (const model::FilterItem* item : conditions.items)
            found.append(item->getOperator());
        QCOMPARE(found, operators);
    }

    void conditionValues()
    {
        const model::FilterItemDouble greater(QStringLiteral(">5"));
        QCOMPARE(greater.getKind(), int(model::FilterItem::KindNumber));
        QCOMPARE(greater.getValue(), 5.0);
        QCOMPARE(model::FilterItemDouble(QStringLiteral("3,25")).getValue(), 3.25);
        // Text that is no number becomes 0 without any sign of an error.
        QCOMPARE(model::FilterItemDouble(QStringLiteral("abc")).getValue(), 0.0);

        const model::FilterItemString text(QStringLiteral("<=A[b]"));
        QCOMPARE(text.getOperator(), QStringLiteral("<="));
        // The placeholders for the brackets appear in lower case here but keep their capitals in
        // the identifier below. So "A[b]" first has its brackets replaced and is lower-cased only
        // afterwards.
        QCOMPARE(text.getPattern(), QStringLiteral("a&brlft&b&brrgt&"));
        QCOMPARE(model::FilterItemID(QStringLiteral("A[b]")).getPattern(),
            QStringLiteral("A&brLft&b&brRgt&"));

        // Blanks around the date are dropped: ">= 2019-05-03T10:20:30 " gives the operator ">="
        // and a valid time.
        const model::FilterItemDateTime date(QStringLiteral(">= 2019-05-03T10:20:30 "));
        QCOMPARE(date.getKind(), int(model::FilterItem::KindDate));
        QCOMPARE(date.getValue(), at(3, 10, 20, 30));
        // A date in another notation than year-month-day leaves the value invalid.
        QVERIFY(!model::FilterItemDateTime(QStringLiteral("03.05.2019")).getValue().isValid());
    }

    void anyValueConditions()
    {
        // Zero on purpose: it is a value and must satisfy "*". Only a null pointer counts as
        // missing.
        const double number = 0.0;
        const QDateTime time = at(3, 0);
        const model::FilterItemDouble anyNumber(QStringLiteral("*"));
        const model::FilterItemDouble noNumber(QStringLiteral("!*"));
        QVERIFY(anyNumber.isAny());
        QVERIFY(anyNumber.matches(&number, 0.1));
        QVERIFY(!anyNumber.matches(nullptr, 0.1));
        QVERIFY(noNumber.matches(nullptr, 0.1));
        QVERIFY(!noNumber.matches(&number, 0.1));
        // The ordering operators fall through to the value, 0.
        QVERIFY(model::FilterItemDouble(QStringLiteral(">*")).matches(&number, 0.1) == false);

        const model::FilterItemDateTime anyTime(QStringLiteral("*"));
        const model::FilterItemDateTime noTime(QStringLiteral("!*"));
        QVERIFY(anyTime.matches(&time));
        QVERIFY(!anyTime.matches(nullptr));
        QVERIFY(noTime.matches(nullptr));
        QVERIFY(!noTime.matches(&time));
    }

    void conditionsCompareByOperator()
    {
        model::FilterItemString a(QStringLiteral(">abc"));
        const model::FilterItemString b(QStringLiteral(">xyz"));
        const model::FilterItemDouble c(QStringLiteral("<1"));
        // Equality ignores the pattern: both conditions have the operator ">", and "abc" against
        // "xyz" makes no difference.
        QVERIFY(a == b);
        QVERIFY(a == a);
        QVERIFY(a != c);

        // Assigning through the base class copies only the base part. The operator and the kind
        // come from the number condition, while the pattern, held by the string class, stays
        // "abc". The kind therefore no longer tells which class the object has.
        model::FilterItem& base = a;
        base = c;
        QCOMPARE(a.getOperator(), QStringLiteral("<"));
        QCOMPARE(a.getKind(), int(model::FilterItem::KindNumber));
        QCOMPARE(a.getPattern(), QStringLiteral("abc"));
    }

    void comparisonOperators()
    {
        for (const char* op : {">", "<", "!", ">=", "<="})
            QVERIFY(model::isComparisonOperator(QString::fromLatin1(op)));
        // There is no sign for equality: "=" is not an operator, and neither is the empty text.
        // Inequality is "!" alone, not "!=".
        for (const char* op : {"=", "", "!=", "=>", ">>"})
            QVERIFY(!model::isComparisonOperator(QString::fromLatin1(op)));
    }
};

VELMAR_TEST(TestFilter)
#include "tst_filter.moc"
