/*
 * Runs the customer provider's imports against a temporary project and then compares the files on
 * disk, the objects in the models and the reported messages with what the input should give.
 * Imports that ask the user take their answers from the fixture's prompt queue, so the answers are
 * queued in the order of the questions before the import starts. The helpers at the top build the
 * archives, start the imports and gather files and documents; the tests differ mainly in their
 * input. One test skips the project and feeds XML straight into the sheet parser.
 */
#include "customerfixture.h"

#include <customerdata/quantitysheets.h>

#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domains.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/documentsearch.h>
#include <model/model.h>

#include <basic/serializable.h>

#include <testSupport/testregistry.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>
#include <QXmlStreamReader>
#include <QtTest>

using testSupport::CustomerFixture;

namespace {

// Creates the archive with the entries in the given order and under exactly the given names, even
// "../evil.txt". The archive's folder must exist beforehand. The function returns void because
// QVERIFY leaves it with a plain return.
void writeZip(const QString& path, const QVector<QPair<QString, QByteArray>>& entries)
{
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const auto& entry : entries) {
        // The zip can have one entry open at a time, so each is closed before the next one is
        // opened.
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)));
        file.write(entry.second);
        file.close();
    }
    zip.close();
}

// Lists the files at any depth relative to the folder, such as "A/B/y.json". A folder that doesn't
// exist gives an empty list.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // QDirIterator promises no order; sorting lets the tests compare with a fixed list.
    files.sort();
    return files;
}

// Collects from each model of that name. Models of another type or without a root are passed over,
// so a missing model shows as a wrong count in the caller and not as a crash.
QList<domainDocuments::Document*> documentsOf(
    velmarCore::NavigatorProject& navigator, const QString& name)
{
    QList<domainDocuments::Document*> documents;
    for (model::IModel* model :
        navigator.getDomainDocuments()->getProject()->getModelsByName(name)) {
        auto* found = dynamic_cast<domainDocuments::DocumentModel*>(model);
        if (found && found->getRoot())
            found->getRoot()->collectDocuments(documents);
    }
    return documents;
}

// Two sheets with one item each. An item's rows carry addresses that begin with their sheet's key:
// 010201 and 010203 belong to 0102, "../escaped01" to "../escaped". The text "1+250.5" must stay
// unique here, since the location test swaps it for its own values.
const QByteArray sheets = R"(<?xml version="1.0"?>
<Aufmass>
 <Blaetter>
  <Blatt><Schluessel>0102</Schluessel><Titel>Wand</Titel><Datum>2021-03-04</Datum></Blatt>
  <Blatt><Schluessel>../escaped</Schluessel><Titel>Out</Titel></Blatt>
 </Blaetter>
 <Ansaetze>
  <Ansatz><Faktor>2.5</Faktor><Userdef2>1+250.5</Userdef2>
   <Zuordnung><OZ>01 02</OZ><MengenTyp RE="FALSE"/></Zuordnung>
   <AnsatzZeilen><Zeile><Adresse>010201</Adresse><zbV>Meier-01</zbV></Zeile>
    <Zeile><Adresse>010203</Adresse><zbV>Meier-02</zbV></Zeile></AnsatzZeilen></Ansatz>
  <Ansatz><AnsatzZeilen><Zeile><Adresse>../escaped01</Adresse></Zeile></AnsatzZeilen></Ansatz>
 </Ansaetze>
</Aufmass>)";

// Runs the daily reports' import of the archive into the folder below the fixture's root, the
// user choosing both and confirming.
void importReports(CustomerFixture& fixture, const QString& archive, const QString& folder)
{
    // The folder is made first, as the user can only choose one that exists.
    const QString target = fixture.root.filePath(folder);
    QDir().mkpath(target);
    // The answers are taken in this order: archive, target folder, confirmation.
    fixture.prompts.enqueue(archive);
    fixture.prompts.enqueue(target);
    fixture.prompts.enqueue(int(QMessageBox::Ok));
    fixture.provider->importV5Btb();
}

