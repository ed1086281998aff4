/*
 * Checks that lags and links between objects survive being turned into text and XML and read back,
 * from a single lag through a typed relation text to a whole relation section. The helpers at the
 * top build a small set of objects, run the writer or reader on strings and flatten a link set
 * into text lines, so that the tests mostly compare plain strings. QtTest runs the private slots
 * of a class one after another, and a slot ending in _data fills the table whose rows the slot of
 * the same base name fetches. The section tests declare their Projects before their link sets, so
 * the sets, which hand out pointers to those objects, are destroyed first. The moc include at the
 * end is needed because the Q_OBJECT classes are defined in a source file.
 */
#include <model/relationlag.h>
#include <model/relations.h>
#include <model/relationsections.h>

#include <model/element.h>

#include <basic/errorcode.h>
#include <basic/platform.h>

#include <testSupport/testregistry.h>

#include <QSignalSpy>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <limits>
#include <memory>
#include <vector>

namespace {

// The lag read back from the "lag" element the lag writes.
model::LagInfo roundTrip(const model::LagInfo& lag, QString* xml = nullptr)
{
    QString text;
    QXmlStreamWriter writer(&text);
    lag.writeXml(writer);
    // Closes what is still open and ends the text with a line break, which is why callers trim the
    // XML before comparing it.
    writer.writeEndDocument();
    if (xml)
        *xml = text;
    QXmlStreamReader reader(text);
    reader.readNextStartElement();
    // Starts from values the callers do not pass, so a field that readXml leaves alone shows up as
    // 9 in the comparison.
    model::LagInfo read(9, 9.0, 9);
    // The opposite of what is expected back: an elapsed lag is read into a working one, so the
    // missing mark must clear the flag, and a working lag is read into an elapsed one, so the mark
    // must set it.
    read.workingTime = !lag.workingTime;
    // A refused element gives a lag that equals none the callers expect, so a refusal fails their
    // comparison without a check of its own.
    if (!read.readXml(reader))
        return model::LagInfo(-99, 0.0, -99);
    return read;
}

// The smallest object that can be a link source or target; it takes no children.
class Leaf : public model::Element
{
public:
    // IContainerObject can be named here only because it is a virtual base. The most derived class
    // constructs it, so a further subclass would have to pass the parent itself.
    explicit Leaf(const QString& id, model::IContainer* parent = nullptr)
        : model::IContainerObject(parent, true)
        , model::Element(id, id)
    {
    }
    int getType() const override { return 1; }
};

// An element that can also hold children, used to put a level between the root and the linked
// leaves.
class Folder : public model::Element, public model::IContainer
{
public:
    explicit Folder(const QString& id, model::IContainer* parent = nullptr)
        : model::IContainerObject(parent, true)
        , model::Element(id, id)
    {
    }
    int getType() const override { return 2; }
    // The qualified call reaches the container's own rule; unqualified it would call this override
    // again without end.
    bool acceptsChildType(const QString& type) const override
    {
        return model::IContainer::acceptsChildType(type);
    }
};

// A linking project: a tree below a bare root, F holding a and b, then c; and the targets of a
// target project, t1 to t3, outside any tree. The root owns nothing, so the objects are kept
// here and detached before they go.
struct Projects
{
    Projects()
    {
        // The order of creation matters: the expected numbers in the section tests follow a walk
        // that meets f, a, b and then c. The folder must also exist before a and b can name it as
        // parent.
        auto* folder = add(new Folder(QStringLiteral("f"), &root));
        add(new Leaf(QStringLiteral("a"), folder));
        add(new Leaf(QStringLiteral("b"), folder));
        add(new Leaf(QStringLiteral("c"), &root));
        for (const char* id : {"t1", "t2", "t3"})
            add(new Leaf(QString::fromLatin1(id)));
    }

    // Goes backwards so that a and b leave the folder before the folder leaves the root. The
    // members are destroyed after this body, the objects first and the root last, since the root
    // is declared first.
    ~Projects()
    {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            (*it)->moveTo(nullptr);
    }

    // Takes ownership of the object, which must therefore come from new and be added once. The
    // pointer handed back keeps its own type, so a folder can serve as a parent, and stays valid
    // as long as this Projects lives.
    template <typename T> T* add(T* object)
    {
        objects.emplace_back(object);
        return object;
    }

    // Searches in the order of adding, so the first of two equal identifiers would win; an unknown
    // identifier gives null, which the readers take as an object not at hand.
    model::IObject* find(const QString& id) const
    {
        for (const auto& object : objects) {
            if (object->getID() == id)
                return object.get();
        }
        return nullptr;
    }

    // Finds the loaded objects whose identifiers start with the prefix.
    model::ObjectToObjectSet::ObjectLookup lookup(const QString& prefix) const
    {
        // Keeps a copy of the prefix but only a pointer to this Projects, so the lookup must not
        // outlive it. An empty prefix lets each known object through; "t" lets t1 to t3 through
        // and hides a, b, c and f.
        return [this, prefix](const QString& id) -> model::IObject* {
            return id.startsWith(prefix) ? find(id) : nullptr;
        };
    }

