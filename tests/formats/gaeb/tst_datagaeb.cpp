/*
 * Drives the GAEB importer with small bills written to a temporary directory and with sample
 * bills, then compares the resulting item tree, quantities, properties and progress lines with
 * expected values. The import hands its outcome over in three places: an integer result, the model
 * and quantities held by the factory, and the lines caught by a recording progress object. A
 * result of 1 means the bill was read, and the failure cases expect a value below 1. A test takes
 * the model out of the factory into a smart pointer once the import has returned. The tree is
 * flattened by a recursive helper, so that items can be looked up by ordinal number.
 */
#include <datamodelGAEB/datagaeb.h>

#include <domainBim/factoryworkscope.h>
#include <domainWorkScope/workscopeitem.h>
#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>
#include <basic/serializable.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <pugixml.hpp>

#include <algorithm>
#include <memory>

using datamodelGAEB::DataGAEB;
using domainWorkScope::WorkScopeItem;

namespace {

// Keeps messages and errors apart, because the tests demand an empty or an exact error list while
// ordinary messages may still come in.
class RecordingProgress : public basic::IProgress
{
public:
    // The fraction done is dropped, so no test depends on how often or in what steps the importer
    // reports it.
    void setProgress(double) override { }
    void message(const QString& text) override { messages.append(text); }
    void error(const QString& text) override { errors.append(text); }
    QStringList messages;
    QStringList errors;
};

// One record of 80 columns: the type, the data padded to column 74 and the line number.
QString record(const QString& typeAndData, int line)
{
    return typeAndData.leftJustified(74, QLatin1Char(' '), true)
        + QStringLiteral("%1").arg(line, 6, 10, QLatin1Char('0'));
}

// Lists the descendants depth first, each item ahead of its own children and siblings in tree
// order. The parent itself is not in the list.
QList<const WorkScopeItem*> itemsOf(const WorkScopeItem* parent)
{
    QList<const WorkScopeItem*> items;
    for (int i = 0; i < parent->childCount(); ++i) {
        const auto* item = dynamic_cast<const WorkScopeItem*>(parent->childAt(i));
        // A child of another type is passed over together with whatever hangs below it, since the
        // recursion starts only from work scope items.
        if (!item)
            continue;
        items.append(item);
        items.append(itemsOf(item));
    }
    return items;
}

// Compares the full ordinal number, with its separators and filling, so "01.02" does not match
// "01.02.0010.A". The root is not searched, and with equal numbers the first in tree order wins.
// The pointer still belongs to the model and is valid only as long as that lives.
const WorkScopeItem* findByWbs(const WorkScopeItem* root, const QString& wbs)
{
    for (const WorkScopeItem* item : itemsOf(root))
        if (item->getWbs() == wbs)
            return item;
    // Callers check for this null with QVERIFY before they use the item, as a failed lookup would
    // otherwise crash the test run instead of failing one test.
    return nullptr;
}

// One import of a file into a project of its own, the progress lines kept.
struct BillImport
{
    // The import runs inside the initialiser list. Members are initialised in the order of their
    // declaration, not of this list, so progress already exists when its address is passed,
    // although it is not named here. The model is fetched only after the import has filled the
    // factory.
    explicit BillImport(const QString& path)
        : factory(&project)
        , result(DataGAEB().importFile(&factory, path, &progress))
        , owned(factory.getModel())
    {
    }

    // The order of these members matters: the factory needs the project, the result needs the
    // factory and progress, and owned needs the finished import. Destruction runs backwards, so
    // the model goes before the factory and project it was built with. After a refused import
    // owned may be null, and tests that expect a failure must not dereference it.
    domainWorkScope::WorkScopeProject project {nullptr, nullptr};
    domainBim::FactoryWorkScope factory;
    RecordingProgress progress;
    int result;
    const std::unique_ptr<domainWorkScope::WorkScopeModel> owned;
};

} // namespace

