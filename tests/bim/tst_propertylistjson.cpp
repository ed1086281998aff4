/*
 * Exercises the exchange of element properties as a nested map that can be written as JSON text.
 * Options lead to a selection of objects and types, the selection is exported, and the import
 * tests edit the resulting map and apply it to the same project. A complete map has a "domains"
 * section with one entry per object, whose numbered keys are resolved by the "proptypes" section,
 * and a "meta" section. Outcomes are read from the result code, the progress messages, the log
 * text and the values stored in the elements.
 */
#include "propertyfixture.h"

#include <domainBim/propertylistoptions.h>

#include <domainGeometry3D/geometryproject.h>
#include <model/bookmark.h>
#include <model/bookmarkmodels.h>
#include <model/propertytypetree.h>

#include <basic/progress.h>
#include <basic/serializable.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QScriptEngine>
#include <QTextStream>
#include <QtTest>

#include <ctime>

using bimTestSupport::PropertyFixture;
using domainBim::ImportOptionsProperties;
using domainBim::PropertyListExportOptions;
using domainBim::PropertyListSelection;

namespace {

const QString Label = QStringLiteral("Label");
const QString Width = QStringLiteral("Width");
const model::PropertyTypeKey LabelKey(Label, model::DataTypeString);
const model::PropertyTypeKey WidthKey(Width, model::DataTypeDouble);
// No element of the fixture has a value of this type, so it shows how requested but unused types
// are treated.
const model::PropertyTypeKey MissingKey(QStringLiteral("Missing"), model::DataTypeInt);

// Keeps the messages in order, as several tests look at the last one to see how a run ended.
class RecordingProgress : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { messages.append(text); }
    void status(const QString&) override { }
    bool isCanceled() const override { return canceled; }

    QStringList messages;
    // Set before a call, it makes the run find itself cancelled at its first check.
    bool canceled = false;
};

// Three elements: e1 with a label and a width in metres, e2 with a width, e3 without values.
struct ListFixture : PropertyFixture
{
    ListFixture()
    {
        first = addElement(QStringLiteral("e1"), QStringLiteral("a"));
        second = addElement(QStringLiteral("e2"), QStringLiteral("b"));
        third = addElement(QStringLiteral("e3"), QStringLiteral("c"));
        // Width is set before Label, yet the export numbers Label 1 and Width 2: the numbers do
        // not follow the order in which values were set.
        setValue(first, Width, model::DataTypeDouble, 3.5, QStringLiteral("m"));
        setValue(first, Label, model::DataTypeString, QStringLiteral("x"));
        setValue(second, Width, model::DataTypeDouble, 2.0, QStringLiteral("m"));
    }

    // Domain 1 is the one the export lists as "geometry". Visibility is switched off as a
    // condition, so the elements count whatever their display state. An empty set of types leaves
    // the choice to the bookmark or the type tree.
    PropertyListExportOptions options(const QSet<model::PropertyTypeKey>& types) const
    {
        PropertyListExportOptions chosen;
        chosen.visibleOnly = false;
        chosen.domains = 1;
        chosen.propertyTypes = types;
        return chosen;
    }

    // Export leaves the result code alone when it succeeds, so the arbitrary 7 has to survive. Any
    // other code turns into an empty map, which fails the comparisons of the caller. Without a
    // text the export gets no stream at all and just returns the map.
    QVariantMap exportList(const PropertyListExportOptions& chosen, QString* text = nullptr)
    {
        PropertyListSelection selection;
        // Has to come before the export, which takes its objects and types from the selection.
        project.collectPropertyListSelection(chosen, selection, nullptr);
        QTextStream stream(text);
        int result = 7;
        const QVariantMap list = project.getPropertyListAsJSON(
            selection, chosen, nullptr, text ? &stream : nullptr, result);
        stream.flush();
        return result == 7 ? list : QVariantMap();
    }

    model::Element* first;
    model::Element* second;
    model::Element* third;
};