    model::IContainer root;
    std::vector<std::unique_ptr<model::Element>> objects;
};

// Three different moments, so that a mixed-up creation and update time shows. They are whole
// seconds because the section writes no fractions, and the 5 seconds of the second one check the
// padding to "09:00:05".
const QDateTime t0(QDate(2023, 5, 1), QTime(8, 30, 0));
const QDateTime t1(QDate(2023, 5, 2), QTime(9, 0, 5));
const QDateTime t2(QDate(2023, 6, 3), QTime(17, 45, 59));

// Writes the section to a string. The tests pass no identifiers to have all sources written, and
// may pass a null root.
QString written(const model::ObjectToObjectSet& links, const model::IContainer* root,
    const QSet<QString>& ids = QSet<QString>())
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    // The writer is expected to leave a status alone when it succeeds. Any change from 5 comes
    // back as a text such as "status -1", which no XML comparison matches and which names the code
    // in the failure message.
    int status = 5;
    model::writeRelationSection(writer, links, root, ids, status);
    writer.writeEndDocument();
    return status == 5 ? xml.trimmed() : QStringLiteral("status %1").arg(status);
}

// Reads a relation section from the text, the reader placed on its first start tag.
int readSection(const QString& xml, model::ObjectToObjectSet& links, const Projects& projects,
    const model::IdMapping& mapping = model::IdMapping())
{
    QXmlStreamReader reader(xml);
    reader.readNextStartElement();
    // A start value that the tests never expect: they look for 1 after success and a negative code
    // after failure, so a reader that sets no status is noticed as well.
    int status = 5;
    model::readRelationSection(
        reader, links, projects.lookup(QString()), projects.lookup(QString()), mapping, status);
    return status;
}

// Every record and unresolved pair as one text line, in a fixed order.
QStringList describe(const model::ObjectToObjectSet& links)
{
    QStringList lines;
    QList<model::IObject*> sources;
    // The records follow the order in which the set lists its sources, while the unresolved pairs
    // below come sorted by source identifier because they are in a QMap. A test whose records
    // could come in another order has to sort the lines.
    links.getStampedObjects(sources);
    for (model::IObject* source : qAsConst(sources)) {
        for (const model::LinkStamp* record : *links.getStamps(source)) {
            // The call with six texts fills all places in one pass, so a percent sign inside an
            // identifier or user name is not taken for a place. A record never updated ends in two
            // blanks, from the empty name and the invalid date.
            lines << QStringLiteral("%1 %2 %3 [%4] %5 %6")
                         .arg(source->getID(), record->getCreatedBy(),
                             record->getCreated().toString(Qt::ISODate),
                             record->getSortedTargetIds().join(QLatin1Char(' ')),
                             record->getUpdatedBy(), record->getUpdated().toString(Qt::ISODate));
        }
    }
    const QMap<QString, QStringList> unresolved = links.getUnresolvedLinks();
    for (auto it = unresolved.constBegin(); it != unresolved.constEnd(); ++it)
        lines << QStringLiteral("unresolved %1 [%2]")
                     .arg(it.key(), it.value().join(QLatin1Char(' ')));
    return lines;
}

} // namespace

