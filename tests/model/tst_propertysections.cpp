/*
 * Checks that typed properties survive being written as XML and read back, and that broken input
 * adds nothing. In the repository form, type declarations come first and values point to them by
 * number; in the self-describing form, a value carries its own name and datatype. Round trips fill
 * a repository, reduce it to text with describe(), write it, reset the singletons and compare what
 * a new repository reads. The type registry and unit catalogue are shared state, so they are reset
 * before each test and again wherever the reading side must start without the written types.
 */
#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertysections.h>
#include <model/repository.h>

#include <basic/progress.h>
#include <basic/unitcatalog.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <memory>

namespace {

// Records what a writer reports, in order, so that a test can compare the whole sequence of
// fractions and messages and not just the last one.
class Progress : public basic::IProgress
{
public:
    void setProgress(double fraction) override { fractions << fraction; }
    void message(const QString& text) override { messages << text; }
    QList<double> fractions;
    QStringList messages;
};

// Registering the same name and datatype again adds no second type: fill() asks for Name twice,
// for o1 and o2, and the written file still holds one declaration of it. The flag passed as true
// shows up in the file as inh="true".
model::PropertyType* registered(const QString& name, int dataType, const QString& unit = QString())
{
    return model::PropertyType::registerType(
        name, dataType, model::DomainGeometry, unit, true, QString());
}

// Registers the type on the way, so a lookup() of "name##datatype" straight after a put() finds
// it. Several tests rely on this to set IFC details on a type they have just used.
void put(model::Repository& repository, const QString& id, const QString& name, int dataType,
    const QVariant& value, const QString& unit = QString())
{
    repository.setProperty(id, registered(name, dataType, unit)->createProperty(value));
}

// Every value as "identifier key = text", sorted.
QStringList describe(const model::Repository& repository)
{
    QHash<QString, QVector<model::IProperty*>> values;
    repository.getAllProperties(values);
    QStringList lines;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        for (const model::IProperty* value : it.value())
            lines << QStringLiteral("%1 %2 = %3")
                         .arg(it.key(), value->getKeyString(), value->toString());
    }
    // QHash iterates in no fixed order, so without the sort two equal repositories could give
    // different lists.
    lines.sort();
    return lines;
}

// With an empty mapper the writer numbers the objects itself and puts the table into the file as
// IDMapping; with a filled one it uses those numbers and writes no table. An empty ids set selects
// all objects.
QString writtenRepository(model::Repository& repository,
    const model::IdIndexMapper& mapper = model::IdIndexMapper(),
    const QSet<QString>& ids = QSet<QString>())
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    // 5 is a marker the writer is expected to leave alone, since it reports only failures through
    // status. On a failure the text "status N" is returned in place of the XML, so the comparison
    // in the calling test fails and shows the code.
    int status = 5;
    model::writeRepository(writer, mapper, repository, ids, status);
    writer.writeEndDocument();
    // writeEndDocument() ends the text with a line break, which trimmed() removes.
    // damagedInputChangesNothing() depends on that: with the break kept, cutting off the last
    // character would leave a complete document that reads without error.
    return status == 5 ? xml.trimmed() : QStringLiteral("status %1").arg(status);
}

// Unlike the writer, the reader sets status on success too: 0 for a full read, negative for a
// failure. Starting from 5 shows up a read that never set it.
int readRepository(const QString& xml, model::Repository& repository,
    const model::IdMapping& mapping = model::IdMapping())
{
    QXmlStreamReader reader(xml);
    // The section readers expect the reader to stand on their opening tag already. For empty input
    // this step finds no element, and the read that follows has to report the failure.
    reader.readNextStartElement();
    int status = 5;
    model::readRepository(reader, model::DomainActivities, mapping, repository, status);
    return status;
}