// Runs the quantity import of the sheets file written with the content, the user choosing it
// and confirming; the files it writes below "DATA", none when it fails.
QStringList importQuantitySheets(CustomerFixture& fixture, const QByteArray& content,
    testSupport::RecordingProgress& log, QString& file)
{
    // The path goes back to the caller, which needs it to match messages that begin with the
    // file's name.
    file = fixture.root.writeFile(QStringLiteral("in/aufmass.xml"), content);
    fixture.prompts.enqueue(file);
    fixture.prompts.enqueue(int(QMessageBox::Ok));
    if (!fixture.provider->runAufmassImport(&log))
        return QStringList();
    // Lists the whole of "DATA" and not just the new run's folder, so a file written beside that
    // folder is counted too.
    return filesBelow(fixture.root.filePath(QStringLiteral("DATA")));
}

} // namespace

// Test slots with a "_data" partner run once per row of that partner's table. Apart from the
// parser test, they build their own fixture and so don't depend on the order they run in.
class TestCustomerImports : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test and every data row, also after a failed one. The test's
    // local fixture is gone by then, and the next test starts with fresh singletons.
    void cleanup() { testSupport::resetSingletons(); }

    // The items go into their sheet's folder; a sheet key from the file that leads out of the
    // run's folder writes nothing there.
    void quantitySheetsStayInTheirFolder()
    {
        CustomerFixture fixture;
        testSupport::RecordingProgress log;
        QString file;
        const QStringList written = importQuantitySheets(fixture, sheets, log, file);
        const QString data = fixture.root.filePath(QStringLiteral("DATA"));
        // Of the two sheets only 0102 may leave a file.
        QCOMPARE(written.size(), 1);
        // The run's folder begins with the time of the import, so only the end of the path is
        // fixed. The file's name joins the first and the last row's address.
        QVERIFY2(written.first().endsWith(QStringLiteral("-AUFMASSE/0102/010201-010203.zr.json")),
            qPrintable(written.join(QLatin1Char(','))));
        // Seen from the run's folder directly below "DATA", the key "../escaped" would lead here.
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/escaped")));
        QFile item(data + QLatin1Char('/') + written.first());
        QVERIFY(item.open(QIODevice::ReadOnly));
        const QJsonObject document = QJsonDocument::fromJson(item.readAll()).object();
        const QJsonObject head = document.value(QStringLiteral("HEAD")).toObject();
        // The creator comes from the rows' zbV: the part before the dash stays, the "-01" goes.
        QCOMPARE(head.value(QStringLiteral("CREATEDBY")).toString(), QStringLiteral("Meier"));
        // The number before the plus counts thousands: 1 * 1000 + 250.5 = 1250.5.
        QCOMPARE(head.value(QStringLiteral("BS_REFLOCATION")).toArray().at(0).toDouble(), 1250.5);
        // The date is the sheet's Datum, not the day of the import.
        QCOMPARE(head.value(QStringLiteral("REFDATE")).toArray().at(0).toString(),
            QStringLiteral("2021-03-04"));
        const QJsonObject assignment = document.value(QStringLiteral("DATA"))
                                           .toObject()
                                           .value(QStringLiteral("Zuordnung"))
                                           .toObject();
        QCOMPARE(assignment.value(QStringLiteral("Mengentyp")).toBool(), false);
        // The XML gives no such number. toInt() would answer 0 for a missing key, so -1 shows that
        // the import writes the value itself.
        QCOMPARE(assignment.value(QStringLiteral("AzNr")).toInt(), -1);
        // The documents model lists the new file below "DATA".
        QCOMPARE(documentsOf(fixture.navigator, QStringLiteral("AUFMASS")).size(), 1);
    }

    // A sheet's folder that a link carries out of the run's folder takes no items: the run of
    // this minute (or the next, should the minute turn) finds the link planted there.
    void aSheetFolderLinkedOutOfTheRunsFolderTakesNothing()
    {
        CustomerFixture fixture;
        testSupport::TempFolder outside;
        const QDateTime now = QDateTime::currentDateTime();
        // The run's folder is named to the minute. Planting the link for two minutes covers an
        // import that starts at 14:59:59 and names its folder 15:00.
        for (const QDateTime& minute : {now, now.addSecs(60)}) {
            const QString run = fixture.root.filePath(QStringLiteral("DATA/")
                + minute.toString(QStringLiteral("yyyy.MM.dd-hhmm")) + QStringLiteral("-AUFMASSE"));
            QVERIFY(QDir().mkpath(run));
            // The link bears the sheet's key as its name, so the import meets it where it would
            // make the folder for 0102.
            QVERIFY(QFile::link(outside.path(), run + QStringLiteral("/0102")));
        }
        testSupport::RecordingProgress log;
        QString file;
        importQuantitySheets(fixture, sheets, log, file);
        // Without NoDotAndDotDot the list would hold "." and ".." even for an empty folder.
        QCOMPARE(
            QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        // An import that broke off early would leave the outer folder empty as well; the message
        // shows that the sheet was reached and skipped.
        QVERIFY2(log.messages.contains(
                     QStringLiteral("Sheet [0102] has no usable folder name and was not written.")),
            qPrintable(log.messages.join(QLatin1Char('\n'))));
    }

    // A reference location of an item that is a number beyond any real site is left out of its
    // document, which is written all the same; the import names the file and the count once.
    // A field that is no number at all counts as 0, as it always has.
    void quantityLocationsBeyondAnySiteAreLeftOut_data()
    {
        // "station" replaces the text in the XML, "kept" tells whether the location appears in the
        // document, and "written" is its value, looked at only when it is kept.
        QTest::addColumn<QByteArray>("station");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<double>("written");
        QTest::newRow("good") << QByteArray("1+250.5") << true << 1250.5;
        // An exponent without digits fails to convert and gives 0, which is a valid location and
        // is kept.
        QTest::newRow("cut text reads as none") << QByteArray("12.5e") << true << 0.0;
        QTest::newRow("no number") << QByteArray("nan") << false << 0.0;
        QTest::newRow("endless") << QByteArray("-inf") << false << 0.0;
        // 1e300 still fits a double, so a test for finite numbers alone would let it pass; it
        // takes a limit on the size. 1e400 in the next row is more than a double can hold.
        QTest::newRow("beyond any site") << QByteArray("1e300") << false << 0.0;
        QTest::newRow("overflowing") << QByteArray("1e400") << false << 0.0;
    }
    void quantityLocationsBeyondAnySiteAreLeftOut()
    {
        QFETCH(QByteArray, station);
        QFETCH(bool, kept);
        QFETCH(double, written);
        CustomerFixture fixture;
        testSupport::RecordingProgress log;
        QString file;
        // replace() changes the array in place, so it works on a copy of the constant.
        const QStringList files = importQuantitySheets(
            fixture, QByteArray(sheets).replace("1+250.5", station), log, file);
        const QString data = fixture.root.filePath(QStringLiteral("DATA"));
        QCOMPARE(files.size(), 1);
        QFile item(data + QLatin1Char('/') + files.first());
        QVERIFY(item.open(QIODevice::ReadOnly));
        const QJsonObject head = QJsonDocument::fromJson(item.readAll())
                                     .object()
                                     .value(QStringLiteral("HEAD"))
                                     .toObject();
        // A HEAD that is missing or empty would also lack the location; the creator proves that
        // the head was written and read.
        QCOMPARE(head.value(QStringLiteral("CREATEDBY")).toString(), QStringLiteral("Meier"));
        QCOMPARE(head.contains(QStringLiteral("BS_REFLOCATION")), kept);
        if (kept)
            QCOMPARE(
                head.value(QStringLiteral("BS_REFLOCATION")).toArray().at(0).toDouble(), written);
        QStringList warnings;
        for (const QString& line : qAsConst(log.messages))
            if (line.contains(QStringLiteral("beyond any real site")))
                warnings << line;
        // The rows that are kept must give no warning, including the one whose text reads as 0.
        QCOMPARE(warnings.size(), kept ? 0 : 1);
        if (!kept)
            QCOMPARE(warnings.first(),
                file + QStringLiteral(": 1 reference location beyond any real site left out"));
    }

    // A repeated element of a row counts with its last occurrence; numbers take the decimal
    // point only, so digit grouping or a decimal comma makes no number.
    void quantityRowsTakeTheLastValueAndPlainNumbers()
    {
        // Each text field appears twice with different values, and Adresse returns only after all
        // the others, so the last one counts even when the two are not neighbours.
        QXmlStreamReader reader(QByteArrayLiteral(R"(<Aufmass>
 <Blaetter><Blatt><Schluessel>01</Schluessel></Blatt></Blaetter>
 <Ansaetze><Ansatz><Faktor>1,000.5</Faktor><Result>2.5</Result><AnsatzZeilen><Zeile>
  <Adresse>0101</Adresse><Kennzeichen>k1</Kennzeichen><Kennzeichen>k2</Kennzeichen>
  <Erlaeuterung>e1</Erlaeuterung><Erlaeuterung>e2</Erlaeuterung>
  <Kommentar>c1</Kommentar><Kommentar>c2</Kommentar>
  <Rechenansatz>r1</Rechenansatz><Rechenansatz>r2</Rechenansatz>
  <zbV>z1</zbV><zbV>z2</zbV><RZ1>a</RZ1><RZ1>b</RZ1>
  <Wert1>1</Wert1><Wert1>2.5</Wert1><Wert2>1,000.5</Wert2><Wert3>1e3</Wert3><Wert4>2,5</Wert4>
  <Adresse>0102</Adresse>
 </Zeile></AnsatzZeilen></Ansatz></Ansaetze>
</Aufmass>)"));
        // This local list hides the file's constant of the same name; the test reads only the XML
        // above.
        QList<velmarCore::AufmassBlatt> sheets;
        QVERIFY(velmarCore::readAufmassTree(basic::xmlToVariantMap(reader), sheets));
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.first().items.size(), 1);
        const velmarCore::AufmassAnsatz& item = sheets.first().items.first();
        // "1,000.5" gives 0.0, neither 1000.5 nor the 1 before the comma.
        QCOMPARE(item.Faktor, 0.0);
        QCOMPARE(item.Result, 2.5);
        const velmarCore::AufmassZeile& row = item.rows.first();
        QCOMPARE(QStringList({row.Adresse, row.Kennzeichen, row.Erlaeuterung, row.Kommentar,
                     row.Rechenansatz, row.zbV, row.rz.value(1)}),
            QStringList({"0102", "k2", "e2", "c2", "r2", "z2", "b"}));
        // The keys are the digits of Wert1 to Wert4. Values that don't convert stay in the map as
        // 0.0 and are not dropped; 1e3 is a plain number and gives 1000.
        QCOMPARE(row.wert, (QMap<int, double> {{1, 2.5}, {2, 0.0}, {3, 1000.0}, {4, 0.0}}));
    }

    // An unsaved project has no folder to write into: the import refuses at once.
    void quantitySheetsNeedASavedProject()
    {
        CustomerFixture fixture(false);
        QVERIFY(!fixture.provider->runAufmassImport(nullptr));
        // The list holds this one title, so no further titled question followed the refusal.
        QCOMPARE(fixture.prompts.askedTitles(), QStringList("Kein Projekt"));
    }

    // A key-less wrapper of one group makes no element; the groups nest as in the file.
    void catalogueBecomesABuildingStructure()
    {
        CustomerFixture fixture;
        // The literal is split after \xbc because a hex escape takes in every hex digit that
        // follows, and the "c" of "cke" is one.
        const QString file = fixture.root.writeFile(QStringLiteral("in/orte.xml"),
            "<Catalog><Header><Name>Br\xc3\xbc"
            "cke</Name><Description>B1</Description>"
            "<Version>2</Version></Header><Data><CatGroup><CatGroup><Key>10</Key>"
            "<Desc>Pfeiler</Desc><CatGroup><Key>11</Key><Desc>Kopf</Desc></CatGroup></CatGroup>"
            "<CatGroup><Key>20</Key><Desc>Feld</Desc></CatGroup></CatGroup></Data></Catalog>");
        fixture.prompts.enqueue(file);
        fixture.provider->importV5BS();
        domainBim::DomainBuildingStructure* domain = fixture.navigator.getDomainBuildingStructure();
        // The model's name joins the header's name, description and version with " - ".
        const QList<model::IModel*> models
            = domain->getProject()->getModelsByName(QString::fromUtf8("Br\xc3\xbc"
                                                                      "cke - B1 - 2"));
        QCOMPARE(models.size(), 1);
        model::IContainer* root = models.first()->getRootContainer();
        QStringList names;
        for (model::IContainerObject* child : root->getChildren())
            names.append(child->getObject()->getName());
        // Both groups stand directly below the root, in the file's order, although the file wraps
        // them in an outer group.
        QCOMPARE(names, QStringList({"Pfeiler", "Feld"}));
        auto* pier = dynamic_cast<model::IContainer*>(root->getChildren().first());
        QVERIFY(pier);
        QCOMPARE(pier->getChildren().size(), 1);
        // Reads the key of the group nested in "Pfeiler", which shows that the inner level keeps
        // its own key 11.
        const model::IProperty* key
            = models.first()->getRepository()->getProperty(pier->getChildren().first(),
                QStringLiteral("Key"), model::DataTypeString, false, nullptr);
        QVERIFY(key);
        QCOMPARE(key->getValue().toString(), QStringLiteral("11"));
    }

    // A file's parts go to the assemblies of their position numbers; the file is archived and
    // its log names the positions without elements.
    void steelPartsReachTheirAssemblies()
    {
        CustomerFixture fixture;
        // The element e1 gets the position number before the import, so that "A12" in the file
        // finds it. No element has "Z9".
        fixture.setValue(QStringLiteral("e1"), QStringLiteral("TF_Baugruppen-Positionsnummer"),
            model::DataTypeString, QStringLiteral("A12"));
        // The file's name carries the delivery time with the day first: 24-12-2019-14-30-05 is
        // shown as 2019-12-24T14:30:05 in the table.
        const QString path
            = fixture.root.writeFile(QStringLiteral("steel/delivery-24-12-2019-14-30-05.json"),
                R"([{"project_def":"42","steel_parts":[{"main_part":"A12","main_part_bar_code":77,
                "phase":"P1","phase_created_date":"2024-01-02","erection_call":1.5},
                {"main_part":"Z9","main_part_bar_code":5}]}])");
        velmarCoreGui::DataProviderFanekWidget* panel = fixture.provider->widget();
        fixture.provider->setSteelPartsFolder(QFileInfo(path).absolutePath());
        panel->onLoadStahlbauteileFiles();
        QCOMPARE(panel->steelPartsFiles()->rowCount(), 1);
        QCOMPARE(
            panel->steelPartsFiles()->item(0, 2)->text(), QStringLiteral("2019-12-24T14:30:05"));
        // The order counts: the folder is set and its files listed first, then a row is selected,
        // and only then are the parts read.
        panel->steelPartsFiles()->selectRow(0);
        panel->onReadSteelComponents();
        // Looks the element up again after the import and gives a property's value as text. A
        // missing property gives "none", so a failed comparison stays readable.
        auto stored = [&fixture](const char* name, int dataType) {
            int mask = 1;
            auto* node = dynamic_cast<model::IContainerObject*>(
                fixture.navigator.findObject(QStringLiteral("e1"), mask));
            const model::IProperty* value = fixture.navigator.getDataBaseModel()->getProperty(
                node, QString::fromLatin1(name), dataType, false, nullptr);
            return value ? value->getValue().toString() : QStringLiteral("none");
        };
        QCOMPARE(stored("TF_SO:main_part_bar_code", model::DataTypeLong), QStringLiteral("77"));
        QCOMPARE(stored("TF_SO:phase", model::DataTypeString), QStringLiteral("P1"));
        QCOMPARE(
            stored("TF_SO:phase_created_date", model::DataTypeDate), QStringLiteral("2024-01-02"));
        // Archiving moves the file: it is gone from the delivery folder and lies in the archive
        // under the same name.
        QVERIFY(!QFileInfo::exists(path));
        const QString folder
            = fixture.provider->getDataDirectory() + QStringLiteral("/Stahlbauteile");
        QVERIFY(QFileInfo::exists(folder
            + QStringLiteral("/Archived_StahlbauteileFiles/delivery-24-12-2019-14-30-05.json")));
        // The log takes the delivery file's name with ".log" in place of ".json".
        QFile log(folder + QStringLiteral("/Logs/delivery-24-12-2019-14-30-05.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY2(
            text.contains("Baugruppen Positionsnummer without components \n"), text.constData());
        QVERIFY(text.contains("Z9 \n"));
        // Two parts were read but only one has an element, hence 1.
        QVERIFY(panel->morwenLogBrowser()->toPlainText().contains(
            QStringLiteral("1 components were updated.")));
    }

    // Entries that climb out of the target folder are refused and counted as errors; an "ID"
    // that another object has already is replaced by a new one.
    void dailyReportsStayInTheTarget()
    {
        CustomerFixture fixture;
        const QString archive = fixture.root.filePath(QStringLiteral("in/reports.zip"));
        QDir().mkpath(QFileInfo(archive).absolutePath());
        // One folder entry and four files, one of which climbs out. Both JSON files claim the ID
        // "e1", which the fixture's project already uses.
        writeZip(archive,
            {{QStringLiteral("A/"), QByteArray()}, {QStringLiteral("A/x.pdf"), "pdf"},
                {QStringLiteral("../evil.txt"), "evil"},
                {QStringLiteral("A/B/y.json"), R"({"ID":"e1","ORT":[48.1,11.5]})"},
                {QStringLiteral("A/B/z.json"), R"({"ID":"e1"})"}});
        importReports(fixture, archive, QStringLiteral("BTB/2020"));
        // From "BTB/2020" the entry "../evil.txt" would land in "BTB".
        QVERIFY(!QFileInfo::exists(fixture.root.filePath(QStringLiteral("BTB/evil.txt"))));
        QCOMPARE(filesBelow(fixture.root.filePath(QStringLiteral("BTB/2020"))),
            QStringList({"A/B/y.json", "A/B/z.json", "A/x.pdf"}));
        // The folder entry "A/" is not counted: of the four files three are unpacked and one is
        // the error.
        QVERIFY2(fixture.prompts.askedTexts().last().contains(QStringLiteral("3 von 4 Dateien")),
            qPrintable(fixture.prompts.askedTexts().last()));
        QVERIFY(fixture.prompts.askedTexts().last().contains(QStringLiteral("1 Fehler")));
        const QList<domainDocuments::Document*> documents
            = documentsOf(fixture.navigator, QStringLiteral("DOKUMENTE"));
        QCOMPARE(documents.size(), 3);
        // Gathering the IDs in a set shows that the new ones also differ from each other; a shared
        // one would leave fewer than 3.
        QSet<QString> ids;
        for (const domainDocuments::Document* document : documents) {
            QVERIFY(document->getID() != QLatin1String("e1"));
            ids.insert(document->getID());
            if (document->getName() == QLatin1String("y.json")) {
                QCOMPARE(document->getLocationMetaData().getGeoLocation().latitude, 48.1);
                // The document's address starts at the project's folder and so includes the target
                // "BTB/2020".
                QCOMPARE(domainDocuments::locationText(document->getUrl()),
                    QStringLiteral("/BTB/2020/A/B/y.json"));
            }
        }
        QCOMPARE(ids.size(), 3);
    }

    // A report's place that is no number, beyond any real site or off the earth's degrees is
    // left out of its document, which is added all the same; the import names the archive and
    // the count once.
    void dailyReportLocationsBeyondAnySiteAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("kept");
        QTest::newRow("good") << QByteArray("[48.1,11.5]") << true;
        // JSON has no literal for nan or inf, so these values come as strings.
        QTest::newRow("no number") << QByteArray(R"(["nan",11.5])") << false;
        QTest::newRow("endless") << QByteArray(R"([48.1,"inf"])") << false;
        QTest::newRow("beyond any site") << QByteArray("[1e300,11.5]") << false;
        // The first number is the latitude, which ends at 90 degrees; 91 is an ordinary number but
        // no place on earth.
        QTest::newRow("beyond the poles") << QByteArray("[91,11.5]") << false;
    }
    void dailyReportLocationsBeyondAnySiteAreLeftOut()
    {
        QFETCH(QByteArray, location);
        QFETCH(bool, kept);
        CustomerFixture fixture;
        const QString archive = fixture.root.filePath(QStringLiteral("in/reports.zip"));
        QDir().mkpath(QFileInfo(archive).absolutePath());
        // The second report has a good place in every row and shows that a bad one beside it does
        // not affect it.
        writeZip(archive,
            {{QStringLiteral("y.json"),
                 R"({"DATUM":"2020-01-02T03:04:05","ORT":)" + location + "}"},
                {QStringLiteral("z.json"), R"({"ORT":[1.5,2.5]})"}});
        importReports(fixture, archive, QStringLiteral("BTB"));
        const QList<domainDocuments::Document*> documents
            = documentsOf(fixture.navigator, QStringLiteral("DOKUMENTE"));
        QCOMPARE(documents.size(), 2);
        for (const domainDocuments::Document* document : documents) {
            const model::LocationMetaData& place = document->getLocationMetaData();
            if (document->getName() == QLatin1String("z.json")) {
                QCOMPARE(place.getGeoLocation().latitude, 1.5);
                continue;
            }
            // The report's date must survive even when its place is dropped.
            QCOMPARE(place.getCreated(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
            // A place left out reads as 0.0 in both coordinates, also when only one of them was
            // bad.
            QCOMPARE(place.getGeoLocation().latitude, kept ? 48.1 : 0.0);
            QCOMPARE(place.getGeoLocation().longitude, kept ? 11.5 : 0.0);
        }
        // Compares the whole list, so a good place must report nothing and a bad one exactly one
        // line.
        QCOMPARE(fixture.progress.errors,
            kept ? QStringList()
                 : QStringList {
                     archive + QStringLiteral(": 1 location beyond any real site left out")});
    }

    // A file name with what looks like a percent escape, "?" or "#" names that file: the
    // document points at the unpacked file itself.
    void dailyReportsPointAtTheirFiles()
    {
        CustomerFixture fixture;
        const QString archive = fixture.root.filePath(QStringLiteral("in/reports.zip"));
        QDir().mkpath(QFileInfo(archive).absolutePath());
        // Read as URL text, "%20" would turn into a space, "#" would start a fragment and "?" a
        // query; each name would then point at a different file.
        const QStringList names {"Bericht%20Nr 3.pdf", "A/100%.pdf", "A/Nr#1?.pdf"};
        QVector<QPair<QString, QByteArray>> entries;
        for (const QString& name : names)
            entries.append({name, "pdf"});
        writeZip(archive, entries);
        importReports(fixture, archive, QStringLiteral("BTB"));
        domainDocuments::DocumentProject* project
            = fixture.navigator.getDomainDocuments()->getProject();
        QStringList locations;
        for (const domainDocuments::Document* document :
            documentsOf(fixture.navigator, QStringLiteral("DOKUMENTE"))) {
            locations << domainDocuments::locationText(document->getUrl());
            // The stored address is resolved against the project and must lead to a file on disk;
            // the text comparison below alone would not show that.
            const QString file = domainDocuments::locationText(project->getAbsoluteUrl(document));
            QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        }
        locations.sort();
        QCOMPARE(locations,
            QStringList({"/BTB/A/100%.pdf", "/BTB/A/Nr#1?.pdf", "/BTB/Bericht%20Nr 3.pdf"}));
    }
};

// The class has Q_OBJECT in a .cpp file, so its moc output is included here, after the full class
// definition.
VELMAR_TEST(TestCustomerImports)
#include "tst_customerimports.moc"