// Covers the lag alone: equality, its text and XML forms, and conversion between units.
class TestRelationLag : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndEquality()
    {
        const model::LagInfo lag;
        QCOMPARE(lag.type, 0);
        QCOMPARE(lag.value, 0.0);
        QCOMPARE(lag.unit, 10);
        // With a value of 0 the text is the type name alone, and type 0 names no link type, hence
        // "unknown".
        QCOMPARE(lag.toString(), QStringLiteral("unknown"));

        QVERIFY(model::LagInfo(2, 1.5, 12) == model::LagInfo(2, 1.5, 12));
        // The three unequal pairs differ in one field each, so a comparison that forgets type,
        // unit or value fails here.
        QVERIFY(model::LagInfo(2, 1.5, 12) != model::LagInfo(1, 1.5, 12));
        QVERIFY(model::LagInfo(2, 1.5, 12) != model::LagInfo(2, 1.5, 11));
        QVERIFY(model::LagInfo(2, 1.5, 12) != model::LagInfo(2, 1.25, 12));

        // A lag that is no number equals nothing but itself.
        const model::LagInfo nan(2, std::numeric_limits<double>::quiet_NaN(), 12);
        // The copy holds the same values at another address. Since a NaN differs from itself, only
        // a check for the same object can make the first comparison true and the second false.
        const model::LagInfo copy = nan;
        QVERIFY(nan == nan);
        QVERIFY(!(copy == nan));
    }

    // The rows also show the codes used throughout these tests: types 1 to 4 are FF, FS, SF and
    // SS, and units 1, 10, 11, 12 and 13 are percent, minutes, hours, days and weeks, with 14 for
    // months.
    void toText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("text");
        // A lag this close to zero, on either side, prints as no lag at all, leaving the type name
        // without number or unit.
        QTest::newRow("tiny lag") << 2 << 0.0005 << 12 << "FS";
        QTest::newRow("tiny negative lag") << 4 << -0.0009 << 12 << "SS";
        QTest::newRow("minutes") << 2 << 30.0 << 10 << "30 min FS";
        // Minutes and percent print without decimals, so 25.4 becomes "25 %"; days and weeks print
        // with one, so -1 becomes "-1.0 w".
        QTest::newRow("percent") << 3 << 25.4 << 1 << "25 % SF";
        QTest::newRow("days") << 1 << 2.5 << 12 << "2.5 d FF";
        QTest::newRow("weeks") << 4 << -1.0 << 13 << "-1.0 w SS";
        QTest::newRow("unknown codes") << 7 << 1.0 << 99 << "1.0 undefined unknown";
    }

    void toText()
    {
        QFETCH(int, type);
        QFETCH(double, value);
        QFETCH(int, unit);
        QTEST(model::LagInfo(type, value, unit).toString(), "text");
    }

    // The expected code tells the outcome: 1 for a converted value, 0 when the unit was already
    // right, -1 when the source unit has no length and -2 when the target has none. The two
    // failures also give the value 0 and a message naming the unit.
    void convertsBetweenUnits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("target");
        QTest::addColumn<double>("result");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("minutes to hours") << 90.0 << 10 << 11 << 1.5 << 1 << QString();
        QTest::newRow("same unit") << 90.0 << 10 << 10 << 90.0 << 0 << QString();
        // Weeks and months count calendar days, 7 and 30, not working days: 2 weeks are 14 days
        // and 1 month is 30.
        QTest::newRow("weeks to days") << 2.0 << 13 << 12 << 14.0 << 1 << QString();
        QTest::newRow("months to days") << 1.0 << 14 << 12 << 30.0 << 1 << QString();
        QTest::newRow("from percent") << 50.0 << 1 << 12 << 0.0 << -1 << "Cannot convert from '%'";
        QTest::newRow("to percent") << 3.0 << 12 << 1 << 0.0 << -2 << "Cannot convert to '%'";
        // Codes without a length would otherwise give a negative lag.
        QTest::newRow("from an unknown unit")
            << 5.0 << 0 << 10 << 0.0 << -1 << "Cannot convert from 'undefined'";
        QTest::newRow("to an unknown unit")
            << 5.0 << 12 << 20 << 0.0 << -2 << "Cannot convert to 'undefined'";
    }

    void convertsBetweenUnits()
    {
        QFETCH(double, value);
        QFETCH(int, unit);
        QFETCH(int, target);
        // Filled beforehand, so that a conversion must overwrite both code and text; the row with
        // the same unit expects code 0 and an empty message instead of 7 and "stale".
        basic::ErrorCode error(7, QStringLiteral("stale"));
        QTEST(model::LagInfo(2, value, unit).valueInUnit(error, target), "result");
        QTEST(error.code, "code");
        QTEST(error.text, "message");
    }

    // Case and blanks do not matter, and a text without a unit counts in days, so "15" is 15 days
    // and an empty text is 0 days.
    void readsTypedLags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::newRow("days") << "3d" << 3.0 << 12;
        QTest::newRow("weeks in capitals") << "2 W" << 2.0 << 13;
        QTest::newRow("number alone") << "15" << 15.0 << 12;
        QTest::newRow("minutes") << "10min" << 10.0 << 10;
        QTest::newRow("months") << " 1.5 mon " << 1.5 << 14;
        QTest::newRow("percent") << "-20%" << -20.0 << 1;
        QTest::newRow("hours") << "4H" << 4.0 << 11;
        QTest::newRow("empty") << "" << 0.0 << 12;
        QTest::newRow("unreadable number") << "x d" << 0.0 << 12;
        // A number that does not read gives 0, but its unit is still taken: "1,5h" is 0 hours and
        // not 0 days.
        QTest::newRow("comma is no decimal point") << "1,5h" << 0.0 << 11;
        // Taking the comma as a grouping sign would turn this into 1500 days.
        QTest::newRow("comma is no digit grouping") << "1,500d" << 0.0 << 12;
        // Such lags would reach schedule dates.
        QTest::newRow("not a number") << "nan" << 0.0 << 12;
        QTest::newRow("infinite") << "inf w" << 0.0 << 13;
        QTest::newRow("minus infinite") << "-INF" << 0.0 << 12;
        // Beyond the range of a double, which ends near 1.8e308, so it must give 0 like the
        // spelled-out infinities.
        QTest::newRow("too large") << "1e400" << 0.0 << 12;
    }

    void readsTypedLags()
    {
        QFETCH(QString, text);
        // The type is no part of a typed lag and has to stay 3, while 99.0 and 99 must both be
        // replaced in each row, even for an empty text.
        model::LagInfo lag(3, 99.0, 99);
        lag.setFromText(text);
        QCOMPARE(lag.type, 3);
        QTEST(lag.value, "value");
        QTEST(lag.unit, "unit");
    }

    void xmlRoundTrip()
    {
        QString xml;
        // The value is written with six significant digits, so 1.23456789 goes out as 1.23457 and
        // the lag read back equals the rounded one, not the one written.
        const model::LagInfo read = roundTrip(model::LagInfo(4, 1.23456789, 11), &xml);
        QCOMPARE(xml.trimmed(), QStringLiteral("<lag type=\"4\" v=\"1.23457\" unit=\"11\"/>"));
        QCOMPARE(read, model::LagInfo(4, 1.23457, 11));
        QCOMPARE(roundTrip(model::LagInfo(2, -3.0, 14)), model::LagInfo(2, -3.0, 14));
        // A lag in working time says so; an elapsed one reads back elapsed into any lag.
        model::LagInfo working(2, 480.0, 10);
        working.workingTime = true;
        QCOMPARE(roundTrip(working, &xml), working);
        QCOMPARE(xml.trimmed(),
            QStringLiteral("<lag type=\"2\" v=\"480\" unit=\"10\" work=\"1\"/>"));
        // The two differ in working time alone, so this fails if equality leaves that flag out.
        QVERIFY(roundTrip(working) != model::LagInfo(2, 480.0, 10));
    }

    // The text form marks a lag in working time and reads the mark back; a text without it
    // is elapsed time, and the mark's letters are no unit.
    void workingTimeMarkedInText()
    {
        model::LagInfo working(2, 480.0, 10);
        working.workingTime = true;
        QCOMPARE(working.toString(), QStringLiteral("480 min working FS"));
        model::LagInfo read(2, 0.0, 10);
        // This is the text form without its link type, trailing blank included, as it is left when
        // the type is cut off the end.
        read.setFromText(QStringLiteral("480 min working "));
        QCOMPARE(read, working);
        read.setFromText(QStringLiteral("1.5 d Working"));
        QVERIFY(read.workingTime);
        QCOMPARE(read.unit, int(model::LagInfo::UnitDays));
        QCOMPARE(read.value, 1.5);
        // The lag still carries the mark from the text before, so reading a text without it must
        // clear the flag, not merely leave it unset.
        read.setFromText(QStringLiteral("480 min"));
        QVERIFY(!read.workingTime);
        QCOMPARE(read.unit, int(model::LagInfo::UnitMinutes));
        // Without a value there is nothing to qualify, so the mark disappears together with number
        // and unit although the flag is still set.
        working.value = 0.0;
        QCOMPARE(working.toString(), QStringLiteral("FS"));
    }

    void readsMissingAttributesAsZero()
    {
        // The value is present but unreadable and the unit is absent; both must become 0. The unit
        // in particular takes neither the 12 the lag held before nor the 10 of a default lag.
        QXmlStreamReader reader(QStringLiteral("<lag type=\"2\" v=\"x\"/>"));
        reader.readNextStartElement();
        model::LagInfo lag(1, 5.0, 12);
        QVERIFY(lag.readXml(reader));
        QCOMPARE(lag, model::LagInfo(2, 0.0, 0));
        // The reader is not moved.
        QVERIFY(reader.isStartElement());
        // Since readXml stays on the start tag, its caller has to move past the element itself.
        QCOMPARE(reader.name(), QLatin1String("lag"));
    }

    void readsNonFiniteValuesAsZero_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("not a number") << "nan";
        QTest::newRow("infinite") << "inf";
        QTest::newRow("minus infinite") << "-inf";
        QTest::newRow("too large") << "1e400";
    }

    // Only the value is replaced by 0; type 2 and unit 12 from the same element are still taken
    // over.
    void readsNonFiniteValuesAsZero()
    {
        QFETCH(QString, value);
        QXmlStreamReader reader(
            QStringLiteral("<lag type=\"2\" v=\"%1\" unit=\"12\"/>").arg(value));
        reader.readNextStartElement();
        model::LagInfo lag(1, 5.0, 13);
        QVERIFY(lag.readXml(reader));
        QCOMPARE(lag, model::LagInfo(2, 0.0, 12));
    }

    void refusesOtherElements()
    {
        // The attributes are those of a valid lag, so the element name alone decides. A refusal
        // must leave the lag as it was, hence the comparison with its starting values.
        QXmlStreamReader reader(QStringLiteral("<relation type=\"2\" v=\"1\" unit=\"12\"/>"));
        reader.readNextStartElement();
        model::LagInfo lag(1, 5.0, 13);
        QVERIFY(!lag.readXml(reader));
        QCOMPARE(lag, model::LagInfo(1, 5.0, 13));

        // The braces keep this from being parsed as the declaration of a function. The reader has
        // not been advanced, so it stands on no element at all.
        QXmlStreamReader empty(QString {});
        QVERIFY(!lag.readXml(empty));
        QCOMPARE(lag, model::LagInfo(1, 5.0, 13));
    }
};