// The local time zone for the scope, as POSIX rules, so that no zone database is needed.
class ScopedTimeZone
{
public:
    // The initialisers save the old state before the body overwrites it. The flag is needed
    // besides the value, because qgetenv() gives an empty array both for an unset variable and for
    // an empty one.
    explicit ScopedTimeZone(const QByteArray& zone)
        : m_wasSet(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // Makes the C library read the variable again; changing the environment alone need not
        // reach its local time functions.
        tzset();
    }
    // A copy would restore the old zone a second time, possibly in the middle of another scope.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
    ~ScopedTimeZone()
    {
        if (m_wasSet)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_wasSet;
    QByteArray m_old;
};

// What a script does with a list it keeps: JSON text and back.
QVariantMap throughJson(const QVariantMap& list)
{
    // JSON knows neither dates nor NaN: stringify writes a date as text and NaN as null, so the
    // import gets other value types than the export produced.
    QScriptEngine engine;
    QScriptValue json = engine.globalObject().property(QStringLiteral("JSON"));
    const QScriptValue text = json.property(QStringLiteral("stringify"))
                                  .call(json, QScriptValueList {engine.toScriptValue(list)});
    return json.property(QStringLiteral("parse"))
        .call(json, QScriptValueList {text})
        .toVariant()
        .toMap();
}

// A missing section also gives an empty list, so a test that expects an empty section has to check
// separately that it exists.
QVariantList geometryEntries(const QVariantMap& list)
{
    return list.value(QStringLiteral("domains")).toMap().value(QStringLiteral("geometry")).toList();
}

// The unit is present even for types without one, as an empty string.
QVariantMap typeEntry(const QString& name, const QString& type, const QString& unit)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("type"), type},
        {QStringLiteral("unit"), unit}};
}

} // namespace

