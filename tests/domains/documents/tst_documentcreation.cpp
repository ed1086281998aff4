#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/documentsxml.h>
#include <domainDocuments/fileproviderthread.h>
#include <domainDocuments/objecthierarchy.h>
#include <domainDocuments/sharepoint.h>

#include <basic/errorcode.h>
#include <basic/nesting.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

using domainDocuments::Container;
using domainDocuments::Document;
using domainDocuments::DocumentModel;
using domainDocuments::DocumentProject;
using domainDocuments::locationText;

namespace {

struct Site
{
    explicit Site(const QString& directory = QStringLiteral("/data/site"))
    {
        global.projectDirectory = directory;
        global.addProject(&project);
        model = project.createModel();
        // Requests stay queued, so that the tests see which were made.
        project.getMetaDataWorker()->setProcessingEnabled(false);
    }

    modelTestSupport::TestGlobalProject global;
    DocumentProject project {&global, nullptr, nullptr};
    DocumentModel* model = nullptr;
};

QStringList names(const model::IContainer* container)
{
    QStringList result;
    for (int i = 0; i < container->childCount(); ++i)
        result << container->getChildObject(i)->getName();
    return result;
}

// The values a location may hold: a good one and a cut one are read (the cut one as 0),
// "nan", endless ones and ones beyond any real site leave the location out.
void addSiteValueRows()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("read");
    QTest::addColumn<bool>("leftOut");
    QTest::newRow("within the site") << "12.5" << 12.5 << false;
    QTest::newRow("cut") << "1.5e" << 0.0 << false;
    QTest::newRow("nan") << "nan" << 0.0 << true;
    QTest::newRow("endless") << "-inf" << 0.0 << true;
    QTest::newRow("beyond any site") << "1e300" << 0.0 << true;
    QTest::newRow("overflowing") << "1e400" << 0.0 << true;
}

} // namespace

