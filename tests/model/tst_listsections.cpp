#include <model/globalpropertiesfile.h>
#include <model/linkrule.h>
#include <model/linkrulemodel.h>
#include <model/listsections.h>
#include <model/patternlists.h>
#include <model/property.h>
#include <model/propertymodel.h>

#include <basic/unitcatalog.h>

#include <modelTestSupport/linkedprojects.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <memory>

namespace {

using model::PropertyModel;
using modelTestSupport::LinkedProjects;
using Tester = QAbstractItemModelTester;

// The reader on the first start tag of the text.
void startReading(QXmlStreamReader& reader)
{
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
}

template <typename Write> QString written(Write write)
{
    QString text;
    QXmlStreamWriter writer(&text);
    write(writer);
    return text;
}

QStringList ruleLines(const model::LinkRuleModel& rules)
{
    QStringList lines;
    for (const model::LinkRule* rule : rules.getLinkRules()) {
        lines.append(QStringList {rule->getID(), rule->getName(), rule->isActive() ? "on" : "off",
            rule->getRightProperty().toString(), rule->getLeftProperty().toString()}
                         .join('|'));
    }
    return lines;
}

QStringList recordLines(const PropertyModel& records)
{
    QStringList lines;
    for (int row = 0; row < records.rowCount(); ++row) {
        const model::PropertyRecord* record = records.recordAt(row);
        lines.append(QStringList {record->getKeyString(), record->getValue()->toString(),
            record->getValue()->getUnit(), record->getCreatedBy(), record->getDescription()}
                         .join('|'));
    }
    return lines;
}

const char* const RulesXml = "<linkRuleModel><lrList>"
                             "<lr ID='r1' name='ByLevel' active='true' cadPName='Level' "
                             "cadPType='xs:string' taskPName='[[Name]]' taskPType='xs:string'/>"
                             "<unknown><lr ID='inner'/></unknown>"
                             "<lr ID='r2' name='ByLevel' cadPName='Code' cadPType='xs:int' "
                             "taskPName='Code' taskPType='xs:int'/>"
                             "</lrList><lrMap>"
                             "<lrMapItem k='task' v='r2'/><lrMapItem k='later' v='r1'/>"
                             "<lrMapItem k='task' v='r9'/>"
                             "</lrMap></linkRuleModel><after/>";

} // namespace

