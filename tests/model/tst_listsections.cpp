/*
 * Writes link rules, filter and pattern lists and property records as XML, reads them back and
 * compares the two states as text. The helpers written and read wrap the stream handling, while
 * describeRules and describeRecords turn a model into lines that QCOMPARE can show. Readers report
 * 1 for success and a negative number for failure, some as a return value and some through a
 * status argument. The sections differ on damaged input: rules and filters are taken whole or not
 * at all, whereas property records read before the break are kept.
 */
#include <model/domainmask.h>
#include <model/globalpropertiesfile.h>
#include <model/linkrule.h>
#include <model/linkrulemodel.h>
#include <model/listsections.h>
#include <model/patternlists.h>
#include <model/property.h>
#include <model/propertymodel.h>

#include <basic/textutils.h>

#include <modelTestSupport/linkedprojects.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

using model::LinkRule;
using model::LinkRuleModel;
using modelTestSupport::LinkedProjects;

// Collects what the callback writes in a string. No XML declaration is added here, so the result
// is a bare fragment that read can take as it is.
QString written(const std::function<void(QXmlStreamWriter&)>& write)
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    write(writer);
    return xml;
}

// Runs the reader with the stream standing on the first start tag of the text.
int read(const QString& xml, const std::function<int(QXmlStreamReader&)>& reader)
{
    QXmlStreamReader stream(xml);
    // The section readers expect the stream to stand on their own start tag. If the text is empty
    // or cut before that tag, this call finds nothing and the reader still runs, so it has to
    // report the failure itself.
    stream.readNextStartElement();
    return reader(stream);
}

// Every rule as "name active right left", in the model's order.
QStringList describeRules(const LinkRuleModel* rules)
{
    QStringList lines;
    // All four values go into one arg() call, which fills the markers in a single pass. A rule
    // name that itself contains "%2" is therefore not taken for a marker.
    for (const LinkRule* rule : rules->getLinkRules())
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(rule->getName(), basic::boolToString(rule->isActive()),
                         rule->getRightProperty().toString(), rule->getLeftProperty().toString());
    return lines;
}

// One line for each record, in table order, so a comparison checks the order too. The update time
// and its author are left out, and times are compared to the second. An invalid creation time
// prints as nothing, which leaves bare spaces at the end of some expected lines.
QStringList describeRecords(const model::PropertyModel& records)
{
    QStringList lines;
    for (int row = 0; row < records.itemCount(); ++row) {
        const model::PropertyRecord* record = records.recordAt(row);
        lines << QStringLiteral("%1 = %2 [%3] %4 %5 %6")
                     .arg(record->getKeyString(), record->getValue()->toString(),
                         record->getValue()->getUnit(), record->getCreatedBy(),
                         record->getCreated().toString(Qt::ISODate), record->getDescription());
    }
    return lines;
}

} // namespace