// The reader's table for the numbers a writer's mapper gave.
model::IdMapping tableOf(const model::IdIndexMapper& mapper)
{
    model::IdMapping mapping;
    for (auto it = mapper.indexes().constBegin(); it != mapper.indexes().constEnd(); ++it)
        mapping.insert(QString::number(it.value()), it.key());
    return mapping;
}

// o1 and o2 with a value of each kind that files must keep.
void fill(model::Repository& repository)
{
    // The angle brackets, ampersand and quotes have to be escaped in XML and restored on reading.
    put(repository, QStringLiteral("o1"), QStringLiteral("Name"), model::DataTypeString,
        QStringLiteral("Wall <1> & \"co\""));
    // Larger than 32 bits can hold (4294967295 at most), so a detour through a plain int would
    // change it.
    put(repository, QStringLiteral("o1"), QStringLiteral("Count"), model::DataTypeLong,
        qint64(5000000000));
    put(repository, QStringLiteral("o1"), QStringLiteral("Level"), model::DataTypeInt, -3);
    put(repository, QStringLiteral("o1"), QStringLiteral("Length"), model::DataTypeDouble, 2.5,
        QStringLiteral("m"));
    // Text in a double property: the value has to come back as a source expression and not as a
    // number.
    put(repository, QStringLiteral("o1"), QStringLiteral("Area"), model::DataTypeDouble,
        QStringLiteral("=SUM"));
    put(repository, QStringLiteral("o1"), QStringLiteral("Ratio"), model::DataTypeFloat, 0.25f);
    put(repository, QStringLiteral("o1"), QStringLiteral("Done"), model::DataTypeBoolean, true);
    put(repository, QStringLiteral("o1"), QStringLiteral("Due"), model::DataTypeDate,
        QDate(2023, 5, 1));
    put(repository, QStringLiteral("o1"), QStringLiteral("At"), model::DataTypeDateTime,
        QDateTime(QDate(2023, 5, 1), QTime(8, 30, 15)));
    put(repository, QStringLiteral("o1"), QStringLiteral("Ref"), model::DataTypeIDREF,
        QStringLiteral("o2"));
    put(repository, QStringLiteral("o2"), QStringLiteral("Name"), model::DataTypeString,
        QStringLiteral("Slab"));
    // A unit the catalogue does not know beforehand, so reading the file has to add it. The
    // damaged input test uses its absence to show that a failed read left the catalogue alone.
    put(repository, QStringLiteral("o2"), QStringLiteral("Grade"), model::DataTypeString,
        QStringLiteral("A"), QStringLiteral("furlong"));
}

} // namespace