class TestPropertyListJson : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, so global state from one project does not reach the next.
    void cleanup() { testSupport::resetSingletons(); }

    // A type gets its number when an object first uses it, counting from 1. Missing is requested
    // but unused and so gets neither a number nor an entry.
    void exportNumbersTheTypesInTheOrderOfUse()
    {
        ListFixture fixture;
        QString text;
        const QVariantMap list
            = fixture.exportList(fixture.options({WidthKey, LabelKey, MissingKey}), &text);
        // The first element has "x" under 1 and 3.5 under 2, the second reuses number 2 for its
        // own width, and the third, having no value, is left out.
        QCOMPARE(geometryEntries(list),
            (QVariantList {
                QVariantMap {{QStringLiteral("ID"), QStringLiteral("e1")},
                    {QStringLiteral("Name"), QStringLiteral("a")},
                    {QStringLiteral("1"), QStringLiteral("x")}, {QStringLiteral("2"), 3.5}},
                QVariantMap {{QStringLiteral("ID"), QStringLiteral("e2")},
                    {QStringLiteral("Name"), QStringLiteral("b")}, {QStringLiteral("2"), 2.0}}}));
        QCOMPARE(list.value(QStringLiteral("proptypes")).toMap(),
            (QVariantMap {
                {QStringLiteral("1"), typeEntry(Label, QStringLiteral("xs:string"), QString())},
                {QStringLiteral("2"),
                    typeEntry(Width, QStringLiteral("xs:double"), QStringLiteral("m"))}}));
        const QVariantMap meta = list.value(QStringLiteral("meta")).toMap();
        QCOMPARE(meta.value(QStringLiteral("domains")).toInt(), 1);
        QVERIFY(meta.value(QStringLiteral("created")).toDateTime().isValid());
        QVERIFY(meta.contains(QStringLiteral("createdBy")));

        // The text has to carry the same types and entries as the returned map, so either can
        // serve as input for an import.
        const QVariantMap written = basic::fromJsonString(text);
        QCOMPARE(
            written.value(QStringLiteral("proptypes")), list.value(QStringLiteral("proptypes")));
        QCOMPARE(geometryEntries(written), geometryEntries(list));
    }

    void reportNullNamesEveryTypeForEveryObject()
    {
        ListFixture fixture;
        // With nulls reported, a type counts as used even where an object has no value, so all
        // three types are numbered and the third element appears as well.
        PropertyListExportOptions options = fixture.options({WidthKey, LabelKey, MissingKey});
        options.reportNull = true;
        const QVariantMap list = fixture.exportList(options);
        // Every exported element, the containers too, names every type.
        QVariantMap third;
        for (const QVariant& entry : geometryEntries(list)) {
            // Five keys: identifier, name and the three requested types.
            QCOMPARE(entry.toMap().size(), 5);
            if (entry.toMap().value(QStringLiteral("ID")) == QStringLiteral("e3"))
                third = entry.toMap();
        }
        QCOMPARE(third.value(QStringLiteral("Name")).toString(), QStringLiteral("c"));
        for (const QString& number :
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
            QVERIFY(third.contains(number));
            QVERIFY(third.value(number).isNull());
        }
        // Missing now takes number 2, which belongs to Width when nulls are not reported. A number
        // therefore has a meaning only together with the type section of its own list.
        QCOMPARE(list.value(QStringLiteral("proptypes")).toMap().value(QStringLiteral("2")),
            QVariant(typeEntry(QStringLiteral("Missing"), QStringLiteral("xs:int"), QString())));
    }

    void objectsWithoutValuesGiveEmptyLists()
    {
        ListFixture fixture;
        const QVariantMap list = fixture.exportList(fixture.options({MissingKey}));
        // Checked on its own, since the helper used next gives an empty list for an absent section
        // too.
        QVERIFY(list.value(QStringLiteral("domains")).toMap().contains(QStringLiteral("geometry")));
        QVERIFY(geometryEntries(list).isEmpty());
        QVERIFY(list.value(QStringLiteral("proptypes")).toMap().isEmpty());
    }

    void anImportOfAnExportWritesTheValuesBack()
    {
        ListFixture fixture;
        QVariantMap list = fixture.exportList(fixture.options({WidthKey, LabelKey}));
        QVariantList entries = geometryEntries(list);
        QVariantMap first = entries.at(0).toMap();
        // Number 2 is Width in this list, so this is the one value that the import changes.
        first.insert(QStringLiteral("2"), 7.5);
        // Number 9 has no counterpart in the type section; the import passes over it and still
        // succeeds.
        first.insert(QStringLiteral("9"), QStringLiteral("no type entry"));
        entries[0] = first;
        // An unknown identifier is logged, and the import goes on. The three entries now hold 5, 3
        // and 2 keys; less two for each entry, 10 - 6 gives the 4 properties announced in the
        // progress message.
        entries.append(QVariantMap {
            {QStringLiteral("ID"), QStringLiteral("gone")}, {QStringLiteral("2"), 1.0}});
        // A key naming two domains goes to the first project of both.
        list.insert(
            QStringLiteral("domains"), QVariantMap {{QStringLiteral("geometry;qa"), entries}});

        QString text;
        QTextStream log(&text);
        RecordingProgress progress;
        // Unlike the export, a successful import sets the code, to 1, so it starts from another
        // value.
        int result = 0;
        fixture.project.setPropertyListAsJSON(
            list, ImportOptionsProperties(), &progress, &log, result);
        log.flush();
        QCOMPARE(result, 1);
        QCOMPARE(fixture.value(fixture.first, Width, model::DataTypeDouble).toDouble(), 7.5);
        QCOMPARE(fixture.value(fixture.second, Width, model::DataTypeDouble).toDouble(), 2.0);
        QCOMPARE(fixture.value(fixture.first, Label, model::DataTypeString).toString(),
            QStringLiteral("x"));
        QVERIFY(text.contains(QStringLiteral("ERROR: Object [gone] not found in project")));
        // The log counts the types from 0, while their keys in the map start at 1.
        QVERIFY(text.contains(QStringLiteral("Property Types: \n(0) [Label / xs:string]\n"
                                             "(1) [Width / xs:double]\n")));
        // Two keys of every entry count as identifier and name, also where they are missing.
        QVERIFY(progress.messages.contains(QStringLiteral("Importing 4 object properties ...")));
        QVERIFY(progress.messages.contains(QStringLiteral("Importing to domain geometry;qa ...")));
    }

    void datesAndNumbersThroughJson_data()
    {
        QTest::addColumn<QByteArray>("zone");
        // In POSIX rules the sign is reversed: CET-1 lies one hour east of UTC, EST5 five hours
        // west. Midnight of 29 February in the first is 23:00 of the 28th in UTC, and midnight UTC
        // of the 29th is 19:00 of the 28th in the second. A conversion in either direction can
        // thus lose a day, and each zone exposes one of them.
        QTest::newRow("east of UTC") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3");
        QTest::newRow("west of UTC") << QByteArray("EST5EDT,M3.2.0,M11.1.0");
    }

    // A date keeps its day through a script's JSON text in every time zone; a number JSON
    // cannot hold is named in the import's log.
    void datesAndNumbersThroughJson()
    {
        QFETCH(QByteArray, zone);
        // Has to cover the export, the trip through JSON and both imports, as each may convert
        // with the local time.
        const ScopedTimeZone scoped(zone);
        const QString due = QStringLiteral("Due");
        const QDate leapDay(2024, 2, 29);
        ListFixture fixture;
        fixture.setValue(fixture.first, due, model::DataTypeDate, leapDay);
        fixture.setValue(
            fixture.second, Width, model::DataTypeDouble, qQNaN(), QStringLiteral("m"));
        const QVariantMap list = throughJson(fixture.exportList(
            fixture.options({WidthKey, model::PropertyTypeKey(due, model::DataTypeDate)})));

        QString text;
        QTextStream log(&text);
        ImportOptionsProperties copy;
        // The prefix sends the values to new types, CopyDue and CopyWidth, so the date checked
        // below cannot be the one the fixture has set.
        copy.prefix = QStringLiteral("Copy");
        int result = 0;
        fixture.project.setPropertyListAsJSON(list, copy, nullptr, &log, result);
        log.flush();
        QCOMPARE(result, 1);
        QCOMPARE(fixture.value(fixture.first, "CopyDue", model::DataTypeDate), QVariant(leapDay));
        // JSON turned the NaN into null. Such a value is skipped with a line in the log, while the
        // rest is imported and the result is still 1.
        QVERIFY2(text.contains(QStringLiteral("Not imported [e2] / CopyWidth: the value is null "
                                              "(NaN or infinity in JSON).")),
            qPrintable(text));
        // Onto the existing value as well.
        fixture.project.setPropertyListAsJSON(
            list, ImportOptionsProperties(), nullptr, nullptr, result);
        QCOMPARE(result, 1);
        QCOMPARE(fixture.value(fixture.first, due, model::DataTypeDate), QVariant(leapDay));
    }

    // The rows take away one section at a time; both lead to the same code and the same log line.
    void anImportNeedsBothSections_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("proptypes") << QStringLiteral("proptypes");
        QTest::newRow("domains") << QStringLiteral("domains");
    }

    void anImportNeedsBothSections()
    {
        QFETCH(QString, missing);
        ListFixture fixture;
        QVariantMap list = fixture.exportList(fixture.options({WidthKey}));
        // Entries without types cannot be resolved and types without entries carry no values, so
        // the import is refused as a whole.
        list.remove(missing);
        QString text;
        QTextStream log(&text);
        int result = 0;
        fixture.project.setPropertyListAsJSON(
            list, ImportOptionsProperties(), nullptr, &log, result);
        log.flush();
        QCOMPARE(result, -6);
        QCOMPARE(
            text, QStringLiteral("Tags 'proptypes' or tag 'domains' not found in JSON object.\n"));
    }

    void aValueThatIsNotTakenStopsTheImport()
    {
        ListFixture fixture;
        const QVariantMap list = fixture.exportList(fixture.options({WidthKey}));
        ImportOptionsProperties options;
        // With this target the value is not accepted. That ends the import with -3, unlike an
        // unknown object or a null value, which are merely logged.
        options.target = 4;
        RecordingProgress progress;
        int result = 0;
        fixture.project.setPropertyListAsJSON(list, options, &progress, nullptr, result);
        QCOMPARE(result, -3);
        // The message is the last one because the import stops at the first element and does not
        // go on to the second.
        QCOMPARE(progress.messages.last(),
            QStringLiteral("Import of Property [Width] to Object [e1] failed!"));
    }

    void cancellingStopsBothWays()
    {
        ListFixture fixture;
        const PropertyListExportOptions options = fixture.options({WidthKey});
        PropertyListSelection selection;
        fixture.project.collectPropertyListSelection(options, selection, nullptr);
        RecordingProgress progress;
        progress.canceled = true;
        int result = 0;
        const QVariantMap cut
            = fixture.project.getPropertyListAsJSON(selection, options, &progress, nullptr, result);
        QCOMPARE(result, -4);
        // Cancelled from the start, the export has written its "meta" section but not yet the
        // types or the objects. The partial map is returned all the same, so a caller has to look
        // at the code.
        QCOMPARE(cut.keys(), QStringList {QStringLiteral("meta")});
        QCOMPARE(progress.messages.last(), QStringLiteral("Export to JSON aborted."));

        // The helper passes no progress object, so the cancelled one does not cut this export
        // short and the import gets a complete list.
        const QVariantMap list = fixture.exportList(options);
        ImportOptionsProperties import;
        import.fileName = QStringLiteral("list.json");
        QString text;
        QTextStream log(&text);
        // The list itself is passed as a map; the file name set above appears in the log line
        // about the abort.
        fixture.project.setPropertyListAsJSON(list, import, &progress, &log, result);
        log.flush();
        QCOMPARE(result, -4);
        QVERIFY(text.endsWith(QStringLiteral("Import from JSON file [list.json] aborted.\n")));
    }

    // A text that does not reach its target is a failure, told to the caller and the user;
    // the map is still given.
    void aWriteThatFailsIsReported_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");
        // On Linux this device opens normally and refuses each write for lack of space, so the
        // reason is the system's own text. In the second row the file is open for reading only,
        // and the fault lies with the stream instead.
        QTest::newRow("full disk") << QStringLiteral("/dev/full") << int(QIODevice::WriteOnly)
                                   << QStringLiteral("No space left on device");
        QTest::newRow("opened for reading")
            << QStringLiteral("/dev/null") << int(QIODevice::ReadOnly)
            << QStringLiteral("the stream does not take the text");
    }
    void aWriteThatFailsIsReported()
    {
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(QString, reason);
        ListFixture fixture;
        const PropertyListExportOptions options = fixture.options({WidthKey});
        PropertyListSelection selection;
        fixture.project.collectPropertyListSelection(options, selection, nullptr);
        QFile file(path);
        QVERIFY(file.open(QIODevice::OpenMode(mode)));
        QTextStream stream(&file);
        RecordingProgress progress;
        int result = 7;
        // Stream and file both buffer, so a full disk shows up only on flushing. The code is
        // checked right after this call, without a flush in the test, so the export has to flush
        // before it reports success.
        const QVariantMap list
            = fixture.project.getPropertyListAsJSON(selection, options, &progress, &stream, result);
        QCOMPARE(result, -5);
        QCOMPARE(progress.messages.last(),
            QStringLiteral("Could not write the property list as JSON: %1").arg(reason));
        // Both elements with a width are in the returned map although the text was not written.
        QCOMPARE(geometryEntries(list).size(), 2);
    }

    void theTypesComeFromTheBookmarkOrTheTree()
    {
        ListFixture fixture;
        // Announces a change under a new number, so that the type model takes in the values the
        // fixture has just set; the bookmark and the tree choose among its types.
        fixture.geometry->getPropertyTypeModel()->onAvailablePropertiesChanged(
            model::nextAvailablePropertiesChangeNumber(), QString());
        model::PropertyTypeBookmarkModel* bookmarks
            = fixture.project.getPropertyTypeModel()->getBookmarkModel();
        auto* bookmark = new model::PropertyTypeBookmark(
            QStringLiteral("b1"), QStringLiteral("B"), model::ITypedBookmark::KindUser);
        // A bookmark stores what is switched off: with Width inactive, Label remains active and is
        // selected.
        bookmark->setInactiveKeys(1, {WidthKey});
        bookmarks->addBookmark(bookmark);

        PropertyListExportOptions options = fixture.options({});
        options.bookmarkName = QStringLiteral("B");
        RecordingProgress progress;
        PropertyListSelection selection;
        fixture.project.collectPropertyListSelection(options, selection, &progress);
        QCOMPARE(progress.messages,
            QStringList {QStringLiteral("Got active property types from bookmark [B]")});
        QVERIFY(selection.propertyTypes.value(1).contains(LabelKey));
        QVERIFY(!selection.propertyTypes.value(1).contains(WidthKey));
        // At least three, not exactly three, because containers count as objects besides the
        // fixture's own elements.
        QVERIFY(selection.objects.value(1).size() >= 3);

        options.bookmarkName = QStringLiteral("nobody");
        // The selection still holds the previous result, so the emptiness check also proves that a
        // failed lookup clears it.
        fixture.project.collectPropertyListSelection(options, selection, &progress);
        QCOMPARE(progress.messages.last(),
            QStringLiteral("Could not find bookmark [nobody]. Got no objects and properties."));
        QVERIFY(selection.objects.isEmpty() && selection.propertyTypes.isEmpty());

        // Without a bookmark name the types active in the tree are taken; with that switched off
        // as well, all types are, including Width.
        options.bookmarkName.clear();
        fixture.project.collectPropertyListSelection(options, selection, &progress);
        QCOMPARE(progress.messages.last(), QStringLiteral("Got currently active properties."));
        options.useActiveTypes = false;
        fixture.project.collectPropertyListSelection(options, selection, &progress);
        QCOMPARE(progress.messages.last(), QStringLiteral("Got all properties."));
        QVERIFY(selection.propertyTypes.value(1).contains(WidthKey));
    }

    void aBookmarkWithoutTypesGivesNothing()
    {
        ListFixture fixture;
        fixture.geometry->getPropertyTypeModel()->onAvailablePropertiesChanged(
            model::nextAvailablePropertiesChangeNumber(), QString());
        auto* bookmark = new model::PropertyTypeBookmark(
            QStringLiteral("b1"), QStringLiteral("Empty"), model::ITypedBookmark::KindUser);
        // Switches off each key the project knows. The bookmark is found but has no active type
        // left, which gives another message than an unknown name and likewise leaves no objects
        // selected.
        bookmark->setInactiveKeys(fixture.project.getPropertyTypeModel()->getKeysPerDomain());
        fixture.project.getPropertyTypeModel()->getBookmarkModel()->addBookmark(bookmark);
        PropertyListExportOptions options = fixture.options({});
        options.bookmarkName = QStringLiteral("Empty");
        RecordingProgress progress;
        PropertyListSelection selection;
        fixture.project.collectPropertyListSelection(options, selection, &progress);
        QCOMPARE(progress.messages,
            QStringList {QStringLiteral("Could not get property types from bookmark [Empty]. Got "
                                        "no objects and properties.")});
        QVERIFY(selection.objects.isEmpty());
    }
};

VELMAR_TEST(TestPropertyListJson)
#include "tst_propertylistjson.moc"