VELMAR_TEST(TestRelationLag)

class TestObjectRelation : public QObject
{
    Q_OBJECT

private slots:
    // The link set exists from the start, even without a project, so it can be asked at once.
    void startsWithoutLinks()
    {
        model::ObjectRelation relation(nullptr);
        QCOMPARE(relation.getProject(), nullptr);
        QList<model::IObject*> sources;
        relation.getLinks()->getStampedObjects(sources);
        QVERIFY(sources.isEmpty());
        QVERIFY(relation.getLinks()->getUnresolvedLinks().isEmpty());
    }

    // A text is read as lag, link type and reference, in that order, with the first two optional.
    // Without a type the whole trimmed text is the reference and the type becomes 2, FS.
    void parsesRelationTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        // Without a link type the lag keeps its value (7) and unit (minutes).
        QTest::newRow("type in small letters") << "fs 12"
                                               << "12" << 2 << 0.0 << 12;
        QTest::newRow("lag, type, reference") << "2dSS A-7"
                                              << "A-7" << 4 << 2.0 << 12;
        // Blanks around the parts are dropped, but the one inside the reference stays: -1.5 weeks,
        // FF, then "B 2".
        QTest::newRow("lag with blanks") << " -1.5 w FF  B 2 "
                                         << "B 2" << 1 << -1.5 << 13;
        QTest::newRow("percent lag") << "50%SF x"
                                     << "x" << 3 << 50.0 << 1;
        QTest::newRow("reference alone") << " A-7 "
                                         << "A-7" << 2 << 7.0 << 10;
        // A type without a lag resets the lag to 0 days, unlike a text without a type, which
        // leaves 7 minutes in place.
        QTest::newRow("type alone") << "SF"
                                    << "" << 3 << 0.0 << 12;
        QTest::newRow("reference may start with a type name") << "FF SS 3"
                                                              << "SS 3" << 1 << 0.0 << 12;
        // The first type name splits the text: 1 before it, taken as days, and "2FS3" after it. A
        // digit may follow the type name directly, whereas a letter, as in "FSA-1" below, makes it
        // part of the reference.
        QTest::newRow("later type names belong to the reference") << "1FS2FS3"
                                                                  << "2FS3" << 2 << 1.0 << 12;
        QTest::newRow("reference keeps its case") << "a-7"
                                                  << "a-7" << 2 << 7.0 << 10;
        QTest::newRow("case kept after a type") << "3h ss Task-b"
                                                << "Task-b" << 4 << 3.0 << 11;
        // Type names inside a reference are no link types.
        QTest::newRow("ff inside a reference") << "Staff-3"
                                               << "Staff-3" << 2 << 7.0 << 10;
        QTest::newRow("SS inside a reference") << "CLASS-2"
                                               << "CLASS-2" << 2 << 7.0 << 10;
        QTest::newRow("reference starting with type letters") << "FSA-1"
                                                              << "FSA-1" << 2 << 7.0 << 10;
        QTest::newRow("type before such a reference") << "2d SF Staff-FS"
                                                      << "Staff-FS" << 3 << 2.0 << 12;
        // What stands before the type has to look like a lag. "x" does not, so the whole text
        // becomes the reference, while the "1,5d" further down still counts as a lag, though one
        // of 0.
        QTest::newRow("no lag before the letters") << "x FF 3"
                                                   << "x FF 3" << 2 << 7.0 << 10;
        QTest::newRow("empty") << ""
                               << "" << 2 << 7.0 << 10;
        // Lags that do not read still leave the type and the reference; they count as 0.
        QTest::newRow("lag with a decimal comma") << "1,5dFS A-7"
                                                  << "A-7" << 2 << 0.0 << 12;
        QTest::newRow("lag unit in words") << "2 days FS A-7"
                                           << "A-7" << 2 << 0.0 << 12;
        // The number is lost because of the unit written out, yet the unit itself is recognised,
        // giving 0 hours.
        QTest::newRow("lag in hours in words") << "3 Hours SS B"
                                               << "B" << 4 << 0.0 << 11;
    }

    void parsesRelationTexts()
    {
        QFETCH(QString, text);
        // Type 0 is no link type, so the parser has to set one in each row; 7 minutes is a value
        // that shows whether the lag was touched.
        model::LagInfo lag(0, 7.0, 10);
        // Has to run before the checks below, because this call is what fills the lag.
        QTEST(model::ObjectRelation::parseRelationText(text, lag), "reference");
        QTEST(lag.type, "type");
        QTEST(lag.value, "value");
        QTEST(lag.unit, "unit");
    }
};