class TestDataGAEB : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class and removed with its files when the test object is
    // destroyed. Writing a name a second time replaces the earlier content.
    QTemporaryDir m_dir;

    // Returns the full path, or an empty string if the file could not be opened or was not written
    // whole. The file object is destroyed on return, which flushes and closes it before the
    // importer opens the path.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return path;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row
    // starts with singleton state left by another.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void gaeb90RecordsBuildTheItemTree()
    {
        // The last nine places of record "00" describe the ordinal number: "1122PPPPI" is four
        // runs of widths 2, 2, 4 and 1. Under that mask "01020010A" in record "21" splits into 01,
        // 02, 0010 and A, which gives the number "01.02.0010.A" looked up below.
        const QStringList lines = {
            record(
                QStringLiteral("00") + QString(60, QLatin1Char(' ')) + QStringLiteral("1122PPPPI"),
                1),
            record(QStringLiteral("1101"), 2),
            record(QStringLiteral("12Rohbau"), 3),
            record(QStringLiteral("110102"), 4),
            record(QStringLiteral("2101020010A            00000012500m2  "), 5),
            record(QStringLiteral("22          0000012345"), 6),
            record(QStringLiteral("25Mauerwerk"), 7),
            record(QStringLiteral("25KS 24 cm"), 8),
            record(QStringLiteral("26   "), 9),
            record(QStringLiteral("t1Zusatz"), 10),
            record(QStringLiteral("31"), 11),
            record(QStringLiteral("31"), 12),
            record(QStringLiteral("31"), 13),
            record(QStringLiteral("99"), 14),
        };
        // The text is plain ASCII here, so Latin-1 yields one byte per character and keeps each
        // record at 80 bytes.
        const QString path
            = writeFile(QStringLiteral("plan.D83"), lines.join(QLatin1Char('\n')).toLatin1());
        domainWorkScope::WorkScopeProject project(nullptr, nullptr);
        domainBim::FactoryWorkScope factory(&project);
        RecordingProgress progress;
        DataGAEB reader;
        QCOMPARE(reader.importFile(&factory, path, &progress), 1);
        const std::unique_ptr<domainWorkScope::WorkScopeModel> owned(factory.getModel());
        QVERIFY(progress.errors.isEmpty());
        QVERIFY(factory.getModel());
        const WorkScopeItem* root = factory.getModel()->getRootItem();
        QCOMPARE(root->getWbs(), QStringLiteral("LV"));
        // There is no record "01" to name this bill, so the name is formed from the file name.
        QCOMPARE(root->getName(), QStringLiteral("GAEB BOQ [plan.D83]"));
        const WorkScopeItem* section = findByWbs(root, QStringLiteral("01"));
        QVERIFY(section);
        QCOMPARE(section->getName(), QStringLiteral("Rohbau"));
        QCOMPARE(section->getPartNo(), QStringLiteral("1"));
        const WorkScopeItem* sub = findByWbs(root, QStringLiteral("01.02"));
        QVERIFY(sub && sub->getPartNo() == QLatin1String("2"));
        const WorkScopeItem* item = findByWbs(root, QStringLiteral("01.02.0010.A"));
        QVERIFY(item);
        // The part number loses its leading zeros, "0010" becoming "10", while the ordinal number
        // keeps them.
        QCOMPARE(item->getPartNo(), QStringLiteral("10"));
        QCOMPARE(item->getIndex(), QStringLiteral("A"));
        QCOMPARE(item->getUnit(), QStringLiteral("m2"));
        // Prices carry two implied decimals: 0000012345 is 123.45.
        QCOMPARE(item->getUp(), 123.45);
        // Each "25" line is added with a space in front, so the name starts with one. The padding
        // up to column 74 is trimmed away.
        QCOMPARE(item->getName(), QStringLiteral(" Mauerwerk KS 24 cm"));
        // The blank "26" record still counts as a line of the long text, so the list has two
        // entries with the empty one first.
        QCOMPARE(item->getLongText(), QStringList({QString(), QStringLiteral("Zusatz")}));
        // Quantities are kept in the factory under the item's ID rather than on the item. They
        // have three implied decimals: 00000012500 is 12.5.
        QCOMPARE(factory.getQuantities().value(item->getID()), 12.5);
        QCOMPARE(factory.getModel()->getBoQInfo().getLevels().size(), 4);
        QCOMPARE(factory.getModel()->getMetaData().getExportFormatName(), QStringLiteral("D83"));
    }

    // The name of the bill stands in record "01" before its date; a section title too long for
    // one record goes on in the following "12" records.
    void gaeb90JoinsTitleLinesAndReadsTheBillName()
    {
        // A field width of -40 pads the name on its right, so the date starts 40 columns after the
        // name does. Were the name not padded, the date would be read as part of it.
        const QStringList lines = {
            record(
                QStringLiteral("00") + QString(60, QLatin1Char(' ')) + QStringLiteral("1122PPPPI"),
                1),
            record(QStringLiteral("01%1%2")
                       .arg(QStringLiteral("Neubau Messhalle"), -40)
                       .arg(QStringLiteral("30.06.24")),
                2),
            record(QStringLiteral("1101"), 3),
            record(QStringLiteral("12Vorbereitung und Durchführung der"), 4),
            record(QStringLiteral("12Messungen"), 5),
            record(QStringLiteral("110102"), 6),
            record(QStringLiteral("12Geräte"), 7),
            record(QStringLiteral("31"), 8),
            record(QStringLiteral("31"), 9),
            record(QStringLiteral("99"), 10),
        };
        // The umlauts have to be written in code page 850, where each takes one byte. That keeps
        // the records at 80 bytes and lets the names compared below come back with the right
        // letters.
        const QByteArray bytes
            = QTextCodec::codecForName("IBM 850")->fromUnicode(lines.join(QLatin1Char('\n')));
        const BillImport run(writeFile(QStringLiteral("titles.D83"), bytes));
        QCOMPARE(run.result, 1);
        QVERIFY2(run.progress.errors.isEmpty(), qPrintable(run.progress.errors.join('\n')));
        const WorkScopeItem* root = run.owned->getRootItem();
        QCOMPARE(root->getName(), QStringLiteral("Neubau Messhalle"));
        QCOMPARE(run.owned->getBoQInfo().getLabel(), QStringLiteral("Neubau Messhalle"));
        const WorkScopeItem* section = findByWbs(root, QStringLiteral("01"));
        QVERIFY(section);
        // The two "12" records are joined with a single space after their padding is cut. The "12"
        // behind "110102" belongs to the new subsection and must not be added to this title.
        QCOMPARE(section->getName(), QStringLiteral("Vorbereitung und Durchführung der Messungen"));
        const WorkScopeItem* sub = findByWbs(root, QStringLiteral("01.02"));
        QVERIFY(sub);
        QCOMPARE(sub->getName(), QStringLiteral("Geräte"));
    }

    // A GAEB 2000 file is named as a format that is not read, with the formats that are.
    void gaeb2000IsReportedAsNotRead()
    {
        const QString path = writeFile(QStringLiteral("tender.P83"), QByteArray("#begin[GAEB]"));
        const BillImport run(path);
        QCOMPARE(run.result, -1);
        QVERIFY(!run.owned);
        QCOMPARE(run.progress.errors.size(), 1);
        const QString& line = run.progress.errors.first();
        QVERIFY2(line.contains(path) && line.contains(QLatin1String("GAEB 2000"))
                && line.contains(QLatin1String("D81 to D86")),
            qPrintable(line));
    }

    // A record cut short, or one whose umlauts were written in UTF-8, would shift every later
    // field into the wrong columns.
    void gaeb90DamagedLineFails_data()
    {
        QTest::addColumn<QByteArray>("secondLine");
        const QString item = record(QStringLiteral("2101020010"), 2);
        // Leaves 60 of the 80 characters, so the line number is missing too.
        QTest::newRow("cut off") << item.left(60).toLatin1();
        // The record has 80 characters, but "ä" takes two bytes in UTF-8, so the line is 81 bytes
        // long.
        QTest::newRow("UTF-8") << record(QStringLiteral("25Gebäude"), 2).toUtf8();
    }

    // A file cut at a record end lacks its end record "99": what was read is not the bill.
    void gaeb90WithoutEndRecordFails()
    {
        const QByteArray content = record(QStringLiteral("1101"), 1).toLatin1() + '\n'
            + record(QStringLiteral("2101020010"), 2).toLatin1() + '\n';
        const BillImport run(writeFile(QStringLiteral("cut.d83"), content));
        QCOMPARE(run.result, int(DataGAEB::SyntaxError));
        QCOMPARE(run.progress.errors,
            QStringList({QStringLiteral("The file ends after line 2 inside a section and without "
                                        "its end record \"99\".")}));
        // A failed import must not also announce success in the ordinary messages.
        QVERIFY(!run.progress.messages.contains(QStringLiteral("Done.")));
    }

    void gaeb90DamagedLineFails()
    {
        QFETCH(QByteArray, secondLine);
        const QByteArray content = record(QStringLiteral("1101"), 1).toLatin1() + '\n' + secondLine
            + '\n' + record(QStringLiteral("99"), 3).toLatin1();
        const QString path = writeFile(QStringLiteral("damaged.d83"), content);
        domainWorkScope::WorkScopeProject project(nullptr, nullptr);
        domainBim::FactoryWorkScope factory(&project);
        RecordingProgress progress;
        DataGAEB reader;
        QVERIFY(reader.importFile(&factory, path, &progress) < 1);
        // No smart pointer takes the model in this test, so the factory is told to delete whatever
        // the stopped import left in it.
        factory.deleteModel();
        // Comparing the whole list also shows that reading stops at the damaged line, with no
        // further errors from the lines after it.
        QCOMPARE(progress.errors,
            QStringList({QStringLiteral("Syntax error in line 2 (not 80 characters).")}));
        QVERIFY(
            progress.messages.contains(QStringLiteral("Error while opening a workscope model.")));
    }

    void xmlBillBuildsCategoriesAndItems()
    {
        // The first item carries the cases checked below: a labelled and an unlabelled price part,
        // a flag set to No and one set to Yes, a catalogue code, an image in the long text, two
        // sub-descriptions and an element the importer has no use for. The second item stands
        // directly in the outer body, outside any category.
        const QByteArray xml = R"(<?xml version="1.0"?>
<GAEB><GAEBInfo><Version>3.2</Version><VersDate>2013-10</VersDate><Date>2023-05-04</Date><Time>10:15:00</Time><ProgName>P</ProgName></GAEBInfo>
<Award><BoQ ID="B1"><BoQInfo><Name>LV1</Name><LblBoQ>Rohbau</LblBoQ>
<BoQBkdn><Type>BoQLevel</Type><Length>2</Length></BoQBkdn><BoQBkdn><Type>BoQLevel</Type><Length>2</Length></BoQBkdn>
<BoQBkdn><Type>Item</Type><Length>4</Length></BoQBkdn><BoQBkdn><Type>Index</Type><Length>1</Length></BoQBkdn>
<LblUPComp1>Lohn</LblUPComp1><Ctlg><CtlgID>C1</CtlgID><CtlgName>DIN 276</CtlgName></Ctlg></BoQInfo>
<BoQBody><BoQCtgy RNoPart="1" ID="K1"><LblTx><p>Erdarbeiten</p></LblTx><BoQBody><BoQCtgy RNoPart="2" ID="K2"><BoQBody><Itemlist>
<Item RNoPart="10" RNoIndex="A" ID="I1"><Qty>12.5</Qty><QU>m3</QU><UP>3.5</UP><UPComp1>1.5</UPComp1><UPComp2>2</UPComp2>
<LumpSumItem>No</LumpSumItem><KeyIt>Yes</KeyIt><CtlgAssign><CtlgID>C1</CtlgID><CtlgCode>330</CtlgCode></CtlgAssign>
<Description><CompleteText><DetailTxt><Text><image name="x">data</image><p>Lang</p></Text></DetailTxt>
<OutlineText><OutlTxt><TextOutlTxt><p>Aushub</p></TextOutlTxt></OutlTxt></OutlineText></CompleteText></Description>
<SubDescr><SubDNo>1</SubDNo></SubDescr><SubDescr><SubDNo>2</SubDNo></SubDescr><VendorOwn>x</VendorOwn></Item>
</Itemlist></BoQBody></BoQCtgy></BoQBody></BoQCtgy>
<Itemlist><Item RNoPart="20" ID="I2"/></Itemlist></BoQBody></BoQ></Award></GAEB>)";
        const QString path = writeFile(QStringLiteral("plan.X83"), xml);
        domainWorkScope::WorkScopeProject project(nullptr, nullptr);
        domainBim::FactoryWorkScope factory(&project);
        // Has to be set before the import, since the prefix goes into the IDs as they are made: K1
        // becomes "A::K1". Quantities are then found under the prefixed ID as well.
        factory.getOptions().nameSpace = QStringLiteral("A");
        RecordingProgress progress;
        DataGAEB reader;
        QCOMPARE(reader.importFile(&factory, path, &progress), 1);
        const std::unique_ptr<domainWorkScope::WorkScopeModel> owned(factory.getModel());
        QVERIFY(progress.errors.isEmpty());
        domainWorkScope::WorkScopeModel* model = factory.getModel();
        const WorkScopeItem* root = model->getRootItem();
        QCOMPARE(root->getWbs(), QStringLiteral("LV1"));
        QCOMPARE(root->getName(), QStringLiteral("Rohbau"));
        QCOMPARE(model->getMetaData().getExportFormatVersion(), QStringLiteral("3.2 (2013-10)"));
        QCOMPARE(
            model->getMetaData().getExportCreated(), QDateTime(QDate(2023, 5, 4), QTime(10, 15)));
        const WorkScopeItem* category = findByWbs(root, QStringLiteral("01"));
        QVERIFY(category);
        QCOMPARE(category->getName(), QStringLiteral("Erdarbeiten"));
        QCOMPARE(category->getID(), QStringLiteral("A::K1"));
        const WorkScopeItem* item = findByWbs(root, QStringLiteral("01.02.0010.A"));
        QVERIFY(item);
        QCOMPARE(item->getName(), QStringLiteral("Aushub"));
        QCOMPARE(item->getUnit(), QStringLiteral("m3"));
        QCOMPARE(item->getUp(), 3.5);
        QCOMPARE(item->getLongText(), QStringList({QStringLiteral("<p>Lang</p>")}));
        QCOMPARE(factory.getQuantities().value(QStringLiteral("A::I1")), 12.5);
        const model::Repository* repository = model->getRepository();
        // Gives a marker for a property that does not exist, which keeps that case apart from one
        // that exists with an empty value.
        const auto text = [&](const QString& name, int type) {
            const model::IProperty* p = repository->getProperty(item->getID(), name, type);
            return p ? p->getValue().toString() : QStringLiteral("<none>");
        };
        // Price part 1 takes its name from LblUPComp1. Part 2 has no label in the bill and is
        // named by its number instead.
        QCOMPARE(text(QStringLiteral("Einheitspreisanteil:Lohn"), model::DataTypeDouble),
            QStringLiteral("1.5"));
        QCOMPARE(text(QStringLiteral("2. Einheitspreisanteil"), model::DataTypeDouble),
            QStringLiteral("2"));
        // A flag of "No" leaves no property behind, whereas "Yes" is stored as text.
        QCOMPARE(text(QStringLiteral("Pauschalposition"), model::DataTypeString),
            QStringLiteral("<none>"));
        QCOMPARE(text(QStringLiteral("Schwerpunktposition"), model::DataTypeString),
            QStringLiteral("Yes"));
        // The assignment refers to catalogue C1, and the property is named after that catalogue's
        // CtlgName, with the code as its value.
        QCOMPARE(text(QStringLiteral("DIN 276"), model::DataTypeString), QStringLiteral("330"));
        // Levels without a category are filled with underscores to their width, two and two here,
        // so the item's number stays in its own place. The missing index adds nothing at the end.
        QVERIFY(findByWbs(root, QStringLiteral("__.__.0020")));
        QStringList subIds;
        for (const WorkScopeItem* child : itemsOf(item))
            subIds.append(child->getID());
        // Sub-descriptions have no ID in the bill; theirs is built from the item's ID and SubDNo.
        QCOMPARE(subIds, QStringList({QStringLiteral("A::I1-1"), QStringLiteral("A::I1-2")}));
    }

    void repeatedIdentifiersKeepBothItems()
    {
        const QByteArray xml = R"(<?xml version="1.0"?>
<GAEB><Award><BoQ ID="B1"><BoQInfo><Name>LV1</Name><BoQBkdn><Type>Item</Type><Length>4</Length></BoQBkdn></BoQInfo>
<BoQBody><Itemlist><Item RNoPart="10" ID="I1"/><Item RNoPart="20" ID="I1"/></Itemlist></BoQBody></BoQ></Award></GAEB>)";
        const BillImport run(writeFile(QStringLiteral("twice.X83"), xml));
        QCOMPARE(run.result, 1);
        const WorkScopeItem* root = run.owned->getRootItem();
        const WorkScopeItem* first = findByWbs(root, QStringLiteral("0010"));
        const WorkScopeItem* second = findByWbs(root, QStringLiteral("0020"));
        QVERIFY(first && second);
        // Only the IDs have to differ. Which of the two items keeps "I1" is left open.
        QVERIFY(first->getID() != second->getID());
        const model::Repository* repository = run.owned->getRepository();
        // Looking both up shows that neither replaced the other in the repository. The casts give
        // both sides of the comparison the same pointer type, which the QCOMPARE template needs.
        QCOMPARE(repository->getObject(first->getID()), static_cast<const model::Element*>(first));
        QCOMPARE(
            repository->getObject(second->getID()), static_cast<const model::Element*>(second));
    }

    // Every ordinal number is filled up to its level's width: a width beyond any number is
    // taken as none rather than filled.
    void levelWiderThanAnyNumberFillsNothing()
    {
        // 2147483647 is the largest 32-bit signed integer. Filling "10" up to it would ask for a
        // string of some two billion characters.
        const QByteArray xml = "<GAEB><Award><BoQ><BoQInfo><BoQBkdn><Type>Item</Type>"
                               "<Length>2147483647</Length></BoQBkdn></BoQInfo><BoQBody>"
                               "<Itemlist><Item RNoPart=\"10\"/></Itemlist></BoQBody></BoQ>"
                               "</Award></GAEB>";
        domainWorkScope::WorkScopeProject project(nullptr, nullptr);
        domainBim::FactoryWorkScope factory(&project);
        DataGAEB reader;
        // This import is also run without a progress object, so the importer has to cope with null
        // there.
        QCOMPARE(reader.importFile(&factory, writeFile(QStringLiteral("wide.x83"), xml), nullptr),
            1);
        const std::unique_ptr<domainWorkScope::WorkScopeModel> owned(factory.getModel());
        QCOMPARE(owned->getBoQInfo().getLevels().value(0).width, 0);
        // With a width of 0 the number stays "10"; a width of 4 would have made it "0010".
        QVERIFY(findByWbs(owned->getRootItem(), QStringLiteral("10")));
    }

    void failuresReportAndAddNoModel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("reason");
        // Qt Test stores a plain string literal in a row as QString, which suits the name column.
        // The content has to be a QByteArray to match its own column type.
        QTest::newRow("cut-off XML")
            << "cut.x83" << QByteArray("<GAEB><Award><BoQ>") << -2 << QString();
        QTest::newRow("other root") << "other.x86" << QByteArray("<Other/>") << -2 << QString();
        // The content has the right root element, yet the file is refused with -1: the suffix is
        // what decides here.
        QTest::newRow("unknown suffix") << "plan.P83" << QByteArray("<GAEB/>") << -1 << QString();
        // The document model's parser would call itself once per level.
        QTest::newRow("nested too deep")
            << "deep.x83"
            << "<GAEB><Award><BoQ><BoQBody>"
                + testSupport::nested("<BoQCtgy><BoQBody>", {}, "</BoQBody></BoQCtgy>", 50000)
                + "</BoQBody></BoQ></Award></GAEB>"
            << -2 << basic::xmlDepthError();
    }

    void failuresReportAndAddNoModel()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        QFETCH(QString, reason);
        const QString path = writeFile(name, content);
        domainWorkScope::WorkScopeProject project(nullptr, nullptr);
        domainBim::FactoryWorkScope factory(&project);
        RecordingProgress progress;
        DataGAEB reader;
        QCOMPARE(reader.importFile(&factory, path, &progress), result);
        QVERIFY(!factory.getModel());
        // Rows with an empty reason check only the result and the absence of a model, not the
        // wording of the errors.
        if (!reason.isEmpty())
            QCOMPARE(progress.errors, QStringList {reason});
    }

    void samplesImportWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("d83") << "Sample-2024-06-30_Result.d83";
        QTest::newRow("x84") << "realistic_3.3.x84";
        QTest::newRow("x86") << "contract_3.3.x86";
        QTest::newRow("x89") << "invoice_3.3.x89";
    }

    // The bill read whole, held against a reader of its own: pugixml gives the items of an XML
    // bill with their quantities (a direct Qty child), the record type "21" counts the items of
    // a GAEB 90 bill.
    void samplesImportWhole()
    {
        QFETCH(QString, name);
        // The samples lie outside the temporary directory. If one is absent its row is skipped
        // rather than failed, so a passing run alone does not prove that they were read.
        const QString path = testSupport::dataPath(QStringLiteral("formats/gaeb/samples/") + name);
        if (!QFile::exists(path))
            QSKIP("the shared GAEB samples are not on this machine");
        domainWorkScope::WorkScopeProject project(nullptr, nullptr);
        domainBim::FactoryWorkScope factory(&project);
        RecordingProgress progress;
        DataGAEB reader;
        QCOMPARE(reader.importFile(&factory, path, &progress), 1);
        const std::unique_ptr<domainWorkScope::WorkScopeModel> owned(factory.getModel());
        // The bills of the XML samples nest categories deeper than their structures' levels:
        // only the level warnings may be written.
        for (const QString& line : progress.errors)
            QVERIFY2(line.startsWith(QLatin1String("Warning: maximum level")), qPrintable(line));
        // Only the kind Item is collected, so categories do not enter the comparison with the
        // file's own items.
        QStringList items;
        for (const WorkScopeItem* item : itemsOf(factory.getModel()->getRootItem()))
            if (item->getKind() == WorkScopeItem::Item)
                items.append(item->getID());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (name.endsWith(QLatin1String("d83"))) {
            int records = 0;
            QString billName;
            QStringList titles;
            for (const QByteArray& line : bytes.split('\n')) {
                // Counts item records by their first two columns, without using the importer's own
                // reading of the line.
                records += line.startsWith("21") ? 1 : 0;
                if (line.startsWith("01"))
                    billName = QString::fromLatin1(line.mid(2, 40)).trimmed();
                // Columns 3 to 74 hold the title; the six places after them are the line number
                // and must stay out. The titles are only counted below, not compared as text.
                if (line.startsWith("12"))
                    titles.append(QString::fromLatin1(line.mid(2, 72)).trimmed());
            }
            QCOMPARE(items.size(), records);
            QVERIFY(!billName.isEmpty());
            QCOMPARE(factory.getModel()->getRootItem()->getName(), billName);
            // One title record per section in this bill: each section keeps its own.
            int titled = 0;
            // A category still named "Category" is taken as untitled and not counted, so a title
            // lost or given to the wrong section makes the count fall short.
            for (const WorkScopeItem* item : itemsOf(factory.getModel()->getRootItem()))
                titled += item->getKind() == WorkScopeItem::Category
                        && item->getName() != QLatin1String("Category")
                    ? 1
                    : 0;
            QCOMPARE(titled, titles.size());
            // The rest of the test parses the bytes as XML, which a GAEB 90 bill is not.
            return;
        }
        pugi::xml_document document;
        QVERIFY(document.load_buffer(bytes.constData(), size_t(bytes.size())));
        QStringList expected;
        // Finds the items at any depth, whatever categories enclose them. No name space is set on
        // the factory, so the IDs in the file are expected unchanged in the model.
        for (const pugi::xpath_node& node : document.select_nodes("//Item")) {
            const QString id = QString::fromUtf8(node.node().attribute("ID").value());
            expected.append(id);
            const pugi::xml_node quantity = node.node().child("Qty");
            // Checked in both directions: an item without a Qty child must have no entry at all,
            // not an entry of zero.
            QCOMPARE(factory.getQuantities().contains(id), !quantity.empty());
            if (!quantity.empty())
                QCOMPARE(factory.getQuantities().value(id), quantity.text().as_double());
        }
        // Sorting makes the comparison independent of the order in which each side walks the bill.
        // Repeated or lost items still show, because the lists must match entry by entry.
        std::sort(items.begin(), items.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(items, expected);
    }

    void removeImagesStopsAtAnOpenImage()
    {
        // The text is changed in place. The first two images go with their tags and content, the
        // one with an attribute included. The third has no closing tag, so everything from it
        // onwards stays.
        QString text = QStringLiteral("a<image x>1</image>b<image>2</image>c<image>rest");
        DataGAEB::removeImages(text);
        QCOMPARE(text, QStringLiteral("abc<image>rest"));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a source file; without
// it the class would have no meta-object code and the test slots could not be found.
VELMAR_TEST(TestDataGAEB)
#include "tst_datagaeb.moc"