class TestPropertySections : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each data row, so types and units
    // left by one run cannot make a lookup in the next succeed.
    void init() { testSupport::resetSingletons(); }

    void repositoryFormRoundTrip()
    {
        QString xml;
        QStringList expected;
        {
            // The inner block ends the repository before the singletons are reset below; only the
            // two plain strings and lists, xml and expected, are carried over to the reading half.
            model::Repository repository;
            fill(repository);
            // The IFC set an import took the values from is declared with their type.
            put(repository, QStringLiteral("o2"), QStringLiteral("Set:With:Colons:Width"),
                model::DataTypeDouble, 0.3);
            model::PropertyType::lookup(QStringLiteral("Set:With:Colons:Width##xs:double"))
                ->setIfcSet(QStringLiteral("Set:With:Colons"));
            xml = writtenRepository(repository);
            expected = describe(repository);
        }
        // The ifcSet attribute appears just for a type that has a set. Area, checked next, ends
        // directly after inh="true".
        QVERIFY(
            xml.contains(QStringLiteral("name=\"Set:With:Colons:Width\" datatype=\"xs:double\" "
                                        "unit=\"\" inh=\"true\" ifcSet=\"Set:With:Colons\"/>")));
        QVERIFY(xml.startsWith(QStringLiteral("<repository><IDMapping><ID k=\"1\" v=\"o1\"/>"
                                              "<ID k=\"2\" v=\"o2\"/></IDMapping>"
                                              "<propertyTypeSection><ptype key=\"1\" name=\"Area\" "
                                              "datatype=\"xs:double\" unit=\"\" inh=\"true\"/>")));
        // Identifier values stay identifiers in this form.
        QVERIFY(xml.contains(QStringLiteral("<property refID=\"1\" refType=\"11\">o2</property>")));
        QVERIFY(xml.contains(QStringLiteral(">5000000000</property>")));

        // Read into a process whose registry knows none of the types.
        testSupport::resetSingletons();
        model::Repository read;
        QCOMPARE(readRepository(xml, read), 0);
        QCOMPARE(describe(read), expected);

        // getProperty() returns the general interface, so the cast is what proves that "=SUM" was
        // rebuilt as a source value. A plain double property would make it null.
        auto* area = dynamic_cast<model::PropertyDoubleSource*>(
            read.getProperty(QStringLiteral("o1"), QStringLiteral("Area"), model::DataTypeDouble));
        QVERIFY(area);
        QCOMPARE(area->getSource(), QStringLiteral("=SUM"));
        QCOMPARE(
            read.getProperty(QStringLiteral("o1"), QStringLiteral("Count"), model::DataTypeLong)
                ->getValue(),
            QVariant(qint64(5000000000)));

        const model::PropertyType* length
            = model::PropertyType::lookup(QStringLiteral("Length##xs:double"));
        QVERIFY(length);
        QCOMPARE(length->getUnit(), QStringLiteral("m"));
        // fill() registered the type under DomainGeometry, and the file does not state a domain.
        // The mask therefore comes from the argument given to the reader. The cast to int is there
        // because QCOMPARE wants the same type on both sides.
        QCOMPARE(length->getDomainMask(), int(model::DomainActivities));
        QVERIFY(read.hasPropertyType(QStringLiteral("Length##xs:double")));
        QVERIFY(length->getIfcSet().isEmpty());
        QCOMPARE(model::PropertyType::lookup(QStringLiteral("Set:With:Colons:Width##xs:double"))
                     ->getIfcSet(),
            QStringLiteral("Set:With:Colons"));
        // A unit the catalogue does not list joins it under its own text.
        QCOMPARE(
            basic::UnitCatalog::findUnit(QStringLiteral("furlong")), QStringLiteral("furlong"));
        QCOMPARE(
            basic::UnitCatalog::unitName(QStringLiteral("furlong")), QStringLiteral("furlong"));
    }

    // Values of one type in different units come back each in its own unit, in both forms.
    void valuesKeepTheirOwnUnits_data()
    {
        QTest::addColumn<bool>("repositoryForm");
        QTest::newRow("repository") << true;
        QTest::newRow("self-describing") << false;
    }

    // Both values share the key Work##xs:double, so one declared unit cannot serve for both. If a
    // reader took the unit from the type alone, o1 and o2 would come back with the same one.
    void valuesKeepTheirOwnUnits()
    {
        QFETCH(bool, repositoryForm);
        const auto work = [](const char* unit, double value) {
            return model::PropertyType::createTypedProperty(QStringLiteral("Work"),
                model::DataTypeDouble, model::DomainActivities, QString::fromLatin1(unit), true,
                value);
        };
        QString xml;
        model::IdIndexMapper mapper;
        {
            model::Repository repository;
            repository.setProperty(QStringLiteral("o1"), work("days", 12.0));
            repository.setProperty(QStringLiteral("o2"), work("m3", 40.0));
            if (repositoryForm) {
                xml = writtenRepository(repository);
            } else {
                // The self-describing section carries no number table of its own, so the test
                // fills the mapper first, o1 as 1 and o2 as 2, and hands the reversed table to the
                // reader.
                mapper.getIndex(QStringLiteral("o1"));
                mapper.getIndex(QStringLiteral("o2"));
                QXmlStreamWriter writer(&xml);
                // The progress receiver is optional; null means no reports.
                model::writePropertySection(writer, mapper, repository, nullptr);
            }
        }
        testSupport::resetSingletons();
        model::Repository read;
        if (repositoryForm) {
            QCOMPARE(readRepository(xml, read), 0);
        } else {
            QXmlStreamReader reader(xml);
            reader.readNextStartElement();
            int status = 5;
            // The type table may be empty here because each value states its own name and datatype
            // and refers to no declaration.
            model::readPropertySection(reader, model::DomainActivities, tableOf(mapper), read,
                model::PropertyTypeTable(), status);
            QCOMPARE(status, 0);
        }
        const auto unitOf = [&read](const char* id) {
            const model::IProperty* value = read.getProperty(
                QString::fromLatin1(id), QStringLiteral("Work"), model::DataTypeDouble);
            return value ? value->getUnit() : QStringLiteral("<none>");
        };
        QCOMPARE(unitOf("o1"), QStringLiteral("days"));
        QCOMPARE(unitOf("o2"), QStringLiteral("m3"));
    }

    void writesWithGivenNumbersOrSelectedObjects()
    {
        model::Repository repository;
        fill(repository);
        model::IdIndexMapper mapper;
        // Numbers follow the order of the first request, so o2 becomes 1 and o1 becomes 2, the
        // reverse of what the writer chose by itself. Slab then appears under refID 1, and the ten
        // values of o1 under refID 2.
        mapper.getIndex(QStringLiteral("o2"));
        mapper.getIndex(QStringLiteral("o1"));
        const QString xml = writtenRepository(repository, mapper);
        QVERIFY(!xml.contains(QStringLiteral("IDMapping")));
        QVERIFY(
            xml.contains(QStringLiteral("<property refID=\"1\" refType=\"9\">Slab</property>")));
        QCOMPARE(xml.count(QStringLiteral("refID=\"2\"")), 10);

        // Numbering covers just the selected objects: o2 is 1 here, though it was 2 when both
        // objects were written. Its two values are Name and Grade.
        const QString selected = writtenRepository(repository, model::IdIndexMapper(), {"o2"});
        QVERIFY(selected.contains(QStringLiteral("<IDMapping><ID k=\"1\" v=\"o2\"/></IDMapping>")));
        QCOMPARE(selected.count(QStringLiteral("<property ")), 2);
        // Every type is declared, also those of objects left out.
        QCOMPARE(selected.count(QStringLiteral("<ptype ")), 11);

        // With no objects there is no IDMapping either, but both sections are still written, as
        // empty elements.
        model::Repository empty;
        QCOMPARE(writtenRepository(empty),
            QStringLiteral("<repository><propertyTypeSection/><propertySection/></repository>"));
    }

    // Entries that cannot be used are passed over and the read still succeeds. Of the five values
    // two remain: the zrLinkRule one goes with its rejected declaration, refType 3 was never
    // declared, and the last has no refID. "tall" is no number, so b keeps its property with the
    // value 0. Without an IDMapping, a and b are taken as identifiers directly.
    void leavesOutUndeclaredAndBuiltInTypes()
    {
        const QString xml = QStringLiteral(
            "<repository><propertyTypeSection>"
            "<ptype key=\"1\" name=\"zrLinkRule\" datatype=\"xs:string\" unit=\"\" inh=\"false\"/>"
            "<ptype key=\"2\" name=\"H\" datatype=\"xs:double\" unit=\"mm\" inh=\"false\"/>"
            "<unknown/>"
            "</propertyTypeSection><propertySection>"
            "<property refID=\"a\" refType=\"1\">rule</property>"
            "<property refID=\"a\" refType=\"2\">1.5</property>"
            "<property refID=\"a\" refType=\"3\">9</property>"
            "<property refID=\"b\" refType=\"2\">tall</property>"
            "<property refType=\"2\">7</property>"
            "</propertySection></repository>");
        model::Repository repository;
        QCOMPARE(readRepository(xml, repository), 0);
        QCOMPARE(describe(repository), QStringList({"a H##xs:double = 1.5", "b H##xs:double = 0"}));
        QVERIFY(!model::PropertyType::lookup(QStringLiteral("zrLinkRule##xs:string")));
        const model::PropertyType* h = model::PropertyType::lookup(QStringLiteral("H##xs:double"));
        QVERIFY(h && !h->isInheritable());
        QCOMPARE(h->getUnit(), QStringLiteral("mm"));
    }

    // Identifiers pass through two tables. refID 1 becomes 100 through the file's own table and
    // then wall-7 through the caller's; 2 becomes plain, which the caller's table lacks and which
    // therefore stays. The values of the IDREF type take the same path, so the two objects end up
    // pointing at each other.
    void readsOwnTableThroughTheFileTable()
    {
        const QString xml = QStringLiteral(
            "<repository><IDMapping><ID k=\"1\" v=\"100\"/><ID k=\"2\" v=\"plain\"/></IDMapping>"
            "<propertyTypeSection>"
            "<ptype key=\"1\" name=\"Host\" datatype=\"xs:IDREF\" unit=\"\" inh=\"true\"/>"
            "</propertyTypeSection><propertySection>"
            "<property refID=\"1\" refType=\"1\">2</property>"
            "<property refID=\"2\" refType=\"1\">1</property>"
            "</propertySection></repository>");
        model::Repository repository;
        QCOMPARE(
            readRepository(xml, repository, {{QStringLiteral("100"), QStringLiteral("wall-7")}}),
            0);
        QCOMPARE(describe(repository),
            QStringList({"plain Host##xs:IDREF = wall-7", "wall-7 Host##xs:IDREF = plain"}));
    }

    void writesSelfDescribingProperties_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // The column is declared as int and Qt Test checks the type of each streamed value, so the
        // enumerators are converted to int first.
        const int idref = model::DataTypeIDREF;
        QTest::newRow("identifiers in parts")
            << "zriHosts" << idref << "o1;o2;o3"
            << "\"><val>1</val><val>2</val><val>3</val></property>";
        QTest::newRow("empty part kept") << "zriHosts" << idref << "o1;;o2"
                                         << "<val>1</val><val></val><val>2</val>";
        QTest::newRow("text stays whole") << "zriNote" << int(model::DataTypeString) << "a;b"
                                          << "datatype=\"xs:string\">a;b</property>";
        // Splitting needs both the zri prefix and an identifier type. Here "o1;o2" is looked up as
        // one identifier, has no number and is written unchanged.
        QTest::newRow("no prefix, no parts") << "Hosts" << idref << "o1;o2"
                                             << ">o1;o2</property>";
        QTest::newRow("numbered identifier") << "Host" << idref << "o2"
                                             << ">2</property>";
        QTest::newRow("identifier without number") << "Host" << int(model::DataTypeID) << "zz"
                                                   << ">zz</property>";
        QTest::newRow("unit") << "Width" << int(model::DataTypeDouble) << "0.5"
                              << "datatype=\"xs:double\" unit=\"cm\">0.5</property>";
    }

    // Each row is written, compared with the expected fragment and read back. Reading with the
    // reversed table must restore the original text, so "o1;;o2" goes out as three val elements,
    // the middle one empty, and is joined with semicolons again.
    void writesSelfDescribingProperties()
    {
        QFETCH(QString, name);
        QFETCH(int, dataType);
        QFETCH(QString, text);
        // Only the double row gets a unit. The string row's fragment closes right after the
        // datatype, which shows that an empty unit writes no attribute.
        const QString unit = dataType == model::DataTypeDouble ? QStringLiteral("cm") : QString();
        // This value never enters a repository, so the test holds it itself.
        std::unique_ptr<model::IProperty> value(
            registered(name, dataType, unit)->createProperty(text));
        model::IdIndexMapper mapper;
        // Gives o1, o2 and o3 the numbers 1, 2 and 3 that the expected fragments contain. The
        // owner o3 is therefore written as refID 3.
        for (const char* id : {"o1", "o2", "o3"})
            mapper.getIndex(QString::fromLatin1(id));

        QString xml;
        QXmlStreamWriter writer(&xml);
        model::writeProperty(writer, mapper, value.get(), QStringLiteral("o3"));
        writer.writeEndDocument();
        QVERIFY2(xml.contains(QStringLiteral("<property refID=\"3\" name=\"%1\"").arg(name)),
            qPrintable(xml));
        QFETCH(QString, written);
        QVERIFY2(xml.contains(written), qPrintable(xml));

        QXmlStreamReader reader(xml);
        reader.readNextStartElement();
        model::zriPropertyData record;
        QVERIFY(model::readPropertyElement(reader, tableOf(mapper), record));
        QCOMPARE(record.name, name);
        QCOMPARE(record.dataType, dataType);
        QCOMPARE(record.dataTypeName, model::dataTypeToString(dataType));
        QCOMPARE(record.objectId, QStringLiteral("o3"));
        QCOMPARE(record.unit, unit);
        QCOMPARE(record.value.toString(), text);
        // The reader must stop on the closing tag of the property, so that a caller looping with
        // readNextStartElement() goes on to the next sibling.
        QVERIFY(reader.isEndElement());
    }

    // Once a val child exists, the loose text is dropped. Only direct children count, so the 9
    // inside other is skipped. Part 1 is found in the table and becomes a, part 2 is not and stays
    // 2, which gives "a;2".
    void readsPartsBeforeText()
    {
        QXmlStreamReader reader(QStringLiteral(
            "<property refID=\"7\" name=\"zriHosts\" datatype=\"xs:IDREF\" unit=\"parsec\">"
            "ignored &amp; text<val>1</val>\n <other><val>9</val></other><val>2</val></property>"
            "<next/>"));
        reader.readNextStartElement();
        model::zriPropertyData record;
        QVERIFY(model::readPropertyElement(reader, {{"1", "a"}, {"7", "host"}}, record));
        QCOMPARE(record.objectId, QStringLiteral("host"));
        QCOMPARE(record.value.toString(), QStringLiteral("a;2"));
        QCOMPARE(record.unit, QStringLiteral("parsec"));
        QCOMPARE(basic::UnitCatalog::findUnit(QStringLiteral("parsec")), QStringLiteral("parsec"));
        reader.readNextStartElement();
        QCOMPARE(reader.name(), QLatin1String("next"));

        // Without parts the whole text counts, entities included.
        QXmlStreamReader plain(QStringLiteral("<property refID=\"7\" name=\"Note\" "
                                              "datatype=\"ifc:label\">a &amp; b&lt;c</property>"));
        plain.readNextStartElement();
        QVERIFY(model::readPropertyElement(plain, model::IdMapping(), record));
        QCOMPARE(record.value.toString(), QStringLiteral("a & b<c"));
        // A datatype without a matching constant is no error: the record gets DataTypeUnknown and
        // keeps the original name beside it, so that nothing is lost when it is written again.
        QCOMPARE(record.dataType, int(model::DataTypeUnknown));
        QCOMPARE(record.dataTypeName, QStringLiteral("ifc:label"));
        QCOMPARE(record.objectId, QStringLiteral("7"));
    }

    void selfDescribingSectionRoundTrip()
    {
        QString xml;
        QStringList expected;
        model::IdIndexMapper mapper;
        {
            model::Repository repository;
            fill(repository);
            // A datatype the system does not know keeps its text, and control characters that
            // XML cannot carry are dropped.
            repository.setProperty(QStringLiteral("o2"),
                model::PropertyType::createPropertyFromText(QStringLiteral("Label"),
                    QStringLiteral("ifc:label"), model::DomainGeometry, QString(), true,
                    QStringLiteral("x\x01y")));
            // Together with o1 and o2 this makes 25 objects. The zero padding gives o03 to o09,
            // which sort before o1, so the section opens with o03.
            for (int i = 3; i <= 25; ++i) {
                put(repository, QStringLiteral("o%1").arg(i, 2, 10, QLatin1Char('0')),
                    QStringLiteral("Name"), model::DataTypeString, QStringLiteral("n%1").arg(i));
            }
            // The IFC type an import read the values with travels with them.
            model::PropertyType::lookup(QStringLiteral("Length##xs:double"))
                ->setIfcType(QStringLiteral("IfcQuantityLength"));
            // So does the IFC set they came from.
            put(repository, QStringLiteral("o2"), QStringLiteral("Set:With:Colons:Width"),
                model::DataTypeDouble, 0.3);
            model::PropertyType::lookup(QStringLiteral("Set:With:Colons:Width##xs:double"))
                ->setIfcSet(QStringLiteral("Set:With:Colons"));
            // Only o2 and o1 get numbers, 1 and 2. The objects from the loop have none and are
            // written under their own identifiers, and on reading they pass through the table
            // unchanged.
            mapper.getIndex(QStringLiteral("o2"));
            mapper.getIndex(QStringLiteral("o1"));
            Progress progress;
            QXmlStreamWriter writer(&xml);
            model::writePropertySection(writer, mapper, repository, &progress);
            writer.writeEndDocument();
            QCOMPARE(progress.messages, QStringList({"Writing 'propertySection' ..."}));
            // Progress is reported at every tenth object: 0 of 25, 10 of 25 and 20 of 25 give 0.0,
            // 0.4 and 0.8, and 1.0 follows at the end.
            QCOMPARE(progress.fractions, QList<double>({0.0, 0.4, 0.8, 1.0}));
            expected = describe(repository);
            // The expected list was taken from the repository before writing, so it still has the
            // control character that the file drops. The hex escape ends at y, which is not a hex
            // digit.
            expected.replaceInStrings(QStringLiteral("x\x01y"), QStringLiteral("xy"));
        }
        QVERIFY(xml.startsWith(
            QStringLiteral("<propertySection version=\"1.3\"><property refID=\"o03\" ")));
        // Unlike the repository form, this one translates identifier values: Ref on o1 points to
        // o2 and is written as 1.
        QVERIFY(xml.contains(
            QStringLiteral("refID=\"2\" name=\"Ref\" datatype=\"xs:IDREF\">1</property>")));
        QVERIFY(
            xml.contains(QStringLiteral("name=\"Label\" datatype=\"ifc:label\">xy</property>")));
        QVERIFY(xml.contains(QStringLiteral(
            "name=\"Length\" datatype=\"xs:double\" unit=\"m\" ifcType=\"IfcQuantityLength\">")));

        testSupport::resetSingletons();
        QXmlStreamReader reader(xml);
        reader.readNextStartElement();
        model::Repository read;
        int status = 5;
        model::readPropertySection(reader, model::DomainActivities, tableOf(mapper), read,
            model::PropertyTypeTable(), status);
        QCOMPARE(status, 0);
        QCOMPARE(describe(read), expected);
        // Types with an unknown datatype share the key ending datatype_unknown; the text from the
        // file is kept on the type and has to be asked for separately.
        const model::PropertyType* label
            = model::PropertyType::lookup(QStringLiteral("Label##datatype_unknown"));
        QVERIFY(label);
        QCOMPARE(label->getDataTypeText(), QStringLiteral("ifc:label"));
        QCOMPARE(model::PropertyType::lookup(QStringLiteral("Length##xs:double"))->getUnit(),
            QStringLiteral("m"));
        QCOMPARE(model::PropertyType::lookup(QStringLiteral("Length##xs:double"))->getIfcType(),
            QStringLiteral("IfcQuantityLength"));
        QVERIFY(label->getIfcType().isEmpty());
        QCOMPARE(model::PropertyType::lookup(QStringLiteral("Set:With:Colons:Width##xs:double"))
                     ->getIfcSet(),
            QStringLiteral("Set:With:Colons"));
        QVERIFY(label->getIfcSet().isEmpty());
    }

    // A read has to be all or nothing. Values, types and units may be taken over only once the
    // whole input has proved complete, or a file cut near its end would leave part of its contents
    // behind.
    void damagedInputChangesNothing()
    {
        QString xml;
        {
            model::Repository repository;
            fill(repository);
            xml = writtenRepository(repository);
        }
        testSupport::resetSingletons();
        // The registry is compared with its state after the reset and not with an empty list, so
        // types present from the start do not matter.
        const QStringList registry = model::PropertyType::getRegistry().keys();
        // Tries every cut from the empty text up to one character short of the full document. The
        // full length is left out because that read succeeds.
        for (int length = 0; length < xml.size(); ++length) {
            model::Repository read;
            const int status = readRepository(xml.left(length), read);
            QHash<QString, model::PropertyTypeKey> types;
            read.getPropertyTypes(types);
            if (status >= 0 || read.propertyCount() != 0 || !types.isEmpty()
                || model::PropertyType::getRegistry().keys() != registry
                || !basic::UnitCatalog::findUnit(QStringLiteral("furlong")).isEmpty())
                QFAIL(qPrintable(QStringLiteral("cut at %1: status %2").arg(length).arg(status)));
        }

        // The same repository serves the failing reads from here on. As it must still hold nothing
        // at the end, one count covers them all.
        model::Repository read;
        QCOMPARE(
            readRepository(QStringLiteral("<repository><propertySection>"
                                          "<property refID=\"a\" name=\"N\" datatype=\"xs:int\">1"
                                          "</property></propertyTypeSection></repository>"),
                read),
            -1);
        // A root element of the wrong name gives -2, while XML that breaks off or is not well
        // formed gives -1.
        QCOMPARE(readRepository(QStringLiteral("<propertySection/>"), read), -2);
        QCOMPARE(read.propertyCount(), 0);

        const QString types = QStringLiteral(
            "<propertyTypeSection><ptype key=\"1\" name=\"N\" datatype=\"xs:int\"/>");
        // Here the declaration of N is complete and only the end of its section is missing. Even
        // so, neither the table nor the registry may receive it.
        QXmlStreamReader typeReader(types);
        typeReader.readNextStartElement();
        model::PropertyTypeTable table;
        int status = 5;
        model::readPropertyTypeSection(typeReader, model::DomainActivities, read, table, status);
        QCOMPARE(status, -1);
        QVERIFY(table.isEmpty());
        QVERIFY(!model::PropertyType::lookup(QStringLiteral("N##xs:int")));

        // The section readers are called directly as well, since each must hold back its results
        // by itself and not rely on readRepository() to do so.
        QXmlStreamReader valueReader(
            QStringLiteral("<propertySection version=\"1.3\"><property refID=\"a\" name=\"N\" "
                           "datatype=\"xs:int\">1"));
        valueReader.readNextStartElement();
        model::readPropertySection(
            valueReader, model::DomainActivities, model::IdMapping(), read, table, status);
        QCOMPARE(status, -1);
        QCOMPARE(read.propertyCount(), 0);
        QVERIFY(!model::PropertyType::lookup(QStringLiteral("N##xs:int")));

        // The text stops with both b and property still open, and a single value reports that
        // through its return value instead of a status.
        QXmlStreamReader oneValue(QStringLiteral("<property refID=\"a\" refType=\"1\">1<b>"));
        oneValue.readNextStartElement();
        QVERIFY(!model::readReferencedProperty(oneValue, read, model::IdMapping(), table));
    }
};

// The moc output is included below this line because a Q_OBJECT class defined in a source file
// needs its generated code in the same translation unit.
VELMAR_TEST(TestPropertySections)

#include "tst_propertysections.moc"