VELMAR_TEST(TestObjectRelation)

class TestRelationSections : public QObject
{
    Q_OBJECT

private:
    // a: two targets of anna, never updated; b: one of bert, updated by carl; c: one of anna.
    void linkAll(Projects& p, model::ObjectToObjectSet& links)
    {
        model::IObject* a = p.find(QStringLiteral("a"));
        links.addLink(a, p.find(QStringLiteral("t1")), QStringLiteral("anna"), t0);
        links.addLink(a, p.find(QStringLiteral("t2")), QStringLiteral("anna"), t0);
        model::LinkStamp* record = links.getStamp(a, QStringLiteral("anna"));
        // Adding t2 joined the record made for t1 and marked it as updated. Clearing both fields
        // makes it a record never updated, which is written without update attributes.
        record->setUpdated(QDateTime());
        record->setUpdatedBy(QString());
        model::IObject* b = p.find(QStringLiteral("b"));
        links.addLink(b, p.find(QStringLiteral("t3")), QStringLiteral("bert"), t1);
        links.getStamp(b, QStringLiteral("bert"))->setUpdated(t2);
        links.getStamp(b, QStringLiteral("bert"))->setUpdatedBy(QStringLiteral("carl"));
        // Uses t1 a second time, so the section must reuse the number t1 already has.
        links.addLink(
            p.find(QStringLiteral("c")), p.find(QStringLiteral("t1")), QStringLiteral("anna"), t0);
    }

private slots:
    // Numbers are given as identifiers are first met: f has no links and gets none, a is 1 with t1
    // and t2 as 2 and 3, b is 4 with t3 as 5, and c is 6, pointing to 2 again. The table lists
    // them in another order, a, b, c, t1, t2, t3, so the numbers there do not ascend.
    void writesRecordsNumberedDepthFirst()
    {
        Projects p;
        model::ObjectToObjectSet links;
        linkAll(p, links);
        QCOMPARE(written(links, &p.root),
            QStringLiteral("<relationSection><IDMapping>"
                           "<ID k=\"1\" v=\"a\"/><ID k=\"4\" v=\"b\"/><ID k=\"6\" v=\"c\"/>"
                           "<ID k=\"2\" v=\"t1\"/><ID k=\"3\" v=\"t2\"/><ID k=\"5\" v=\"t3\"/>"
                           "</IDMapping><relation name=\"default\">"
                           "<eMap refID=\"1\" created=\"2023-05-01T08:30:00\" createdBy=\"anna\">"
                           "2 3</eMap>"
                           "<eMap refID=\"4\" created=\"2023-05-02T09:00:05\" createdBy=\"bert\" "
                           "updated=\"2023-06-03T17:45:59\" updatedBy=\"carl\">5</eMap>"
                           "<eMap refID=\"6\" created=\"2023-05-01T08:30:00\" createdBy=\"anna\">"
                           "2</eMap></relation></relationSection>"));
    }