class TestListSections : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void linkRulesKeepAssignmentsOfElementsNotLoadedYet()
    {
        LinkedProjects p;
        model::LinkRuleModel* rules = p.rules();
        Tester tester(rules, Tester::FailureReportingMode::QtTest);
        modelTestSupport::TestElement* task = p.addTask("task");
        p.addRule("ByLevel", "x", "y");
        const QString firstId = rules->getLinkRules().first()->getID();

        QXmlStreamReader reader(QString::fromLatin1(RulesXml));
        startReading(reader);
        model::readLinkRules(reader, p.tasks, *rules);
        QVERIFY(!reader.hasError());
        QVERIFY(reader.isEndElement() && reader.name() == QLatin1String("linkRuleModel"));
        QCOMPARE(ruleLines(*rules).mid(1),
            QStringList({"r1|ByLevel~(2)|on|Level##xs:string|[[Name]]##xs:string",
                "r2|ByLevel~(3)|off|Code##xs:int|Code##xs:int"}));
        QCOMPARE(rules->getLinkRuleOfElement(task), rules->findLinkRuleById("r2"));
        QCOMPARE(rules->getPendingAssignments(), (QMap<QString, QString> {{"later", "r1"}}));

        // Written back with the waiting assignment, and read again unchanged.
        const QString xml
            = written([rules](QXmlStreamWriter& writer) { model::writeLinkRules(writer, *rules); });
        QVERIFY(xml.contains("<lrMapItem k=\"task\" v=\"r2\"/><lrMapItem k=\"later\" v=\"r1\"/>"));
        QVERIFY(xml.contains("<lr ID=\"r2\" name=\"ByLevel~(3)\" active=\"false\" "
                             "cadPName=\"Code\" cadPType=\"xs:int\" taskPName=\"Code\" "
                             "taskPType=\"xs:int\"/>"));
        LinkedProjects again;
        again.addTask("task");
        QXmlStreamReader second(xml);
        startReading(second);
        model::readLinkRules(second, again.tasks, *again.rules());
        QCOMPARE(ruleLines(*again.rules()), ruleLines(*rules));
        QCOMPARE(again.rules()->getPendingAssignments(), rules->getPendingAssignments());
        QCOMPARE(
            again.rules()->getLinkRuleOfElement(again.tasks.findObject("task", nullptr))->getID(),
            QStringLiteral("r2"));
        QCOMPARE(rules->findLinkRuleById(firstId)->getName(), QStringLiteral("ByLevel"));

        // The model that brings the element resolves the assignment.
        auto later = std::make_unique<modelTestSupport::TestModel>("later", p.tasks.getType());
        model::Element* laterTask = later->addElement("later");
        p.tasks.addModel(later.get());
        QCOMPARE(rules->getLinkRuleOfElement(laterTask), rules->findLinkRuleById("r1"));
        QVERIFY(rules->getPendingAssignments().isEmpty());
        p.tasks.removeModel(later.get());

        rules->assignLinkRule("elsewhere", "r1");
        QVERIFY(!rules->assignLinkRule("elsewhere", "none"));
        rules->clearLinkRules();
        QVERIFY(rules->getPendingAssignments().isEmpty());
    }

    void filterAndPatternLists()
    {
        model::FilterListModel filters;
        Tester filterTester(&filters, Tester::FailureReportingMode::QtTest);
        filters.addFilter("Height", model::DataTypeDouble, "> 2 & <\"5\"");
        filters.addFilter("zrName", model::DataTypeString, "W*");
        model::PatternListModel patterns;
        Tester patternTester(&patterns, Tester::FailureReportingMode::QtTest);
        patterns.addPattern("A??", "three characters\nfrom A");
        patterns.addPattern("#*", QString());

        const QString xml = written([&](QXmlStreamWriter& writer) {
            writer.writeStartElement("x");
            model::writeFilterList(writer, filters);
            model::writePatternList(writer, patterns);
            writer.writeEndElement();
        });
        QVERIFY(xml.contains("<filter name=\"zrName\" dt=\"xs:string\" pattern=\"W*\"/>"));

        model::FilterListModel readFilters;
        model::PatternListModel readPatterns;
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("filterList"))
                model::readFilterList(reader, readFilters);
            else if (reader.isStartElement() && reader.name() == QLatin1String("patternList"))
                model::readPatternList(reader, readPatterns);
        }
        QVERIFY(!reader.hasError());
        QCOMPARE(readFilters.rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            const model::Filter& read = readFilters.getFilters().at(row);
            QCOMPARE(read.getKey(), filters.getFilters().at(row).getKey());
            QCOMPARE(read.getPattern(), filters.getFilters().at(row).getPattern());
            QVERIFY(read.getCheckInh());
        }
        QCOMPARE(readPatterns.rowCount(), 2);
        QCOMPARE(
            readPatterns.getPatterns().at(0).comment, QStringLiteral("three characters\nfrom A"));
        QCOMPARE(readPatterns.getPatterns().at(1).pattern, QStringLiteral("#*"));

        QXmlStreamReader bare("<filterList><filter name='n' pattern='p'/>");
        startReading(bare);
        model::readFilterList(bare, readFilters);
        QCOMPARE(readFilters.getFilters().last().getKey().getDataType(), 0);
    }

    void propertyRecordsReadBack()
    {
        modelTestSupport::TestGlobalProject project;
        PropertyModel* records = project.getPropertyModel();
        Tester tester(records, Tester::FailureReportingMode::QtTest);
        QXmlStreamReader reader(
            QStringLiteral("<GlobalProperties><x><PropertyModel>"
                           "<propRec name='Big' dt='xs:long' value='5000000000' unit='' created='' "
                           "createdBy='ann' "
                           "updated='2021-03-04T05:06:07' updatedBy='bob' desc='a &amp; b'/>"
                           "<propRec name='Big' dt='xs:long' value='=SUM' unit='qm'/>"
                           "<propRec name='When' dt='xs:date' value='2020-01-02' unit='m' "
                           "created='2020-01-02T03:04:05'/>"
                           "</PropertyModel></x><propRec name='Open' dt='xs:boolean' value='true'/>"
                           "</GlobalProperties>"));
        int status = 0;
        model::readPropertyRecords(reader, *records, status);
        QCOMPARE(status, 1);
        QCOMPARE(recordLines(*records),
            QStringList({"Big##xs:long|5000000000||ann|a & b", "Big~(2)##xs:long|0|qm||",
                "When##xs:date|2020-01-02|m||", "Open##xs:boolean|true|||"}));
        QCOMPARE(records->recordAt(0)->getValue()->getValue(), QVariant(qint64(5000000000)));
        QVERIFY(!records->recordAt(0)->getCreated().isValid());
        QCOMPARE(records->recordAt(0)->getUpdated(), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
        QCOMPARE(records->recordAt(2)->getCreated(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(basic::UnitCatalog::ensureUnit("qm"), QStringLiteral("qm"));

        // Written and read into a second table, every record comes back as it was.
        const QString xml = written(
            [records](QXmlStreamWriter& writer) { model::writePropertyRecords(writer, *records); });
        QVERIFY(
            xml.contains("<propRec name=\"When\" dt=\"xs:date\" value=\"2020-01-02\" unit=\"m\" "
                         "created=\"2020-01-02T03:04:05\" createdBy=\"\" updated=\"\" "
                         "updatedBy=\"\" desc=\"\"/>"));
        modelTestSupport::TestGlobalProject other;
        QXmlStreamReader back(xml);
        model::readPropertyRecords(back, *other.getPropertyModel(), status);
        QCOMPARE(status, 1);
        QCOMPARE(recordLines(*other.getPropertyModel()), recordLines(*records));
    }

    void globalPropertiesFile()
    {
        testSupport::TempFolder folder;
        modelTestSupport::TestGlobalProject project;
        PropertyModel* records = project.getPropertyModel();
        Tester tester(records, Tester::FailureReportingMode::QtTest);
        int status = 0;

        const QString empty = folder.filePath("empty.prjProp.xml");
        model::writeGlobalPropertiesFile(*records, empty, status);
        QCOMPARE(status, 1);
        QFile emptyFile(empty);
        QVERIFY(emptyFile.open(QIODevice::ReadOnly));
        const QString emptyText = QString::fromUtf8(emptyFile.readAll());
        QVERIFY(emptyText.contains("<GlobalProperties xmlns:xsi="));
        QVERIFY(emptyText.contains("<PropertyModel/>"));
        QVERIFY(records->toVariantMap().isEmpty());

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
        QCOMPARE(site.value("createdOn").toString(),
            records->recordAt(0)->getCreated().toString(Qt::ISODate));
        QCOMPARE(list.last().toMap().value("updatedOn").toString(), QString());
        QCOMPARE(list.last().toMap().keys().size(), 9);

        const QString path = folder.filePath("site.prjProp.xml");
        model::writeGlobalPropertiesFile(*records, path, status);
        QCOMPARE(status, 1);
        model::writeGlobalPropertiesFile(
            *records, folder.filePath("none/site.prjProp.xml"), status);
        QCOMPARE(status, -1);

        modelTestSupport::TestGlobalProject reading;
        PropertyModel* read = reading.getPropertyModel();
        read->addNewProperty("Site", model::DataTypeString);
        model::readGlobalPropertiesFile(*read, path, status);
        QCOMPARE(status, 1);
        QCOMPARE(recordLines(*read).mid(1),
            recordLines(*records).replaceInStrings("Site##", "Site~(2)##"));

        // A file that cannot be opened or breaks off changes nothing.
        const QStringList before = recordLines(*read);
        model::readGlobalPropertiesFile(*read, folder.filePath("missing.prjProp.xml"), status);
        QCOMPARE(status, -1);
        QFile whole(path);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray content = whole.readAll();
        const QString cut
            = folder.writeFile("cut.prjProp.xml", content.left(content.indexOf("Count") + 2));
        model::readGlobalPropertiesFile(*read, cut, status);
        QCOMPARE(status, -7);
        QCOMPARE(recordLines(*read), before);
    }
};

VELMAR_TEST(TestListSections)
#include "tst_listsections.moc"