class TestListSections : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void linkRulesRoundTrip()
    {
        LinkedProjects p;
        modelTestSupport::TestElement* first = p.addTask(QStringLiteral("first"));
        modelTestSupport::TestElement* second = p.addTask(QStringLiteral("second"));
        LinkRule* byLevel = p.addRule(
            QStringLiteral("By level"), QStringLiteral("Level"), QStringLiteral("Level"));
        LinkRule* byCode
            = p.addRule(QStringLiteral("By code"), QStringLiteral("Code"), QStringLiteral("Tag"));
        // The datatype given here as 5 is written as "xs:double". Unlike the left property's text
        // type, it shows that each side keeps a datatype of its own.
        byCode->setRightProperty(model::PropertyTypeKey(QStringLiteral("Tag"), 5));
        byCode->setActive(false);
        p.rules()->setLinkRuleToElement(first, byLevel, false);
        p.rules()->setLinkRuleToElement(second, byCode, false);
        // Taken before the rules are cleared, as the state the read has to restore.
        const QStringList rules = describeRules(p.rules());

        const QString xml
            = written([&](QXmlStreamWriter& w) { model::writeLinkRules(w, *p.rules()); });
        // The attributes starting with "cad" hold the right property, those starting with "task"
        // the left one. The whole element is matched, so attribute order and spelling are part of
        // the check.
        QVERIFY(xml.contains(QStringLiteral("<lr ID=\"%1\" name=\"By code\" active=\"false\" "
                                            "cadPName=\"Tag\" cadPType=\"xs:double\" "
                                            "taskPName=\"Code\" taskPType=\"xs:string\"/>")
                                 .arg(byCode->getID())));
        // The identifiers are copied as text because clearLinkRules below empties the model, and
        // the later checks must not go through the old rule pointers.
        const QString firstRule = byLevel->getID();
        const QString secondRule = byCode->getID();

        p.rules()->clearLinkRules();
        QCOMPARE(
            read(xml,
                [&](QXmlStreamReader& r) { return model::readLinkRules(r, &p.tasks, *p.rules()); }),
            1);
        QCOMPARE(describeRules(p.rules()), rules);
        // The rules come back with their old identifiers. The stored assignments name rules by
        // identifier, so a new one would leave the tasks without their rule.
        QCOMPARE(p.rules()->getLinkRuleOfElement(first)->getID(), firstRule);
        QCOMPARE(p.rules()->getLinkRuleOfElement(second)->getID(), secondRule);
        // Both tasks are present while reading, so both assignments are applied at once and none
        // has to wait.
        QVERIFY(p.rules()->getPendingAssignments().isEmpty());
        // The same text again: the assignments are written in a fixed order.
        QCOMPARE(written([&](QXmlStreamWriter& w) { model::writeLinkRules(w, *p.rules()); }), xml);
    }

    void assignmentsOfObjectsNotLoadedAreKept()
    {
        LinkedProjects p;
        modelTestSupport::TestElement* task = p.addTask(QStringLiteral("task"));
        // Takes the name "Rule" before the section is read, so that the rule "r1" of the same name
        // clashes with it.
        p.addRule(QStringLiteral("Rule"), QStringLiteral("Level"), QStringLiteral("Level"));
        // The four assignments cover three cases: an object that is present, two that are not, and
        // a rule identifier that no rule has. The last item names the present task again, and must
        // not undo the assignment to "r1" made by the first. Both "%1" markers are filled with the
        // task's identifier by the one arg() call.
        const QString xml = QStringLiteral(
            "<linkRuleModel><lrList>"
            "<lr ID=\"r1\" name=\"Rule\" active=\"true\" cadPName=\"Level\" cadPType=\"xs:string\" "
            "taskPName=\"Level\" taskPType=\"xs:string\"/>"
            "<lr ID=\"r2\" name=\"Other\"/>"
            "</lrList><lrMap>"
            "<lrMapItem k=\"%1\" v=\"r1\"/>"
            "<lrMapItem k=\"later\" v=\"r1\"/>"
            "<lrMapItem k=\"later2\" v=\"r2\"/>"
            "<lrMapItem k=\"%1\" v=\"gone\"/>"
            "</lrMap></linkRuleModel>")
                                .arg(task->getID());
        QCOMPARE(
            read(xml,
                [&](QXmlStreamReader& r) { return model::readLinkRules(r, &p.tasks, *p.rules()); }),
            1);

        // A name in use is made unique; the assignments still find the rule by its identifier.
        LinkRule* ruleRead = p.rules()->findLinkRuleById(QStringLiteral("r1"));
        QVERIFY(ruleRead);
        QCOMPARE(ruleRead->getName(), QStringLiteral("Rule~(2)"));
        QCOMPARE(p.rules()->getLinkRuleOfElement(task), ruleRead);
        // A missing "active" reads as inactive, a missing datatype as unknown.
        const LinkRule* other = p.rules()->findLinkRuleById(QStringLiteral("r2"));
        QVERIFY(!other->isActive());
        QCOMPARE(other->getLeftProperty().getDataType(), int(model::DataTypeUnknown));

        // Objects not loaded yet keep their assignments, which are written back; an unknown rule
        // is left out.
        const QMap<QString, QString> pending {{QStringLiteral("later"), QStringLiteral("r1")},
            {QStringLiteral("later2"), QStringLiteral("r2")}};
        QCOMPARE(p.rules()->getPendingAssignments(), pending);
        const QString again
            = written([&](QXmlStreamWriter& w) { model::writeLinkRules(w, *p.rules()); });
        // Objects that are absent now must not lose their rule when the project is saved again, so
        // waiting assignments are written with the others.
        QVERIFY(again.contains(QStringLiteral("<lrMapItem k=\"later\" v=\"r1\"/>")));
        QVERIFY(again.contains(QStringLiteral("<lrMapItem k=\"later2\" v=\"r2\"/>")));
        QVERIFY(!again.contains(QStringLiteral("gone")));

        // Once the object is assigned, its own assignment is written, once.
        modelTestSupport::TestElement* later = p.addTask(QStringLiteral("later task"));
        // The object is assigned twice, first to "r2" by identifier and then to "r1" by pointer.
        // The later one must replace the earlier, or the section would hold two items with the
        // same key.
        QVERIFY(p.rules()->assignLinkRule(later->getID(), QStringLiteral("r2")));
        p.rules()->setLinkRuleToElement(later, ruleRead, false);
        const QString assigned
            = written([&](QXmlStreamWriter& w) { model::writeLinkRules(w, *p.rules()); });
        QCOMPARE(assigned.count(QStringLiteral("k=\"%1\"").arg(later->getID())), 1);
        QVERIFY(assigned.contains(
            QStringLiteral("<lrMapItem k=\"%1\" v=\"r1\"/>").arg(later->getID())));

        // Clearing the rules must also drop the waiting assignments, since they would point at
        // rules that are gone.
        p.rules()->clearLinkRules();
        QVERIFY(p.rules()->getPendingAssignments().isEmpty());
    }

    void filterAndPatternListsRoundTrip()
    {
        model::FilterListModel filters;
        filters.addFilter(QStringLiteral("Height"), model::DataTypeDouble, QStringLiteral("> 2,5"));
        // Quotes and angle brackets, like the ampersand in the pattern comment below, have to be
        // escaped in XML and come back unchanged.
        filters.addFilter(
            QStringLiteral("zrName"), model::DataTypeString, QStringLiteral("a\"<b>"));
        model::PatternListModel patterns;
        patterns.addPattern(QStringLiteral("W-*"), QStringLiteral("walls & more"));
        patterns.addPattern(QStringLiteral("S?"), QString());

        // A list is read in one reset of the table.
        model::FilterListModel filtersRead;
        // The spy is connected before the read. A count of 1 means that views refresh once for the
        // whole list and not once for each entry.
        QSignalSpy filterResets(&filtersRead, &QAbstractItemModel::modelReset);
        QCOMPARE(read(written([&](QXmlStreamWriter& w) { model::writeFilterList(w, filters); }),
                     [&](QXmlStreamReader& r) { return model::readFilterList(r, filtersRead); }),
            1);
        QCOMPARE(filterResets.count(), 1);
        QCOMPARE(filtersRead.getFilters().size(), 2);
        for (int i = 0; i < 2; ++i) {
            const model::Filter& filter = filtersRead.getFilters().at(i);
            // The key covers name and datatype, so this also checks that the double and the string
            // type survive the round trip.
            QCOMPARE(filter.getKey(), filters.getFilters().at(i).getKey());
            QCOMPARE(filter.getPattern(), filters.getFilters().at(i).getPattern());
            QVERIFY(filter.getCheckInh());
        }

        model::PatternListModel patternsRead;
        QSignalSpy patternResets(&patternsRead, &QAbstractItemModel::modelReset);
        QCOMPARE(read(written([&](QXmlStreamWriter& w) { model::writePatternList(w, patterns); }),
                     [&](QXmlStreamReader& r) { return model::readPatternList(r, patternsRead); }),
            1);
        QCOMPARE(patternResets.count(), 1);
        QCOMPARE(patternsRead.getPatterns().size(), 2);
        QCOMPARE(patternsRead.getPatterns().at(0).pattern, QStringLiteral("W-*"));
        QCOMPARE(patternsRead.getPatterns().at(0).comment, QStringLiteral("walls & more"));
        QCOMPARE(patternsRead.getPatterns().at(1).pattern, QStringLiteral("S?"));

        // A filter without "dt" has the unknown datatype.
        model::FilterListModel bare;
        // Only "dt" is missing. The filter is still read and the status is still 1, so the
        // attribute is optional.
        QCOMPARE(read(QStringLiteral("<filterList><filter name=\"N\" pattern=\"x\"/></filterList>"),
                     [&](QXmlStreamReader& r) { return model::readFilterList(r, bare); }),
            1);
        QCOMPARE(bare.getFilters().at(0).getKey().getDataType(), int(model::DataTypeUnknown));
    }

    // Sections of many entries of one name, some holding "%" placeholders of arg().
    void manyRulesAndRecordsOfOneName()
    {
        // Enough equal names to exercise the search for a free one: each new entry finds all the
        // earlier ones taken.
        constexpr int Count = 1500;
        QString rules = QStringLiteral("<linkRuleModel><lrList>");
        QString records = QStringLiteral("<PropertyModel>");
        QStringList expected;
        for (int i = 1; i <= Count; ++i) {
            // A single arg() fills the lowest marker, "%1", and leaves "%2" in the name as plain
            // text. For i = 2 this gives the identifier "r2" and the name "Same %2".
            rules += QStringLiteral("<lr ID=\"r%1\" name=\"Same %2\"/>").arg(i);
            records += QStringLiteral("<propRec name=\"Same %2\" dt=\"xs:string\"/>");
            // The first entry keeps its name and the second becomes "Same %2~(2)". The number is
            // thus the position among equal names, counted from 1, with no "~(1)".
            expected << (i == 1 ? QStringLiteral("Same %2")
                                : QStringLiteral("Same %2~(%1)").arg(i));
        }
        rules += QStringLiteral("</lrList></linkRuleModel>");
        records += QStringLiteral("</PropertyModel>");

        LinkedProjects p;
        QCOMPARE(
            read(rules,
                [&](QXmlStreamReader& r) { return model::readLinkRules(r, &p.tasks, *p.rules()); }),
            1);
        QStringList ruleNames;
        for (const LinkRule* rule : p.rules()->getLinkRules())
            ruleNames << rule->getName();
        QCOMPARE(ruleNames, expected);
        // Renaming one frees its name for the next rule of that name.
        QVERIFY(p.rules()->setData(
            p.rules()->index(2, LinkRuleModel::ColumnName), QStringLiteral("Other")));
        QCOMPARE(p.rules()->makeUniqueRuleName(QStringLiteral("Same %2")), expected.at(2));
        QCOMPARE(
            p.rules()->makeUniqueRuleName(QStringLiteral("Other")), QStringLiteral("Other~(2)"));

        modelTestSupport::TestGlobalProject project;
        model::PropertyModel* table = project.getPropertyModel();
        // This reader starts at the beginning of the text, without first being moved to a start
        // tag as the list readers are.
        QXmlStreamReader reader(records);
        int status = 0;
        model::readPropertyRecords(reader, *table, status);
        QCOMPARE(status, 1);
        QStringList recordNames;
        for (int row = 0; row < table->itemCount(); ++row)
            recordNames << table->recordAt(row)->getName();
        QCOMPARE(recordNames, expected);
    }

    void propertyRecordsRoundTrip()
    {
        modelTestSupport::TestGlobalProject project;
        model::PropertyModel* records = project.getPropertyModel();
        // The value 5000000000 does not fit in 32 bits, so it comes back right only if it stays 64
        // bits wide all the way.
        auto* count = new model::PropertyRecord(QStringLiteral("Count"), model::DataTypeLong,
            model::DomainAll, qint64(5000000000), QString());
        count->setCreated(QDateTime(QDate(2023, 5, 1), QTime(8, 30)));
        count->setCreatedBy(QStringLiteral("anna"));
        count->setDescription(QStringLiteral("all <items>"));
        records->addRecord(count);
        // A leap day, which a date reader must accept for 2024.
        auto* due = new model::PropertyRecord(QStringLiteral("Due"), model::DataTypeDate,
            model::DomainAll, QDate(2024, 2, 29), QString());
        // An invalid time must be written as an empty attribute and read back as invalid, not as
        // the time of reading.
        due->setCreated(QDateTime());
        records->addRecord(due);
        records->addRecord(new model::PropertyRecord(QStringLiteral("Note"), model::DataTypeString,
            model::DomainAll, QStringLiteral("=SUM"), QString()));
        const QString xml
            = written([&](QXmlStreamWriter& w) { model::writePropertyRecords(w, *records); });
        // Attributes without a value are still written, as empty text, so each record element has
        // the same shape.
        QVERIFY(xml.contains(QStringLiteral(
            "<propRec name=\"Due\" dt=\"xs:date\" value=\"2024-02-29\" unit=\"\" created=\"\" "
            "createdBy=\"\" updated=\"\" updatedBy=\"\" desc=\"\"/>")));
        // Taken before the second read below adds to the same table.
        const QStringList before = describeRecords(*records);

        modelTestSupport::TestGlobalProject other;
        int status = 0;
        QXmlStreamReader reader(xml);
        model::readPropertyRecords(reader, *other.getPropertyModel(), status);
        QCOMPARE(status, 1);
        QCOMPARE(describeRecords(*other.getPropertyModel()), before);

        // Read into the same table again, every record comes under a unique name.
        QXmlStreamReader again(xml);
        // The table already holds three records, and reading the section adds three more without
        // touching the old ones. The first added record sits at index 3 and becomes "Count~(2)".
        model::readPropertyRecords(again, *records, status);
        QCOMPARE(records->itemCount(), 6);
        QCOMPARE(records->recordAt(3)->getKeyString(), QStringLiteral("Count~(2)##xs:long"));
    }

    void recordValuesAndUnits()
    {
        modelTestSupport::TestGlobalProject project;
        model::PropertyModel* records = project.getPropertyModel();
        int status = 0;
        // The text "12abc" is no integer and gives 0, yet the record and its unit "hands" are
        // kept. A missing unit reads as empty.
        QXmlStreamReader reader(QStringLiteral(
            "<project><PropertyModel>"
            "<propRec name=\"A\" dt=\"xs:int\" value=\"12abc\" unit=\"hands\" created=\"\"/>"
            "</PropertyModel><other><propRec name=\"A\" dt=\"xs:int\" value=\"7\"/></other>"
            "<propRec name=\"V\" dt=\"void\" value=\"1\"/></project>"));
        // The root is "project" here and one record lies in the element "other", so the reader
        // does not insist on a "PropertyModel" around the records. The skipped "void" record does
        // not turn the status into a failure.
        model::readPropertyRecords(reader, *records, status);
        QCOMPARE(status, 1);
        // Every "propRec" of the document counts; a datatype without values makes no record.
        QCOMPARE(describeRecords(*records),
            QStringList({QStringLiteral("A##xs:int = 0 [hands]   "),
                QStringLiteral("A~(2)##xs:int = 7 []   ")}));
        QVERIFY(!records->recordAt(0)->getCreated().isValid());
    }

    void damagedSectionsChangeNothing()
    {
        LinkedProjects p;
        modelTestSupport::TestElement* task = p.addTask(QStringLiteral("task"));
        LinkRule* rule
            = p.addRule(QStringLiteral("R"), QStringLiteral("Level"), QStringLiteral("Level"));
        p.rules()->setLinkRuleToElement(task, rule, false);
        // Adds an assignment for an object that does not exist, so the section holds a waiting one
        // as well.
        QVERIFY(p.rules()->assignLinkRule(QStringLiteral("later"), rule->getID()));
        const QString rules
            = written([&](QXmlStreamWriter& w) { model::writeLinkRules(w, *p.rules()); });
        model::FilterListModel filters;
        filters.addFilter(QStringLiteral("N"), model::DataTypeString, QStringLiteral("a"));
        const QString filterXml
            = written([&](QXmlStreamWriter& w) { model::writeFilterList(w, filters); });

        // Tries each proper beginning of the section, from the empty text to the one lacking only
        // its last character. The full length is left out because that read would succeed.
        for (int length = 0; length < rules.size(); ++length) {
            // A fresh project for each cut, so nothing left by an earlier read can hide or cause a
            // failure. It has no tasks, so assignments applied too early would show up as pending
            // ones.
            LinkedProjects fresh;
            const int status = read(rules.left(length), [&](QXmlStreamReader& r) {
                return model::readLinkRules(r, &fresh.tasks, *fresh.rules());
            });
            // Tested with a plain condition and QFAIL so that the message can name the length at
            // which the reader went wrong.
            if (status >= 0 || !fresh.rules()->getLinkRules().isEmpty()
                || !fresh.rules()->getPendingAssignments().isEmpty())
                QFAIL(qPrintable(
                    QStringLiteral("rules cut at %1: status %2").arg(length).arg(status)));
        }
        for (int length = 0; length < filterXml.size(); ++length) {
            model::FilterListModel filtersRead;
            QXmlStreamReader stream(filterXml.left(length));
            // Fails for cuts inside or before the first start tag. The reader is called all the
            // same and must then give a negative status too.
            stream.readNextStartElement();
            if (model::readFilterList(stream, filtersRead) >= 0 || filtersRead.itemCount() != 0)
                QFAIL(qPrintable(QStringLiteral("filters cut at %1").arg(length)));
        }
        model::PatternListModel patterns;
        // The XML is well formed, but its element belongs to another section. The reader refuses
        // it with -2 instead of returning an empty list as a success.
        QCOMPARE(read(QStringLiteral("<filterList/>"),
                     [&](QXmlStreamReader& r) { return model::readPatternList(r, patterns); }),
            -2);
    }

    // A records section cut anywhere gives -7 and the records whose elements were read whole
    // before the cut, in their order; read whole, it gives 1 and all of them.
    void cutRecordsKeepTheRecordsReadBeforeTheCut()
    {
        modelTestSupport::TestGlobalProject origin;
        model::PropertyModel* source = origin.getPropertyModel();
        for (const char* name : {"Site", "Lot", "Phase"}) {
            // Each property gets its own name as its value, so every expected line is different
            // and a wrong order would show.
            source->addNewProperty(QLatin1String(name), model::DataTypeString);
            source->setPropertyValue(QLatin1String(name), model::DataTypeString, QLatin1String(name));
        }
        const QString xml = written([&](QXmlStreamWriter& w) { model::writePropertyRecords(w, *source); });
        const QStringList all = describeRecords(*source);
        QCOMPARE(all.size(), 3);
        // Where each record's element ends: it is read once the cut lies at or after that.
        QVector<int> ends;
        // The step ++from moves past the start of the tag just found; without it, indexOf would
        // find the same tag forever. Looking for "/>" is enough, as these names and values do not
        // contain it. Adding 2 places the end behind the marker.
        for (int from = 0; (from = xml.indexOf(QStringLiteral("<propRec "), from)) >= 0; ++from)
            ends.append(xml.indexOf(QStringLiteral("/>"), from) + 2);
        QCOMPARE(ends.size(), 3);
        // The position just behind the closing tag. From this length on, the section is complete.
        const int whole = xml.lastIndexOf(QStringLiteral("</PropertyModel>"))
            + int(qstrlen("</PropertyModel>"));
        // Includes both ends: length 0 gives an empty text, and the full length is the one read
        // that must succeed.
        for (int length = 0; length <= xml.size(); ++length) {
            modelTestSupport::TestGlobalProject project;
            model::PropertyModel* records = project.getPropertyModel();
            int status = 0;
            QXmlStreamReader cut(xml.left(length));
            model::readPropertyRecords(cut, *records, status);
            // Counts the records that lie wholly within the cut text. A cut exactly at the end of
            // the second record gives 2, one character less gives 1.
            const int read = int(std::count_if(
                ends.cbegin(), ends.cend(), [length](int end) { return end <= length; }));
            const int expectedStatus = length >= whole ? 1 : -7;
            // The first records in table order are compared with the same number of lines from the
            // source, so a partly read record or a changed order fails.
            if (status != expectedStatus || describeRecords(*records) != all.mid(0, read))
                QFAIL(qPrintable(QStringLiteral("cut at %1: status %2, %3 records")
                                     .arg(length)
                                     .arg(status)
                                     .arg(records->itemCount())));
        }
    }

    void globalPropertiesFile()
    {
        testSupport::TempFolder folder;
        modelTestSupport::TestGlobalProject project;
        model::PropertyModel* records = project.getPropertyModel();
        // The tester checks the table's signals and indexes through the changes below and reports
        // a broken model as a test failure. It watches this table only, not the one read into
        // later.
        QAbstractItemModelTester tester(
            records, QAbstractItemModelTester::FailureReportingMode::QtTest);
        int status = 0;

        // A table without records still gives a file with its root element and an empty section,
        // while its variant map has no entries at all.
        const QString empty = folder.filePath("empty.prjProp.xml");
        model::writeGlobalPropertiesFile(*records, empty, status);
        QCOMPARE(status, 1);
        QFile emptyFile(empty);
        QVERIFY(emptyFile.open(QIODevice::ReadOnly));
        const QString emptyText = QString::fromUtf8(emptyFile.readAll());
        QVERIFY(emptyText.contains("<GlobalProperties xmlns:xsi="));
        QVERIFY(emptyText.contains("<PropertyModel/>"));
        QVERIFY(records->toVariantMap().isEmpty());

        // The returned number is the row of the new record: 0 for the first and 1 for the second.
        QCOMPARE(records->addNewProperty("Site", model::DataTypeString), 0);
        records->setPropertyValue("Site", model::DataTypeString, "North & \"East\"");
        QCOMPARE(records->addNewProperty("Count", model::DataTypeInt), 1);
        const QVariantMap map = records->toVariantMap();
        const QVariantList list = map.value("PropertyRecordList").toList();
        QCOMPARE(list.size(), 2);
        const QVariantMap site = list.first().toMap();
        QCOMPARE(site.value("name").toString(), QStringLiteral("Site"));
        QCOMPARE(site.value("dt").toString(), QStringLiteral("xs:string"));
        QCOMPARE(site.value("value").toString(), QStringLiteral("North & \"East\""));
        // The map holds times as ISO text and not as date values.
        QCOMPARE(site.value("createdOn").toString(),
            records->recordAt(0)->getCreated().toString(Qt::ISODate));
        // No value was ever set for the second record, so its update time is empty. The key is
        // present all the same.
        QCOMPARE(list.last().toMap().value("updatedOn").toString(), QString());
        // Nine entries, as many as the attributes of a written "propRec" element.
        QCOMPARE(list.last().toMap().keys().size(), 9);

        const QString path = folder.filePath("site.prjProp.xml");
        model::writeGlobalPropertiesFile(*records, path, status);
        QCOMPARE(status, 1);
        // The test never creates the folder "none", so the file cannot be opened for writing. The
        // status still holds 1 from the write before, so it has to be set anew here.
        model::writeGlobalPropertiesFile(
            *records, folder.filePath("none/site.prjProp.xml"), status);
        QCOMPARE(status, -1);

        modelTestSupport::TestGlobalProject reading;
        model::PropertyModel* readBack = reading.getPropertyModel();
        // Takes the name "Site" in advance, so that the record from the file has to move to
        // "Site~(2)".
        readBack->addNewProperty("Site", model::DataTypeString);
        model::readGlobalPropertiesFile(*readBack, path, status);
        QCOMPARE(status, 1);
        // Skips the record that was there before. Only the key of the first record read differs
        // from the source, so the expected lines are the source's with that one key replaced.
        QCOMPARE(describeRecords(*readBack).mid(1),
            describeRecords(*records).replaceInStrings("Site##", "Site~(2)##"));

        // A file that cannot be opened changes nothing; one that breaks off adds what it held
        // before the break.
        const QStringList before = describeRecords(*readBack);
        model::readGlobalPropertiesFile(*readBack, folder.filePath("missing.prjProp.xml"), status);
        QCOMPARE(status, -1);
        QFile whole(path);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray content = whole.readAll();
        // Cuts two characters into the name "Count", so the text ends in "Co" inside the second
        // record. The "Site" record before it is complete.
        const QString cut
            = folder.writeFile("cut.prjProp.xml", content.left(content.indexOf("Count") + 2));
        model::readGlobalPropertiesFile(*readBack, cut, status);
        // The same status as for a section cut in memory, so the file reader passes on what the
        // record reader reports.
        QCOMPARE(status, -7);
        // The record read whole before the cut is added, under a name of its own.
        QCOMPARE(describeRecords(*readBack).mid(0, before.size()), before);
        QCOMPARE(describeRecords(*readBack).size(), before.size() + 1);
        // Both "Site" and "Site~(2)" are taken by now, so the record gets the next number.
        QVERIFY(describeRecords(*readBack).last().startsWith(QStringLiteral("Site~(3)##")));
    }
};

// As the class with Q_OBJECT is defined in this source, its generated moc code has to be included
// below it.
VELMAR_TEST(TestListSections)

#include "tst_listsections.moc"