    void roundTrip()
    {
        Projects p;
        model::ObjectToObjectSet links;
        linkAll(p, links);
        // An empty creator is a creator too; a record without targets is kept.
        model::IObject* c = p.find(QStringLiteral("c"));
        links.addLink(c, p.find(QStringLiteral("t3")), QStringLiteral(""), t1);
        links.addLink(c, p.find(QStringLiteral("t2")), QStringLiteral("dora"), t1);
        // Leaves dora's record without a target. Reading makes no record from it, so the expected
        // lines below have none for her.
        links.removeLink(c, p.find(QStringLiteral("t2")), QStringLiteral("dora"), t2);
        const QString xml = written(links, &p.root);
        QVERIFY(xml.contains(QStringLiteral("createdBy=\"\"")));

        model::ObjectToObjectSet read;
        // The whole section must be read as one transaction, so listeners hear of it once, however
        // many links it holds.
        QSignalSpy finished(&read, &model::ObjectToObjectSet::transactionFinished);
        QCOMPARE(readSection(xml, read, p), 1);
        QCOMPARE(finished.count(), 1);
        // A record never updated comes back updated at its creation by its creator, since its
        // second target joins the record the first one made. A creator that is empty becomes
        // the current user.
        const QString user = basic::currentUserName();
        const QStringList expected = {
            QStringLiteral("a anna 2023-05-01T08:30:00 [t1 t2] anna 2023-05-01T08:30:00"),
            QStringLiteral("b bert 2023-05-02T09:00:05 [t3] carl 2023-06-03T17:45:59"),
            QStringLiteral("c %1 2023-05-02T09:00:05 [t3]  ").arg(user),
            QStringLiteral("c anna 2023-05-01T08:30:00 [t1]  "),
        };
        QStringList lines = describe(read);
        // The current user's name differs between machines and so does its place among the records
        // of c; sorting both lists takes that out of the comparison.
        lines.sort();
        QStringList sortedExpected = expected;
        sortedExpected.sort();
        QCOMPARE(lines, sortedExpected);
    }

    void keepsAndWritesBackPairsNotAtHand()
    {
        Projects p;
        // Without a table the references are identifiers themselves. The source x is unknown, so
        // both its targets stay unresolved, even t1, which exists; a is known, so t1 is linked and
        // just "missing" stays open.
        const QString xml
            = QStringLiteral("<relationSection><relation name=\"default\">"
                             "<eMap refID=\"x\" createdBy=\"anna\">t1 zz</eMap>"
                             "<eMap refID=\"a\" created=\"2023-05-01T08:30:00\" createdBy=\"anna\">"
                             "t1 missing</eMap>"
                             "</relation></relationSection>");
        model::ObjectToObjectSet links;
        QCOMPARE(readSection(xml, links, p), 1);
        QCOMPARE(describe(links),
            QStringList({QStringLiteral("a anna 2023-05-01T08:30:00 [t1]  "),
                QStringLiteral("unresolved a [missing]"), QStringLiteral("unresolved x [t1 zz]")}));

        // Written back without stamps and read again once the objects are loaded.
        const QString again = written(links, &p.root);
        // The numbers run a 1, t1 2, missing 3, x 4, zz 5. The pair left open for a therefore
        // reads 1 to 3, and x points to 2 and 5. It is written although x is not in the tree.
        QVERIFY(again.contains(QStringLiteral("<eMap refID=\"1\">3</eMap>")));
        QVERIFY(again.contains(QStringLiteral("<eMap refID=\"4\">2 5</eMap>")));
        // The lookups search the objects at the time of the call, so x and zz must be added before
        // the section is read again.
        p.add(new Leaf(QStringLiteral("x")));
        p.add(new Leaf(QStringLiteral("zz")));
        model::ObjectToObjectSet resolved;
        QCOMPARE(readSection(again, resolved, p), 1);
        // Both pairs of x are links now, while a keeps its open pair because "missing" is still
        // not there.
        QCOMPARE(resolved.getUnresolvedLinks().keys(), QStringList({"a"}));
        QSet<model::IObject*> targets;
        resolved.getLinkedObjects(p.find(QStringLiteral("x")), targets);
        QCOMPARE(targets,
            QSet<model::IObject*>({p.find(QStringLiteral("t1")), p.find(QStringLiteral("zz"))}));
        QCOMPARE(resolved.countLinkedObjects(p.find(QStringLiteral("a"))), 1);
    }