class TestDocumentCreation : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void elementsFromXml_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("created");
        QTest::newRow("nameless container, then a document")
            << R"(<container/><document path="/data/site/a.pdf"/>)" << 1 << "a.pdf";
        QTest::newRow("other names only") << R"(<folder name="x"/>)" << -10 << "";
        QTest::newRow("only a nameless container") << R"(<container name=""/>)" << -4 << "";
        QTest::newRow("container")
            << R"(<root><container name="Site photos"/></root>)" << 1 << "Site photos";
        QTest::newRow("malformed inside the document")
            << R"(<document path="b.pdf"><location lat="1"</document>)" << -5 << "";
        QTest::newRow("errors after the created element go unread")
            << R"(<document path="c.pdf"></document><broken)" << 1 << "c.pdf";
        QTest::newRow("empty path") << R"(<document/>)" << 1 << "newURL";
        QTest::newRow("documentDir without path") << R"(<documentDir path="///"/>)" << -4 << "";
    }
    void elementsFromXml()
    {
        QFETCH(QString, xml);
        QFETCH(int, code);
        QFETCH(QString, created);
        Site site;
        basic::ErrorCode result;
        model::Element* element
            = site.project.createElementsFromXml(result, "wanted", site.model->getRoot(), xml);
        QCOMPARE(result.code, code);
        QCOMPARE(element ? element->getName() : QString(), created);
        QCOMPARE(names(site.model->getRoot()),
            created.isEmpty() ? QStringList() : QStringList {created});
    }

    void documentFromXmlTakesItsData()
    {
        Site site;
        auto* taken = new Document(site.model->getRoot(), "taken", "taken");
        site.model->getRepository()->addObject(taken);
        basic::ErrorCode result;
        auto* document = dynamic_cast<Document*>(site.project.createElementsFromXml(result, "taken",
            site.model->getRoot(),
            R"(<document path="/data/site/photos/p.jpg" created="2021-07-04T15:30:00" createdBy="anna"
                         refDateTimeStart="2021-07-01T00:00:00" refDateTimeFinish="yesterday">
                 <location refID="level-1" lat="48.1" lon="11.5" refFrom="2" refTo="5"/>
                 <location refID="level-2" lat="48.2" lon="11.6" refFrom="7"/>
               </document>)"));
        QVERIFY(document);
        QVERIFY(document->getID() != "taken");
        QCOMPARE(locationText(document->getUrl()), QStringLiteral("/photos/p.jpg"));
        const model::LocationMetaData& metaData = document->getLocationMetaData();
        QCOMPARE(metaData.getCreated(), QDateTime(QDate(2021, 7, 4), QTime(15, 30)));
        QCOMPARE(metaData.getCreatedBy(), QStringLiteral("anna"));
        QCOMPARE(metaData.getReferenceDate(), QDateTime(QDate(2021, 7, 1), QTime(0, 0)));
        QCOMPARE(metaData.getReferenceEndDate(), metaData.getReferenceDate());
        QCOMPARE(metaData.getBuildingStructureId(), QStringLiteral("level-2"));
        QCOMPARE(metaData.getGeoLocation().latitude, 48.2);
        // The second location names "refFrom" alone: the stations of the first stay.
        QCOMPARE(metaData.getBuildingStructureRefPosition().x, 2.0);
        QCOMPARE(metaData.getBuildingStructureRefPosition().y, 5.0);
        QVERIFY(site.model->getMetaData().isModified());

        result = basic::ErrorCode();
        QVERIFY(
            !site.project.createElementsFromXml(result, "x", document, "<container name='c'/>"));
        QCOMPARE(result.code, -2);
    }

    void directoryBecomesAContainerTree()
    {
        testSupport::TempFolder folder;
        folder.writeFile("site/b.pdf", "%PDF");
        folder.writeFile("site/A.jpg", "jpg");
        folder.writeFile("site/.hidden", "x");
        folder.writeFile("site/north/c.txt", "c");
        Site site(folder.path());
        basic::ErrorCode result;
        auto* container = dynamic_cast<Container*>(site.project.createElementsFromXml(result, "x",
            site.model->getRoot(), "<documentDir path='" + folder.path() + "/site//'/>"));
        QVERIFY(container);
        QCOMPARE(container->getName(), QStringLiteral("site"));
        QCOMPARE(locationText(container->getUrl()), QStringLiteral("/site"));
        QCOMPARE(names(container), (QStringList {"A.jpg", "b.pdf", "north"}));
        auto* north = dynamic_cast<Container*>(container->childAt(2));
        QCOMPARE(names(north), QStringList {"c.txt"});
        QCOMPARE(
            locationText(site.project.getAbsoluteUrl(dynamic_cast<Document*>(north->childAt(0)))),
            folder.path() + "/site/north/c.txt");
        // Every new element asked for its metadata.
        QCOMPARE(site.project.getMetaDataWorker()->pendingRequests(), 5);

        Container* projectItself
            = site.project.createContainerFromDirectory(nullptr, folder.path());
        QCOMPARE(locationText(projectItself->getUrl()), QStringLiteral("."));
    }

    void photosWithPositionAndTimeAreNotQueued()
    {
        Site site;
        auto* photo = new Document(site.model->getRoot(), "photo", "photo.JPG");
        photo->setUrl(QUrl("/photo.JPG"));
        photo->getLocationMetaData().setGeoLocation(basic::GeoLocation(48.0, 11.0));
        photo->getLocationMetaData().setCreated(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        site.project.registerElement(photo, site.model);
        QCOMPARE(site.project.getMetaDataWorker()->pendingRequests(), 0);
        auto* pdf = new Document(site.model->getRoot(), "pdf", "a.pdf");
        pdf->setUrl(QUrl("/a.pdf"));
        pdf->getLocationMetaData().setGeoLocation(basic::GeoLocation(48.0, 11.0));
        pdf->getLocationMetaData().setCreated(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        site.project.registerElement(pdf, site.model);
        QCOMPARE(site.project.getMetaDataWorker()->pendingRequests(), 1);
    }

    // Deleted files stay in the tree and show as missing once the watcher has looked.
    void synchronisedFolderShowsMissingFiles()
    {
        testSupport::TempFolder folder;
        folder.writeFile("site/a.pdf", "%PDF");
        folder.writeFile("site/b.pdf", "%PDF");
        Site site(folder.path());
        Container* linked = site.project.createContainer(static_cast<Container*>(nullptr), "site");
        linked->setUrl(QUrl("/site"));
        site.project.synchronizeDirectory(linked);
        QCOMPARE(names(linked), (QStringList {"a.pdf", "b.pdf"}));
        auto* hierarchy
            = static_cast<domainDocuments::ObjectHierarchy*>(site.project.getObjectHierarchy());
        domainDocuments::FileProviderThread* watcher = hierarchy->getFileWatcher();
        const QString a = folder.path() + "/site/a.pdf";
        QTRY_COMPARE_WITH_TIMEOUT(
            watcher->state(a), int(domainDocuments::FileProviderThread::Exists), 10000);

        QVERIFY(QFile::remove(a));
        site.project.synchronizeDirectory(linked);
        QCOMPARE(names(linked), (QStringList {"a.pdf", "b.pdf"}));
        QTRY_COMPARE_WITH_TIMEOUT(
            watcher->state(a), int(domainDocuments::FileProviderThread::Missing), 10000);
        // The synchronisation asked for both files again; the run may not have reached b yet.
        QTRY_COMPARE_WITH_TIMEOUT(watcher->state(folder.path() + "/site/b.pdf"),
            int(domainDocuments::FileProviderThread::Exists), 10000);
    }

    // Names from the disk are names: percent signs, "#", "?" and backslashes stay as they are,
    // and the documents resolve to the very files that were listed.
    void synchronisedFileNamesStayNames()
    {
        const QStringList files {"%2e%2e%2fup.pdf", "a%41.pdf", "b#c?.pdf", "x\\y.pdf"};
        testSupport::TempFolder folder;
        for (const QString& file : files)
            folder.writeFile("site/" + file, "%PDF");
        folder.writeFile("site/100%25/d.pdf", "%PDF");
        Site site(folder.path());
        Container* linked = site.project.createContainer(static_cast<Container*>(nullptr), "site");
        linked->setUrl(QUrl("/site"));
        site.project.synchronizeDirectory(linked);
        QCOMPARE(names(linked),
            (QStringList {"%2e%2e%2fup.pdf", "100%25", "a%41.pdf", "b#c?.pdf", "x\\y.pdf"}));
        for (int i = 0; i < linked->childCount(); ++i) {
            auto* element
                = dynamic_cast<domainDocuments::DocumentsBaseElement*>(linked->childAt(i));
            QCOMPARE(locationText(element->getUrl()), "../" + element->getName());
            QCOMPARE(locationText(site.project.getAbsoluteUrl(element)),
                folder.path() + "/site/" + element->getName());
        }
        auto* sub = dynamic_cast<Container*>(linked->childAt(1));
        QVERIFY(sub);
        QCOMPARE(names(sub), QStringList {"d.pdf"});
        QCOMPARE(
            locationText(site.project.getAbsoluteUrl(dynamic_cast<Document*>(sub->childAt(0)))),
            folder.path() + "/site/100%25/d.pdf");
        site.project.synchronizeDirectory(linked);
        QCOMPARE(linked->childCount(), files.size() + 1);
        QCOMPARE(sub->childCount(), 1);
    }

    // Symbolic links are followed only while they stay inside the synchronised folder; the
    // directory import keeps to its folder the same way.
    void linksOutOfTheFolderAreNotFollowed()
    {
        testSupport::TempFolder outside;
        outside.writeFile("etc/passwd", "root");
        testSupport::TempFolder folder;
        folder.writeFile("site/a.pdf", "%PDF");
        folder.writeFile("site/sub/b.pdf", "%PDF");
        QVERIFY(QFile::link(outside.path() + "/etc", folder.path() + "/site/etc"));
        QVERIFY(QFile::link(outside.path() + "/etc/passwd", folder.path() + "/site/passwd"));
        QVERIFY(QFile::link(folder.path() + "/site/sub/b.pdf", folder.path() + "/site/c.pdf"));
        QVERIFY(QFile::link(folder.path() + "/nowhere", folder.path() + "/site/broken"));
        Site site(folder.path());
        Container* linked = site.project.createContainer(static_cast<Container*>(nullptr), "site");
        linked->setUrl(QUrl("/site"));
        site.project.synchronizeDirectory(linked);
        QCOMPARE(names(linked), (QStringList {"a.pdf", "c.pdf", "sub"}));

        Container* imported
            = site.project.createContainerFromDirectory(nullptr, folder.path() + "/site");
        QVERIFY(imported);
        QCOMPARE(names(imported), (QStringList {"a.pdf", "c.pdf", "sub"}));
    }

    // A link back up to a folder the walk stands in joins as an empty folder; a link to a
    // sibling is entered, its own link back up again cut. Importing a folder and keeping one in
    // step with the disk walk alike.
    void linksBackUpAreEnteredNoFurther()
    {
        testSupport::TempFolder folder;
        folder.writeFile("site/sub/b.pdf", "%PDF");
        folder.writeFile("site/side/c.pdf", "%PDF");
        QVERIFY(QFile::link(folder.path() + "/site", folder.path() + "/site/sub/up"));
        QVERIFY(QFile::link(folder.path() + "/site/side", folder.path() + "/site/sub/over"));
        QVERIFY(QFile::link(folder.path() + "/site", folder.path() + "/site/sub/zz"));
        Site site(folder.path());
        Container* imported
            = site.project.createContainerFromDirectory(nullptr, folder.path() + "/site");
        QVERIFY(imported);
        Container* linked = site.project.createContainer(static_cast<Container*>(nullptr), "site");
        linked->setUrl(QUrl("/site"));
        site.project.synchronizeDirectory(linked);
        for (const Container* top : {imported, linked}) {
            QCOMPARE(names(top), (QStringList {"side", "sub"}));
            const auto* sub = dynamic_cast<const Container*>(top->childAt(1));
            QVERIFY(sub);
            QCOMPARE(names(sub), (QStringList {"b.pdf", "over", "up", "zz"}));
            const auto* over = dynamic_cast<const Container*>(sub->childAt(1));
            const auto* up = dynamic_cast<const Container*>(sub->childAt(2));
            const auto* again = dynamic_cast<const Container*>(sub->childAt(3));
            QVERIFY(over && up && again);
            QCOMPARE(names(over), QStringList {"c.pdf"});
            // The second link back up is cut as the first: passing one leaves the folder open.
            QCOMPARE(up->childCount(), 0);
            QCOMPARE(again->childCount(), 0);
        }
    }

    void createdDocumentsStayInTheirFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("created");
        QTest::newRow("climbing out") << "../../../../../etc/passwd" << false;
        QTest::newRow("climbing out with backslashes") << "..\\..\\secret.txt" << false;
        QTest::newRow("climbing out of the project") << "/data/site/../../etc/passwd" << false;
        QTest::newRow("placeholder climbing out") << "%project%/../x.pdf" << false;
        QTest::newRow("relative climbing out") << "sub/../../x.pdf" << false;
        QTest::newRow("beside the container") << "../a.pdf" << true;
        QTest::newRow("down and up again") << "../sub/../a.pdf" << true;
        QTest::newRow("in the project") << "/data/site/plans/a.pdf" << true;
        QTest::newRow("address") << "https://example.com/../a.pdf" << true;
    }
    void createdDocumentsStayInTheirFolder()
    {
        QFETCH(QString, path);
        QFETCH(bool, created);
        Site site;
        Container* linked = site.project.createContainer(static_cast<Container*>(nullptr), "site");
        linked->setUrl(QUrl("/site"));
        QCOMPARE(site.project.createDocument(linked, path) != nullptr, created);
        QCOMPARE(site.project.createDocumentWithId(linked, "d", path) != nullptr, created);
        QCOMPARE(linked->childCount(), created ? 2 : 0);
        basic::ErrorCode result;
        site.project.createElementsFromXml(
            result, "x", linked, "<document path='" + path.toHtmlEscaped() + "'/>");
        QCOMPARE(result.code, created ? 1 : -4);
    }

    void webServiceContainersRoundTrip_data()
    {
        QTest::addColumn<QString>("autosync");
        QTest::addColumn<bool>("on");
        QTest::newRow("off") << "false" << false;
        QTest::newRow("missing") << "" << true;
        QTest::newRow("upper case") << "TRUE" << true;
    }
    void webServiceContainersRoundTrip()
    {
        QFETCH(QString, autosync);
        QFETCH(bool, on);
        Site site;
        auto* pmi = new domainDocuments::WebServiceTorFanekPMI(site.model->getRoot(), "pmi", "PMI",
            site.model, &site.global, false, "https://pmi.example/list");
        site.model->getRepository()->addObject(pmi);
        auto* library = new domainDocuments::WebServiceBrunot(site.model->getRoot(), "sp",
            "Library", site.model, &site.global, false, "BRUNOT|#|1||#|https://sp.example/root");
        site.model->getRepository()->addObject(library);
        auto* file = new Document(library, "f", "f.pdf");
        site.model->getRepository()->addObject(file);

        QString text;
        QXmlStreamWriter writer(&text);
        model::IdIndexMapper mapper;
        writer.writeStartElement("elementSection");
        domainDocuments::writeDocumentsXml(writer, site.model->getRoot(), mapper);
        writer.writeEndElement();
        QVERIFY(text.contains(R"(type="webserviceTFPMI" autosync="false")"));
        QVERIFY(text.contains(R"(type="webserviceBRUNOT" autosync="false")"));
        if (autosync.isEmpty())
            text.replace(R"( autosync="false")", QString());
        else
            text.replace(R"(autosync="false")", "autosync=\"" + autosync + "\"");

        Site other;
        QXmlStreamReader reader(text);
        reader.readNextStartElement();
        reader.readNextStartElement();
        domainDocuments::readDocumentsXml(
            reader, other.model->getRoot(), other.model, &other.project, model::IdMapping());
        const model::IContainer* root = other.model->getRoot();
        QCOMPARE(names(root), (QStringList {"PMI", "Library"}));
        auto* readPmi = dynamic_cast<domainDocuments::WebServiceTorFanekPMI*>(root->childAt(0));
        auto* readLibrary = dynamic_cast<domainDocuments::WebServiceBrunot*>(root->childAt(1));
        QVERIFY(readPmi);
        QVERIFY(readLibrary);
        QCOMPARE(readPmi->isAutoSync(), on);
        QCOMPARE(readLibrary->isAutoSync(), on);
        QCOMPARE(locationText(readPmi->getRemoteUrl()), QStringLiteral("https://pmi.example/list"));
        QCOMPARE(names(readLibrary), QStringList {"f.pdf"});
        // The library answers links as soon as it is read.
        QCOMPARE(other.global.handleLink("no such element"), 0);
        QVERIFY(other.global.removeLinkHandler(readLibrary));
        other.global.addLinkHandler(readLibrary);
    }

    // Each document and container whose position, model reference point or stations hold such
    // a value keeps everything else and is counted once; what is written back reads again
    // without any value beyond the site.
    void locationsBeyondAnySiteAreLeftOut_data() { addSiteValueRows(); }
    void locationsBeyondAnySiteAreLeftOut()
    {
        QFETCH(QString, text);
        QFETCH(double, read);
        QFETCH(bool, leftOut);
        const QString xml = QStringLiteral(
            R"(<elementSection><container ID="c" name="C">)"
            R"(<locMetaData mrefX="%1" mrefY="2" mrefZ="3"/>)"
            R"(<element ID="a" name="a.pdf" GpsLat="47.5" GpsLon="8.5" GpsAlt="%1">)"
            R"(<locMetaData lat="47.5" lon="8.5" alt="%1" typeDesc="photo"/></element>)"
            R"(<element ID="b" name="b.pdf"><locMetaData refLocFrom="%1" refLocTo="4"/>)"
            R"(</element><element ID="k" name="k.pdf">)"
            R"(<locMetaData lat="47.5" lon="8.5" mrefX="1" mrefY="2" mrefZ="3"/>)"
            R"(</element></container></elementSection>)")
                                .arg(text);
        Site site;
        QXmlStreamReader reader(xml);
        reader.readNextStartElement();
        QCOMPARE(domainDocuments::readDocumentsXml(
                     reader, site.model->getRoot(), site.model, &site.project, model::IdMapping()),
            leftOut ? 3 : 0);
        auto* repository = site.model->getRepository();
        auto* container = dynamic_cast<Container*>(repository->getObject("c"));
        auto* located = dynamic_cast<Document*>(repository->getObject("a"));
        auto* stationed = dynamic_cast<Document*>(repository->getObject("b"));
        auto* kept = dynamic_cast<Document*>(repository->getObject("k"));
        QVERIFY(container && located && stationed && kept);
        QCOMPARE(names(container), (QStringList {"a.pdf", "b.pdf", "k.pdf"}));

        const model::LocationMetaData& point = container->getLocationMetaData();
        QCOMPARE(point.hasModelRefPoint(), !leftOut);
        if (!leftOut)
            QCOMPARE(point.getModelRefPoint(), geometry3D::Point(read, 2, 3));
        const model::LocationMetaData& position = located->getLocationMetaData();
        QCOMPARE(position.getGeoLocation().isValid(), !leftOut);
        if (!leftOut)
            QCOMPARE(position.getGeoLocation().altitude, read);
        QCOMPARE(position.getType(), QStringLiteral("photo"));
        QCOMPARE(stationed->getLocationMetaData().getBuildingStructureRefPosition(),
            leftOut ? geometry2D::Point() : geometry2D::Point(read, 4));
        QCOMPARE(kept->getLocationMetaData().getGeoLocation().latitude, 47.5);
        QCOMPARE(kept->getLocationMetaData().getModelRefPoint(), geometry3D::Point(1, 2, 3));

        QString written;
        QXmlStreamWriter writer(&written);
        model::IdIndexMapper mapper;
        writer.writeStartElement("elementSection");
        domainDocuments::writeDocumentsXml(writer, site.model->getRoot(), mapper);
        writer.writeEndElement();
        Site other;
        QXmlStreamReader again(written);
        again.readNextStartElement();
        QCOMPARE(domainDocuments::readDocumentsXml(again, other.model->getRoot(), other.model,
                     &other.project, model::IdMapping()),
            0);
    }

    // A document made from a script keeps its path and dates when a location holds such a
    // value; the location is left out with one error line naming the document.
    void createdDocumentLocationsBeyondAnySiteAreLeftOut_data() { addSiteValueRows(); }
    void createdDocumentLocationsBeyondAnySiteAreLeftOut()
    {
        QFETCH(QString, text);
        QFETCH(double, read);
        QFETCH(bool, leftOut);
        Site site;
        testSupport::RecordingProgress progress;
        site.global.setProgress(&progress);
        basic::ErrorCode result;
        auto* document = dynamic_cast<Document*>(
            site.project.createElementsFromXml(result, "d", site.model->getRoot(),
                QStringLiteral(R"(<document path="/data/site/a.pdf" createdBy="ann">)"
                               R"(<location refID="s" lat="47.5" lon="%1" refFrom="%1" refTo="2"/>)"
                               R"(</document>)")
                    .arg(text)));
        QCOMPARE(result.code, 1);
        QVERIFY(document);
        const model::LocationMetaData& metaData = document->getLocationMetaData();
        QCOMPARE(metaData.getCreatedBy(), QStringLiteral("ann"));
        QCOMPARE(metaData.getBuildingStructureId(), QStringLiteral("s"));
        QCOMPARE(metaData.getGeoLocation().isValid(), !leftOut);
        QCOMPARE(metaData.getGeoLocation().longitude, leftOut ? 0.0 : read);
        QCOMPARE(metaData.getBuildingStructureRefPosition(),
            leftOut ? geometry2D::Point() : geometry2D::Point(read, 2));
        QCOMPARE(progress.errors,
            leftOut ? QStringList {"a.pdf: 1 location beyond any real site left out"}
                    : QStringList());
    }

    // Containers nest as deep as a file says without the reading using the call stack for
    // them: a million levels read, the tree keeps a depth the program's walks can follow, and
    // the document at the bottom and the one after the nesting are both there.
    void deeplyNestedContainersRead()
    {
        const int depth = 1000000;
        QByteArray text = "<elementSection>";
        for (int level = 0; level < depth; ++level)
            text += "<container ID=\"c" + QByteArray::number(level) + "\" name=\"c\">";
        text += "<element ID=\"bottom\" name=\"bottom.pdf\"/>";
        for (int level = 0; level < depth; ++level)
            text += "</container>";
        text += "<element ID=\"after\" name=\"after.pdf\"/></elementSection>";
        Site site;
        QXmlStreamReader reader(text);
        reader.readNextStartElement();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Documents nested deeper than "));
        domainDocuments::readDocumentsXml(
            reader, site.model->getRoot(), site.model, &site.project, model::IdMapping());
        model::Element* bottom = site.model->getRepository()->getObject("bottom");
        QVERIFY(bottom);
        int levels = 0;
        for (const model::IContainerObject* up = dynamic_cast<model::IContainerObject*>(bottom);
             up && up->getParent(); up = up->getParent())
            ++levels;
        QVERIFY2(
            levels > basic::maximumNestingDepth - 10 && levels < basic::maximumNestingDepth + 10,
            qPrintable(QString::number(levels)));
        QVERIFY(site.model->getRepository()->getObject("after"));
        QCOMPARE(names(site.model->getRoot()).last(), QStringLiteral("after.pdf"));
    }

    // A tree nested deep takes, written by a formatting writer, about what it takes written
    // plain, not the square of its depth; it reads back whole, level by level.
    void deepTreesAreWrittenAsTheyHold()
    {
        const int depth = 1000;
        Site site;
        model::IContainer* parent = site.model->getRoot();
        for (int level = 0; level < depth; ++level) {
            auto* container = new domainDocuments::Container(
                parent, QStringLiteral("c%1").arg(level), QStringLiteral("c"));
            site.model->getRepository()->addObject(container);
            parent = container;
        }
        site.model->getRepository()->addObject(new Document(parent, "bottom", "bottom.pdf"));
        const auto written = [&site](bool formatted) {
            QString text;
            QXmlStreamWriter writer(&text);
            writer.setAutoFormatting(formatted);
            writer.setAutoFormattingIndent(2);
            model::IdIndexMapper mapper;
            writer.writeStartElement("elementSection");
            domainDocuments::writeDocumentsXml(writer, site.model->getRoot(), mapper);
            writer.writeEndElement();
            return text;
        };
        const QString plain = written(false);
        const QString formatted = written(true);
        QVERIFY2(formatted.size() < plain.size() + plain.size() / 2,
            qPrintable(QStringLiteral("%1 against %2").arg(formatted.size()).arg(plain.size())));

        const auto levels = [](const Site& of) {
            int count = 0;
            for (const model::IContainerObject* up = dynamic_cast<model::IContainerObject*>(
                     of.model->getRepository()->getObject("bottom"));
                 up && up->getParent(); up = up->getParent())
                ++count;
            return count;
        };
        Site other;
        QXmlStreamReader reader(formatted);
        reader.readNextStartElement();
        reader.readNextStartElement();
        domainDocuments::readDocumentsXml(
            reader, other.model->getRoot(), other.model, &other.project, model::IdMapping());
        QVERIFY(!reader.hasError());
        QVERIFY(levels(site) > depth);
        QCOMPARE(levels(other), levels(site));
    }
};

VELMAR_TEST(TestDocumentCreation)
#include "tst_documentcreation.moc"