    void refusedObjectsStayUnresolved()
    {
        Projects p;
        const QString xml = QStringLiteral("<relation name=\"default\">"
                                           "<eMap refID=\"a\" createdBy=\"anna\">t1 c</eMap>"
                                           "<eMap refID=\"c\" createdBy=\"anna\">t2</eMap>"
                                           "</relation>");
        // Unlike the section reader, readRelation is called here with the reader already on the
        // relation element.
        QXmlStreamReader reader(xml);
        reader.readNextStartElement();
        model::ObjectToObjectSet links;
        int status = 0;
        // Sources must be leaves a to b, targets start with "t".
        model::readRelation(
            reader, links,
            [&p](const QString& id) { return id < QStringLiteral("c") ? p.find(id) : nullptr; },
            p.lookup(QStringLiteral("t")), model::IdMapping(), status);
        // Refused objects are no error: the status is the same as for a relation whose links all
        // resolve.
        QCOMPARE(status, 1);
        const QStringList lines = describe(links);
        QCOMPARE(lines.size(), 3);
        // The element has no creation time, so the record gets the current one, and only the parts
        // around it can be compared.
        QVERIFY(lines.at(0).startsWith(QStringLiteral("a anna ")));
        QVERIFY(lines.at(0).contains(QStringLiteral("[t1]")));
        // The object c exists, but the target lookup refuses it, and the source lookup refuses it
        // too, so it is left open in both roles.
        QCOMPARE(lines.at(1), QStringLiteral("unresolved a [c]"));
        QCOMPARE(lines.at(2), QStringLiteral("unresolved c [t2]"));
    }

    void blankElementsCarryNoLinks()
    {
        Projects p;
        // Layout must not matter: blank text is no target, an element with an unknown name is
        // skipped with its content, and targets may be split by line breaks and tabs as well as
        // blanks.
        const QString xml = QStringLiteral("<relationSection>\n"
                                           "  <relation name=\"default\">\n"
                                           "    <eMap refID=\"a\" createdBy=\"anna\">\n"
                                           "    </eMap>\n"
                                           "    <eMap refID=\"b\" createdBy=\"bert\"/>\n"
                                           "    <unknown>t1</unknown>\n"
                                           "    <eMap refID=\"c\">\n t1\n\tt2 </eMap>\n"
                                           "  </relation>\n"
                                           "</relationSection>");
        model::ObjectToObjectSet links;
        // The second of margin on either side keeps the range valid even if the creation time is
        // cut to whole seconds.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QCOMPARE(readSection(xml, links, p), 1);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        QList<model::IObject*> sources;
        links.getStampedObjects(sources);
        // The elements of a and b name a creator but no target, and so leave no record behind.
        QCOMPARE(sources, QList<model::IObject*>({p.find(QStringLiteral("c"))}));
        // Without stamps the links are the current user's, made now.
        const model::LinkStamp* record = links.getStamp(sources.first(), basic::currentUserName());
        QVERIFY(record);
        QCOMPARE(record->getSortedTargetIds(), QStringList({"t1", "t2"}));
        QVERIFY(record->getCreated() >= before && record->getCreated() <= after);
        QVERIFY(links.getUnresolvedLinks().isEmpty());
    }

    void filterSelectsSourcesButWalksEveryContainer()
    {
        Projects p;
        model::ObjectToObjectSet links;
        linkAll(p, links);
        links.addUnresolvedLink(QStringLiteral("b"), QStringLiteral("gone"));
        links.addUnresolvedLink(QStringLiteral("x"), QStringLiteral("t1"));
        // "f" has no links and is not in the set, yet "a" below it is written.
        const QString xml = written(links, &p.root, {QStringLiteral("a"), QStringLiteral("b")});
        QVERIFY(xml.contains(QStringLiteral("<ID k=\"1\" v=\"a\"/>")));
        QVERIFY(xml.contains(QStringLiteral("<ID k=\"6\" v=\"gone\"/>")));
        QVERIFY(!xml.contains(QStringLiteral("v=\"c\"")));
        QVERIFY(!xml.contains(QStringLiteral("v=\"x\"")));
        QVERIFY(xml.contains(QStringLiteral("<eMap refID=\"4\">6</eMap>")));
        // One for a, one for b's record and one for b's unresolved pair. The filter holds for
        // unresolved sources too, so x is left out like c.
        QCOMPARE(xml.count(QStringLiteral("<eMap")), 3);
    }

    void writesAnEmptySection()
    {
        Projects p;
        model::ObjectToObjectSet links;
        // Table and relation are written even when empty, and the reader accepts the result, also
        // when it was written without a root.
        QCOMPARE(written(links, &p.root),
            QStringLiteral("<relationSection><IDMapping/><relation name=\"default\"/>"
                           "</relationSection>"));
        model::ObjectToObjectSet read;
        QCOMPARE(readSection(written(links, nullptr), read, p), 1);
        QVERIFY(describe(read).isEmpty());
    }

    void readsOwnTableThroughTheFileTable()
    {
        Projects p;
        // The section's own numbers stand for the file's numbers, which stand for identifiers.
        const QString inner = QStringLiteral(
            "<relationSection><IDMapping><ID k=\"1\" v=\"10\"/><ID k=\"2\" v=\"20\"/>"
            "<ID k=\"3\" v=\"t2\"/></IDMapping>"
            "<relation name=\"default\"><eMap refID=\"1\" createdBy=\"anna\">2 3</eMap>"
            "</relation></relationSection>");
        // Traced through both tables, 1 becomes 10 and then a, and 2 becomes 20 and then t1. The
        // third entry gives t2, which the file's table does not hold, so it is taken as the
        // identifier itself.
        const model::IdMapping file = {{QStringLiteral("10"), QStringLiteral("a")},
            {QStringLiteral("20"), QStringLiteral("t1")}};
        model::ObjectToObjectSet links;
        QCOMPARE(readSection(inner, links, p, file), 1);
        QSet<model::IObject*> targets;
        links.getLinkedObjects(p.find(QStringLiteral("a")), targets);
        QCOMPARE(targets,
            QSet<model::IObject*>({p.find(QStringLiteral("t1")), p.find(QStringLiteral("t2"))}));

        // Without a table of its own the section reads with the file's table.
        const QString plain = QStringLiteral("<relationSection><relation>"
                                             "<eMap refID=\"10\" createdBy=\"anna\">20</eMap>"
                                             "</relation></relationSection>");
        model::ObjectToObjectSet direct;
        QCOMPARE(readSection(plain, direct, p, file), 1);
        QCOMPARE(direct.countLinkedObjects(p.find(QStringLiteral("a"))), 1);
    }

    void damagedSectionsChangeNothing()
    {
        Projects p;
        model::ObjectToObjectSet links;
        linkAll(p, links);
        // Adds an element without stamps to the section, so that cuts fall inside that form as
        // well.
        links.addUnresolvedLink(QStringLiteral("x"), QStringLiteral("t1"));
        const QString xml = written(links, &p.root);
        // Tries each proper beginning of the section, from nothing to all but the last character.
        // The text was trimmed, so even the longest cut lacks the closing bracket and none is a
        // complete section.
        for (int length = 0; length < xml.size(); ++length) {
            model::ObjectToObjectSet read;
            QSignalSpy finished(&read, &model::ObjectToObjectSet::transactionFinished);
            const int status = readSection(xml.left(length), read, p);
            // A cut passes if the status is negative, nothing was stored and no transaction was
            // announced. Links that are complete before the cut must therefore be held back until
            // the whole section has been read.
            if (status >= 0 || !describe(read).isEmpty() || finished.count() != 0)
                QFAIL(qPrintable(QStringLiteral("cut at %1: status %2").arg(length).arg(status)));
        }

        model::ObjectToObjectSet read;
        // The relation itself is complete and only the last end tag is wrong, so a reader that
        // stored links as it went would leave a to t1 behind.
        QCOMPARE(readSection(QStringLiteral("<relationSection><relation><eMap refID=\"a\">t1"
                                            "</eMap></relation></wrong>"),
                     read, p),
            -1);
        // Well-formed XML with the wrong outer element has a code of its own, -2, apart from the
        // -1 for broken XML.
        QCOMPARE(readSection(
                     QStringLiteral("<relation><eMap refID=\"a\">t1</eMap></relation>"), read, p),
            -2);
        QVERIFY(describe(read).isEmpty());

        // The same rule for readRelation called directly: the eMap is complete, but the relation
        // is never closed, so its link must not be stored.
        QXmlStreamReader reader(QStringLiteral("<relation><eMap refID=\"a\">t1</eMap>"));
        reader.readNextStartElement();
        int status = 0;
        model::readRelation(
            reader, read, p.lookup(QString()), p.lookup(QString()), model::IdMapping(), status);
        QCOMPARE(status, -1);
        QVERIFY(describe(read).isEmpty());
    }
};

VELMAR_TEST(TestRelationSections)

#include "tst_relations.moc"
