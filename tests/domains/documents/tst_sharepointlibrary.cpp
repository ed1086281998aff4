#include "fixtureserver.h"

#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/documentswidget.h>
#include <domainDocuments/sharepoint.h>

#include <model/contentgate.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <basic/progress.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <type_traits>

#include <sys/stat.h>
#include <unistd.h>

using domainDocuments::Container;
using domainDocuments::Document;
using domainDocuments::locationText;
using domainDocuments::WebService;
using domainDocuments::WebServiceBrunot;

namespace {

// Errors are kept apart from messages because several tests compare the complete list of errors,
// while they wait for a message in the other.
class Lines : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { messages << text; }
    void error(const QString& text) override { errors << text; }
    QStringList messages;
    QStringList errors;
};

// Wraps finished JSON objects in the envelope of a listing answer. No items give an empty
// "results" list, which is a valid answer for an empty folder.
QByteArray list(const QStringList& items)
{
    return "{\"d\": {\"results\": [" + items.join(", ").toUtf8() + "]}}";
}

// The stand-in library over TLS with a certificate of the test's own authority: one folder
// "Plans" (with "plan.pdf"), a folder "Forms" and "notes.txt" at the top.
class Library
{
public:
    // The certificates have to exist before the server starts, and the base address has to be
    // known before the listings are made. False comes with the reason in the error text.
    bool start(QString& error)
    {
        if (!authority.create(error))
            return false;
        if (!server.startHttps(authority.serverCertificate, authority.serverKey)) {
            error = "no port";
            return false;
        }
        // The port is known after the start. folder() and file() put this address into their
        // entries, so called earlier they would produce addresses without a server.
        base = server.baseUrl();
        // The address in an entry is where the client goes on: the entry "Plans" leads to
        // "/plans", whose own listing follows. "Forms" gets no listing at all, because the client
        // is expected not to ask for one.
        serveFolder("/root",
            {folder("Plans", "/Shared/Plans", "/plans", "F-plans"),
                folder("Forms", "/Shared/Forms", "/forms", "F-forms")},
            {file("notes.txt", "/Shared/notes.txt", "/notes", "D-notes", "1.0", 5)});
        serveFolder("/plans", {},
            {file("plan.pdf", "/Shared/Plans/plan.pdf", "/plan", "D-plan", "2.0", 4)});
        // The version here is the same as in the listing. If the two differed, a file just
        // synchronised would already look out of date when opened.
        serve("/notes", "1.0", "/Shared/notes.txt", "notes");
        serve("/plan", "2.0", "/Shared/Plans/plan.pdf", "%PDF");
        return true;
    }

    // The placeholders 3 and 4 stand side by side and form the full address from base and path.
    // The id is what the client recognises the folder by when its name or place changes.
    QString folder(
        const QString& name, const QString& relative, const QString& uri, const QString& id) const
    {
        return QStringLiteral(
            R"({"Name": "%1", "ServerRelativeUrl": "%2", "__metadata": {"uri": "%3%4", "id": "%5"}})")
            .arg(name, relative, base, uri, id);
    }
    // The first call fills the six texts and leaves "%7" for the length. The length is sent as
    // text in quotes, not as a JSON number.
    QString file(const QString& name, const QString& relative, const QString& uri,
        const QString& id, const QString& version, int length) const
    {
        return QStringLiteral(
            R"({"Name": "%1", "ServerRelativeUrl": "%2", "UIVersionLabel": "%6", "Length": "%7", "__metadata": {"uri": "%3%4", "id": "%5"}})")
            .arg(name, relative, base, uri, id, version)
            .arg(length);
    }
    // Folders and files of one folder are two separate requests, so both answers are set even if
    // one of the lists is empty.
    void serveFolder(const QString& uri, const QStringList& folders, const QStringList& files)
    {
        server.serve(uri + "/Folders", list(folders));
        server.serve(uri + "/Files", list(files));
    }
    // A file's version answer and its content.
    void serve(const QString& uri, const QString& version, const QString& relative,
        const QByteArray& content)
    {
        // The version and the content lie at different addresses, so a test can count the
        // downloads by the requests for "/$value" without counting the questions for the version.
        server.serve(uri,
            QStringLiteral(R"({"d": {"UIVersionLabel": "%1", "ServerRelativeUrl": "%2"}})")
                .arg(version, relative)
                .toUtf8());
        server.serve(uri + "/$value", content);
    }
    // The folder "Plans" by its server path, holding "plan.pdf"; its address.
    QString servePlans()
    {
        // Offers the same file as "/plans" under a second address, the one used for a "Plans"
        // folder that a test adds by itself. Its ids match those of the listing.
        const QString address = "/web/GetFolderByServerRelativeUrl('/Shared/Plans')";
        serveFolder(
            address, {}, {file("plan.pdf", "/Shared/Plans/plan.pdf", "/plan", "D-plan", "2.0", 4)});
        return address;
    }
    QString rootReference() const
    {
        // The kind "1" marks a folder; the root has no element id of its own yet, so that part
        // stays empty.
        return WebServiceBrunot::reference("1", QString(), base + "/root");
    }

    TestAuthority authority;
    FixtureServer server;
    QString base;
};

// Takes the place of the running program: project, model, network manager and the desktop. Several
// of these are static settings of the service classes, so two of these objects must not live at
// the same time.
struct Site
{
    Site()
    {
        global.addProject(&project);
        global.setProgress(&lines);
        model = project.createModel();
        WebService::setNetworkAccessManager(&manager);
        // Files to be opened are noted instead of being given to the desktop, and true reports
        // success to the caller. The function captures this object and is therefore taken back in
        // the destructor.
        WebServiceBrunot::setUrlOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    // The opener and the manager refer to members, so both are withdrawn before the members are
    // destroyed; the SSL configuration goes back to the default for the next test.
    ~Site()
    {
        WebServiceBrunot::setUrlOpener({});
        WebService::setNetworkAccessManager(nullptr);
        WebService::setSslConfiguration(QSslConfiguration::defaultConfiguration());
    }

    // The service gets the id "sp", which is also the name of its folder in the cache. Registering
    // it as link handler is what lets handleLink reach it.
    WebServiceBrunot* library(const QString& reference)
    {
        auto* service = new WebServiceBrunot(
            model->getRoot(), "sp", QString(), model, &global, false, reference);
        model->getRepository()->addObject(service);
        global.addLinkHandler(service);
        return service;
    }
    // Adds the element below the parent with its "MetaDataId" and its remote location (kind
    // "1" for a folder, "0" for a file) at the address.
    template <typename Element>
    Element* add(model::IContainer* parent, const QString& id, const QString& name,
        const QString& metaDataId, const QString& address)
    {
        // The element is entered in the repository before its property is set, because the
        // property is addressed by the element's id.
        auto* element = new Element(parent, id, name);
        model->getRepository()->addObject(element);
        model->setObjectPropertyValue(
            id, "MetaDataId", model::DataTypeString, 4, metaDataId, true, false);
        // The kind follows from the template argument: a Container is a folder, any other element
        // type counts as a file.
        const bool folder = std::is_same<Element, Container>::value;
        element->setRemoteUrl(QUrl(WebServiceBrunot::reference(folder ? "1" : "0", id, address)));
        return element;
    }
    // The library's folder "Plans" (servePlans) with its document "plan.pdf" at the location.
    Document* addPlan(WebServiceBrunot* service, Library& library, const QUrl& location)
    {
        // Folder and document carry the ids "F-plans" and "D-plan" of the server's listing, so the
        // service can match them to the entries there instead of adding a second plan.
        auto* plans = add<Container>(
            service, "plans", "Plans", "F-plans", library.base + library.servePlans());
        auto* plan = add<Document>(plans, "plan", "plan.pdf", "D-plan", library.base + "/plan");
        plan->setUrl(location);
        return plan;
    }
    // Looks for text properties; a missing one gives an empty text, so a comparison fails instead
    // of crashing.
    QString property(const QString& id, const QString& name)
    {
        model::IProperty* value
            = model->getRepository()->getProperty(id, name, model::DataTypeString);
        return value ? value->getValue().toString() : QString();
    }
    // Returns the first element of that name, or null if there is none or if the element found is
    // no document. Tests use the null to prove a deletion.
    Document* document(const QString& name)
    {
        for (model::Element* element : model->getRepository()->getObjects()) {
            if (element->getName() == name)
                return dynamic_cast<Document*>(element);
        }
        return nullptr;
    }
    bool idle(WebServiceBrunot* service) { return !service->isBusy(); }

    // The order matters for the destruction: the project goes before the global project and the
    // progress sink it works with.
    modelTestSupport::TestGlobalProject global;
    Lines lines;
    domainDocuments::DocumentProject project {&global, nullptr, nullptr};
    domainDocuments::DocumentModel* model = nullptr;
    QNetworkAccessManager manager;
    QStringList opened;
};

// Lists the direct children in their order; the content of subfolders is not included.
QStringList names(const model::IContainer* container)
{
    QStringList result;
    for (int i = 0; i < container->childCount(); ++i)
        result << container->getChildObject(i)->getName();
    return result;
}

// Records the warnings Qt gives while it lives; Qt's complaints about objects used across
// threads are faults even when the request happens to work.
class WarningRecorder
{
public:
    WarningRecorder()
    {
        // The list is static because a message handler is a plain function without an object, so
        // the lines of an earlier recorder have to be dropped here.
        recorded().clear();
        m_previous = qInstallMessageHandler(&WarningRecorder::handle);
        // The handler reads the earlier one through this static copy, while the member is what the
        // destructor puts back.
        previous() = m_previous;
    }
    ~WarningRecorder() { qInstallMessageHandler(m_previous); }
    static QStringList& recorded()
    {
        static QStringList lines;
        return lines;
    }

private:
    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg)
            recorded().append(text);
        // Messages are passed on after they are noted, so they still appear in the test's log.
        if (previous())
            previous()(type, context, text);
    }
    QtMessageHandler m_previous = nullptr;
};

// The program's own cache folder of the library "sp".
QString documentsCache()
{
    // The parent of the folders of all libraries; the tests also check its permissions, since a
    // folder below it is no more private than this one.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/documents";
}
QString libraryCache()
{
    // The name is the id that Site::library gives to the service.
    return documentsCache() + "/sp";
}

} // namespace

class TestSharePointLibrary : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        testSupport::resetSingletons();
        // The cache is on the disk and outlives a test. A copy left by an earlier test would spoil
        // the checks on which files were downloaded.
        QDir(documentsCache()).removeRecursively();
    }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The first round builds the tree after a login; the second changes the server and checks what
    // a full synchronisation keeps, updates and deletes.
    void synchronisationMirrorsTheLibrary()
    {
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        Site site;
        // The service has to trust the test's own authority, otherwise the connection fails before
        // a request is made.
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        library.server.requireBasicAuth("anna", "s3cret");
        // The answers are queued before the work starts, because the dialog opens in the middle of
        // it. The keys are the object names of the widgets.
        prompts.enqueue(QVariantMap {{"lineEditUserName", "anna"}, {"lineEditPassword", "s3cret"},
            {"pushButtonLogin", true}});
        // The address of the stored reference says http: requests go over https all the same.
        WebServiceBrunot* service
            = site.library(library.rootReference().replace("https://", "http://"));

        site.project.synchronizeDirectory(service);
        QTRY_VERIFY_WITH_TIMEOUT(site.lines.messages.contains("Successfully synchronized."), 20000);
        // One login serves all requests of the round: two folders are listed with four requests,
        // yet the dialog appears once.
        QCOMPARE(prompts.askedTitles(), QStringList {"WebserviceAuthenticationDialog"});
        QVERIFY(library.server.challenges >= 1);
        QVERIFY(site.lines.errors.isEmpty());
        // "Forms" is left out although the server lists it, and the check further down shows that
        // its content isn't even asked for.
        QCOMPARE(names(service), (QStringList {"Plans", "notes.txt"}));
        auto* plans = dynamic_cast<Container*>(service->childAt(0));
        QCOMPARE(names(plans), QStringList {"plan.pdf"});
        Document* plan = site.document("plan.pdf");
        QCOMPARE(site.property(plan->getID(), "MetaDataId"), QStringLiteral("D-plan"));
        QCOMPARE(site.property(plan->getID(), "ClientVersion"), QStringLiteral("2.0"));
        // Comes from the "Length" of the listing, which is the 4 given to the file entry; nothing
        // has been downloaded so far.
        QCOMPARE(site.property(plan->getID(), "FileSizeBytes"), QStringLiteral("4"));
        QVERIFY(!library.server.requests.contains("/forms/Folders"));
        // The login is forgotten when the round is over, which is why the second round needs
        // another answer in the queue.
        QVERIFY(service->getUserName().isEmpty());
        QVERIFY(service->getPassword().isEmpty());

        // The plan moved to the top and was renamed, the notes are gone: the plan keeps its
        // element, name and place, the notes' document is deleted by the full synchronisation.
        const QString planId = plan->getID();
        // The entry has a new name, place and version but still the id "D-plan". That id is what
        // links it to the existing document.
        library.serveFolder("/root",
            {library.folder("Plans", "/Shared/Plans", "/plans", "F-plans")},
            {library.file("renamed.pdf", "/Shared/renamed.pdf", "/plan", "D-plan", "3.0", 4)});
        // The folder stays in the root's listing but is empty now, so the plan is found at the
        // root and nowhere else.
        library.serveFolder("/plans", {}, {});
        // This document has no "MetaDataId", so it doesn't come from the library and must survive
        // the deletion of what the library no longer lists.
        auto* byHand = new Document(service, "hand", "by hand");
        site.model->getRepository()->addObject(byHand);
        // The closing line of the first round would otherwise end the next wait before the second
        // round has done anything.
        site.lines.messages.clear();
        prompts.enqueue(QVariantMap {{"lineEditUserName", "anna"}, {"lineEditPassword", "s3cret"},
            {"pushButtonLogin", true}});
        service->synchronize(&site.lines, service);
        QTRY_VERIFY_WITH_TIMEOUT(site.lines.messages.contains("Successfully synchronized."), 20000);
        QCOMPARE(site.document("plan.pdf")->getID(), planId);
        QVERIFY(!site.document("notes.txt"));
        QVERIFY(site.document("by hand"));
        // The two versions are kept apart: the round notes 3.0 as the server's and leaves the 2.0
        // of the first round in place, so the difference shows that the local state is older.
        QCOMPARE(site.property(planId, "ServerVersion"), QStringLiteral("3.0"));
        QCOMPARE(site.property(planId, "ClientVersion"), QStringLiteral("2.0"));
    }

    void certificateOfAnotherIssuerFails()
    {
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        FixtureServer stranger;
        QVERIFY(stranger.startHttps(
            library.authority.strangerCertificate, library.authority.strangerKey));
        // The stranger would give a proper empty listing, so if the service accepted the
        // certificate, it would report a successful update.
        stranger.serve("/root/Folders", list({}));
        Site site;
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        // The error box is modal and needs an answer ready, or the test would have no one to close
        // it.
        prompts.enqueue(int(QMessageBox::Ok));
        WebServiceBrunot* service = site.library(
            WebServiceBrunot::reference("1", QString(), stranger.baseUrl() + "/root"));
        service->synchronize(&site.lines);
        QTRY_VERIFY_WITH_TIMEOUT(prompts.askedTitles().contains("Webservice Error"), 20000);
        // TLS is agreed before HTTP starts, so with the certificate refused not one request, and
        // therefore no login, reaches the server.
        QVERIFY(stranger.requests.isEmpty());
        QVERIFY(!site.lines.messages.contains("Structure successfully updated."));
        QCOMPARE(service->childCount(), 0);
    }

    void serverErrorsAndBadReferences()
    {
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        // Replaces the answer for the folders of the root while the rest of the library stays
        // intact.
        library.server.serve("/root/Folders", "boom", 500);
        Site site;
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(int(QMessageBox::Ok));
        WebServiceBrunot* service = site.library(library.rootReference());
        service->synchronize(&site.lines);
        QTRY_VERIFY_WITH_TIMEOUT(!prompts.askedTexts().isEmpty(), 20000);
        QVERIFY(prompts.askedTexts().first().endsWith(
            "\n File not exists in server / internal server error."));

        // This reference has a kind and an address but no element id between them. It is rejected
        // within the call, so the error can be read without waiting.
        WebServiceBrunot* broken = site.library("BRUNOT|#|1|#|" + library.base + "/root");
        broken->synchronize(&site.lines);
        QCOMPARE(site.lines.errors.last(), QStringLiteral("Invalid remote url."));
    }

    // Opening downloads the file once; it is fetched again only when its version changed.
    void openingDownloadsOnceAndOnNewVersions()
    {
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        Site site;
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        WebServiceBrunot* service = site.library(library.rootReference());
        // Without a second argument the structure is updated, and the closing line differs from
        // that of a full synchronisation.
        service->synchronize(&site.lines);
        QTRY_VERIFY_WITH_TIMEOUT(
            site.lines.messages.contains("Structure successfully updated."), 20000);

        Document* plan = site.document("plan.pdf");
        // A single document is named here, and its closing line "Successfully cached." is not the
        // one used for a folder, "Documents cached successfully."
        service->cacheDocuments(plan->getID());
        QTRY_VERIFY_WITH_TIMEOUT(site.lines.messages.contains("Successfully cached."), 20000);
        QVERIFY(prompts.askedTitles().isEmpty());
        // The path below the cache repeats the server path: the folder of "sp" followed by
        // "/Shared/Plans/plan.pdf".
        const QString stored = libraryCache() + "/Shared/Plans/plan.pdf";
        QCOMPARE(testSupport::readFile(stored), QByteArray("%PDF"));
        QCOMPARE(locationText(plan->getUrl()), stored);

        // Caching has already fetched the content, so the later checks compare with this count and
        // not with zero.
        const int downloads = library.server.requests.count("/plan/$value");
        // The message can come before the service has finished its work; the next action waits
        // until it is free.
        QTRY_VERIFY(site.idle(service));
        // The result 1 means that the link was taken over. The opening itself happens later, so
        // the file is awaited on the next line.
        QCOMPARE(site.global.handleLink(plan->getID()), 1);
        QTRY_COMPARE_WITH_TIMEOUT(site.opened, QStringList {stored}, 20000);
        // The server still answers with 2.0, the version stored at the document, so the copy in
        // the cache is opened directly.
        QCOMPARE(library.server.requests.count("/plan/$value"), downloads);

        // There is no new synchronisation before the opening, so the service has to ask for the
        // version itself to notice 2.1.
        library.serve("/plan", "2.1", "/Shared/Plans/plan.pdf", "%PDF-new");
        QTRY_VERIFY(site.idle(service));
        QCOMPARE(site.global.handleLink(plan->getID()), 1);
        QTRY_COMPARE_WITH_TIMEOUT(site.opened.size(), 2, 20000);
        // Exactly one more download: the file is replaced at the same place and the document
        // remembers 2.1, which makes the copy current again.
        QCOMPARE(library.server.requests.count("/plan/$value"), downloads + 1);
        QCOMPARE(testSupport::readFile(stored), QByteArray("%PDF-new"));
        QCOMPARE(site.property(plan->getID(), "ClientVersion"), QStringLiteral("2.1"));
        // An id that belongs to no element gives 0, which leaves the link free for another
        // handler.
        QCOMPARE(site.global.handleLink("no such element"), 0);
    }

    // A downloaded file that the desktop would run is asked for before the library's Open
    // hands it over; declined, nothing is opened. A document is opened without a question.
    void openedDownloadsAreAskedForByTheirKind_data()
    {
        // The content is the same in all rows, so the name alone decides whether the question is
        // asked.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asked");
        QTest::newRow("document") << "plan.pdf" << false;
        QTest::newRow("launcher") << "run.desktop" << true;
        QTest::newRow("script") << "start.sh" << true;
        QTest::newRow("program") << "setup.exe" << true;
        QTest::newRow("page") << "page.html" << true;
    }
    void openedDownloadsAreAskedForByTheirKind()
    {
        QFETCH(QString, name);
        QFETCH(bool, asked);
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        Site site;
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        // The answer is queued for the document too, where it stays unused because no question
        // comes.
        prompts.enqueue(int(QMessageBox::No));
        library.serve("/item", "1.0", "/Shared/Plans/" + name, "content");
        WebServiceBrunot* service = site.library(library.rootReference());
        auto* plans = site.add<Container>(
            service, "plans", "Plans", "F-plans", library.base + library.servePlans());
        site.add<Document>(plans, "item", name, "D-item", library.base + "/item")
            ->setUrl(QUrl("/local/" + name));

        QCOMPARE(site.global.handleLink("item"), 1);
        if (asked) {
            QTRY_VERIFY_WITH_TIMEOUT(prompts.askedTitles().contains("Open Link"), 20000);
            // The question has to name the file, so the user can see what would be run.
            QVERIFY2(prompts.askedTexts().last().contains(name),
                qPrintable(prompts.askedTexts().last()));
            // An empty list proves something when the service has finished; before that the
            // opening might simply not have come yet.
            QTRY_VERIFY(site.idle(service));
            QVERIFY(site.opened.isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(site.opened.size(), 1, 20000);
            QVERIFY(!prompts.askedTitles().contains("Open Link"));
        }
    }

    // A document's name is one file name in the chosen folder, whatever it holds.
    void openingWithoutLocalCopyStaysInTheChosenFolder()
    {
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        Site site;
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        // The chosen folder lies inside the temporary one, so a file that climbed out by one level
        // would land where the test can look for it.
        const QString chosen = folder.path() + "/chosen";
        QVERIFY(QDir().mkpath(chosen));
        WebServiceBrunot* service = site.library(library.rootReference());
        // The name contains a step upwards. Joined to the folder without care, "chosen" and
        // "../outside.pdf" would give "outside.pdf" next to "chosen".
        auto* document = new Document(service, "doc", "../outside.pdf");
        site.model->getRepository()->addObject(document);
        document->setRemoteUrl(
            QUrl(WebServiceBrunot::reference("0", "doc", library.base + "/plan")));
        // The document has no local place, so the user is asked for a folder, and this is the
        // answer.
        prompts.enqueue(chosen);
        QCOMPARE(site.global.handleLink("doc"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(site.opened.size(), 1, 20000);
        QVERIFY(!QFile::exists(folder.path() + "/outside.pdf"));
        QCOMPARE(QFileInfo(site.opened.first()).path(), chosen);
        QCOMPARE(testSupport::readFile(site.opened.first()), QByteArray("%PDF"));
        // The chosen folder serves this one opening; it isn't stored as the location of the
        // document.
        QVERIFY(locationText(document->getUrl()).isEmpty());
    }

    // Caches a folder holding one ordinary and one misleading file, checks what is written and
    // with which permissions, and repeats the call to see that a current copy is left alone.
    void cachingAFolderFetchesThroughTheDownloadThread()
    {
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        // A file whose server path climbs out of the cache is never written.
        library.serveFolder("/plans", {},
            {library.file("plan.pdf", "/Shared/Plans/plan.pdf", "/plan", "D-plan", "2.0", 4),
                library.file("evil.sh", "/Shared/../../evil.sh", "/evil", "D-evil", "1.0", 4)});
        // The misleading file can really be fetched from the server, so its absence later shows a
        // refusal and not a failed download.
        library.serve("/evil", "1.0", "/Shared/../../evil.sh", "boom");
        Site site;
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        // The cache folder is the program's own, made private.
        const QString root = libraryCache();
        WebServiceBrunot* service = site.library(library.rootReference());
        // The folder's address names its server path, under which it is cached.
        const QString plansAddress = "/web/GetFolderByServerRelativeUrl('/Shared/Plans')";
        auto* plans = site.add<Container>(
            service, "plans", "Plans", "F-plans", library.base + plansAddress);
        // The folder is now known by this address, so its listing needs the two files as well.
        library.serveFolder(plansAddress, {},
            {library.file("plan.pdf", "/Shared/Plans/plan.pdf", "/plan", "D-plan", "2.0", 4),
                library.file("evil.sh", "/Shared/../../evil.sh", "/evil", "D-evil", "1.0", 4)});

        // Started just before the downloads, so the warnings come from the work that passes
        // between the two threads.
        WarningRecorder warnings;
        service->cacheDocuments("plans");
        QTRY_VERIFY_WITH_TIMEOUT(
            site.lines.messages.contains("Documents cached successfully."), 20000);
        // Qt gives such a warning when an object gets a parent or child from another thread.
        QVERIFY2(!warnings.recorded().join('\n').contains("different thread"),
            qPrintable(warnings.recorded().join('\n')));
        QCOMPARE(prompts.askedTitles(), QStringList());
        // The complete list is compared: the bad path gives one line, and the remaining file is
        // still downloaded and the call ends in success.
        QCOMPARE(site.lines.errors,
            QStringList {"The server path [/Shared/../../evil.sh] leads out of the cache folder: "
                         "it is not downloaded."});
        // Qt reports the rights of the owner and of the current user separately, and both are full
        // here. The mask also covers group and others, whose bits have to be zero, so the mode is
        // 0700.
        for (const QString& folder : {documentsCache(), root})
            QCOMPARE(QFileInfo(folder).permissions() & 0x7777,
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                    | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(testSupport::readFile(root + "/Shared/Plans/plan.pdf"), QByteArray("%PDF"));
        // From the folder "sp" the path goes into "Shared", two steps up and so ends in
        // "documents". The next line covers the case in which the steps upwards are merely cut
        // off.
        QVERIFY(!QFile::exists(documentsCache() + "/evil.sh"));
        QVERIFY(!QFile::exists(root + "/evil.sh"));
        QVERIFY(!library.server.requests.contains("/evil/$value"));
        QVERIFY(service->getDownloadThread());
        // The download thread ends by itself once its work is done; a thread left running would
        // outlive the test's objects.
        QTRY_VERIFY_WITH_TIMEOUT(service->getDownloadThread()->isFinished(), 10000);
        Document* plan = site.document("plan.pdf");
        // The folder stores its full place in the cache and the root of the cache, while the
        // document's own location stays relative.
        QCOMPARE(locationText(plans->getUrl()), root + "/Shared/Plans");
        QCOMPARE(site.property("plans", "GrandCacheDir"), root);
        QCOMPARE(locationText(plan->getUrl()), QStringLiteral("../plan.pdf"));

        // Again: nothing is asked, nothing fetched, because the copy is current.
        const int requests = library.server.requests.count("/plan/$value");
        // The closing line of the first call has to go, or the wait below would end at once.
        site.lines.messages.clear();
        service->cacheDocuments("plans");
        QTRY_VERIFY_WITH_TIMEOUT(
            site.lines.messages.contains("Documents cached successfully."), 20000);
        QCOMPARE(prompts.askedTitles(), QStringList());
        // The question for the version may be repeated, but the content isn't fetched a second
        // time.
        QCOMPARE(library.server.requests.count("/plan/$value"), requests);
    }

    // A project's "GrandCacheDir" names no folder the downloads go to, not even a private
    // folder of the user's own: the cache is the program's folder, and the named folder keeps
    // only its own files.
    void cacheFolderIsNeverTheProjects()
    {
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        const QString plansAddress = "/web/GetFolderByServerRelativeUrl('/Shared/Plans')";
        library.serveFolder(plansAddress, {},
            {library.file("plan.pdf", "/Shared/Plans/plan.pdf", "/plan", "D-plan", "2.0", 4)});
        Site site;
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        // The folder is the user's own and gets the mode 0700 below, so it would pass the test for
        // a private folder. If it stays unused, the reason is that the project named it.
        const QString named = folder.path() + "/private";
        folder.writeFile("private/keep.txt", "keep");
        QCOMPARE(::chmod(QFile::encodeName(named).constData(), 0700), 0);
        WebServiceBrunot* service = site.library(library.rootReference());
        auto* plans = site.add<Container>(
            service, "plans", "Plans", "F-plans", library.base + plansAddress);
        // Both the location of the folder element and its "GrandCacheDir" point to the named
        // folder, so neither of the two ways can steer the download.
        plans->setUrl(QUrl::fromLocalFile(named));
        site.model->setObjectPropertyValue(
            "plans", "GrandCacheDir", model::DataTypeString, 4, named, true, false);

        service->cacheDocuments("plans");
        QTRY_VERIFY_WITH_TIMEOUT(
            site.lines.messages.contains("Documents cached successfully."), 20000);
        // Looks at files and folders alike, so an empty folder tree made there would be noticed
        // too.
        QCOMPARE(QDir(named).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList {"keep.txt"});
        QCOMPARE(
            testSupport::readFile(libraryCache() + "/Shared/Plans/plan.pdf"), QByteArray("%PDF"));
        QVERIFY(prompts.askedTitles().isEmpty());
    }

    // The program's cache folder takes downloads only when it is a private folder of the
    // user's own: a link to a folder, another user's folder or one open to others is refused
    // with an error line, nothing is fetched, and the folder behind the name keeps only its
    // own files.
    void cacheFolderMustBePrivate_data()
    {
        // "kind" says what is wrong with the folder and "level" which of three nested folders it
        // is: the program's own, "documents" in it, or the folder of the library in that.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("level");
        QTest::newRow("link to a folder") << "link" << "documents";
        QTest::newRow("library's folder a link") << "link" << "library";
        QTest::newRow("program's folder a link") << "link" << "program";
        QTest::newRow("another user's folder") << "foreign" << "documents";
        QTest::newRow("program's folder another user's") << "foreign" << "program";
        QTest::newRow("folder open to others") << "open" << "documents";
        QTest::newRow("program's folder writable by others") << "writable" << "program";
    }
    // Prepares one unsuitable folder for each row, checks that the structure can still be
    // synchronised, and then expects the caching to stop before it touches the network or the
    // disk.
    void cacheFolderMustBePrivate()
    {
        QFETCH(QString, kind);
        QFETCH(QString, level);
        const bool library = level == QLatin1String("library");
        // The system lets the super user alone give a folder away, so without that right the row
        // is skipped and not failed.
        if (kind == QLatin1String("foreign") && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs the super user");
        Library server;
        QString error;
        QVERIFY2(server.start(error), qPrintable(error));
        Site site;
        WebService::setSslConfiguration(server.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        const QString victim = folder.path() + "/victim";
        folder.writeFile("victim/keep.txt", "keep");
        // From the inside outwards: the library's folder, the program's folder, which is the
        // parent of "documents", or "documents" itself.
        const QString root = library ? libraryCache()
            : level == QLatin1String("program") ? QFileInfo(documentsCache()).path()
                                                : documentsCache();
        // The levels above have to exist, but the folder itself is left out, because the link or
        // the new folder takes its name.
        QVERIFY(QDir().mkpath(QFileInfo(root).absolutePath()));
        // The parent was just made with default rights. It is made private, so the link below it
        // is the one thing wrong in this row.
        if (library)
            QCOMPARE(::chmod(QFile::encodeName(documentsCache()).constData(), 0700), 0);
        // This folder may already exist from earlier work, and neither a link nor a new folder can
        // be made under a name in use.
        if (level == QLatin1String("program"))
            QVERIFY(QDir(root).removeRecursively());
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(victim, root));
        } else {
            QVERIFY(QDir().mkdir(root));
            // The umask affects the mode of a new folder, so it is set explicitly. A foreign
            // folder gets 0700, which leaves the owner as its only fault; 0755 lets others read,
            // 0777 lets them write.
            const int mode = kind == "open" ? 0755 : kind == "writable" ? 0777 : 0700;
            QCOMPARE(::chmod(QFile::encodeName(root).constData(), mode), 0);
            // Any id other than that of the running user would do; the number needs no account
            // behind it.
            if (kind == QLatin1String("foreign"))
                QCOMPARE(::chown(QFile::encodeName(root).constData(), 65534, 65534), 0);
        }
        WebServiceBrunot* service = site.library(server.rootReference());
        // The synchronisation writes no files, so it has to succeed in spite of the unsuitable
        // folder.
        service->synchronize(&site.lines);
        QTRY_VERIFY_WITH_TIMEOUT(
            site.lines.messages.contains("Structure successfully updated."), 20000);
        QTRY_VERIFY(site.idle(service));

        service->cacheDocuments(site.document("plan.pdf")->getID());
        // Read without a wait: the folder is checked within the call, before a download is
        // started.
        QCOMPARE(site.lines.errors.size(), 1);
        QVERIFY2(site.lines.errors.first().startsWith(
                     QStringLiteral("The cache folder cannot be used: ")),
            qPrintable(site.lines.errors.first()));
        QVERIFY(site.idle(service));
        QVERIFY(!server.server.requests.contains("/plan/$value"));
        // For the link rows this is the folder behind the link; nothing may have been added or
        // removed there.
        QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList {"keep.txt"});
        QVERIFY(prompts.askedTitles().isEmpty());
        // The preparation before each test clears "documents" but not its parent. A program's
        // folder left behind as a link, as foreign or as writable would make the following tests
        // fail.
        if (kind == QLatin1String("link"))
            QFile::remove(root);
        else if (level == QLatin1String("program"))
            QVERIFY(QDir(root).removeRecursively());
    }

    // A document whose local copy in the project's folder is a link (another user may plant
    // one, dangling or not) is not downloaded through it, neither when opened nor when its folder is cached: the error
    // lines say why and the file behind the link stays as it was.
    void downloadIsNotWrittenThroughALink_data()
    {
        QTest::addColumn<bool>("cacheFolder");
        QTest::newRow("opened") << false;
        QTest::newRow("cached with its folder") << true;
    }
    // Both ways to a download meet the same link, and both must give the same refusal without
    // asking the server for the content.
    void downloadIsNotWrittenThroughALink()
    {
        QFETCH(bool, cacheFolder);
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        Site site;
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        // A location starting with a slash is taken from the project's directory, so
        // "/local/plan.pdf" means the link made below.
        site.global.projectDirectory = folder.path();
        // The file behind the link lies in the project too, so leading out of the project can't be
        // the reason for the refusal; the link itself is.
        const QString kept = folder.writeFile("victim/keep.pdf", "keep");
        const QString link = folder.path() + "/local/plan.pdf";
        QVERIFY(QDir().mkpath(folder.path() + "/local"));
        QVERIFY(QFile::link(kept, link));
        WebServiceBrunot* service = site.library(library.rootReference());
        site.addPlan(service, library, QUrl("/local/plan.pdf"));

        const QString refusal
            = QStringLiteral("The target [%1] is a link; it is not written through.").arg(link);
        // Caching reports the refusal alone. Opening adds a line saying that the download has
        // failed, because the user was waiting for the file.
        if (cacheFolder) {
            service->cacheDocuments("plans");
            // No closing success line comes here, so the end is recognised by the service being
            // idle.
            QTRY_VERIFY_WITH_TIMEOUT(site.idle(service), 20000);
            QCOMPARE(site.lines.errors, QStringList {refusal});
            QVERIFY(!site.lines.messages.contains("Documents cached successfully."));
        } else {
            QCOMPARE(site.global.handleLink("plan"), 1);
            QTRY_VERIFY_WITH_TIMEOUT(site.idle(service), 20000);
            QCOMPARE(site.lines.errors, QStringList({refusal, "Downloading file has failed."}));
        }
        QVERIFY(site.opened.isEmpty());
        QVERIFY(!library.server.requests.contains("/plan/$value"));
        QCOMPARE(testSupport::readFile(kept), QByteArray("keep"));
        // The link itself is still there, so it wasn't replaced by a downloaded file either.
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // A received project whose document names a file outside its folder (through "..", a link
    // in the folder, or a location relative to the working folder) has the download go into
    // the cache instead, opened or cached with its folder: the file named keeps its content,
    // a line names it, and the cached copy becomes the document's location.
    // A location stored on another machine names folders the project does not have: opened,
    // the document goes to the cache with a message, and no tree of them is made in the project.
    void foreignLocationMakesNoTreeInTheProject()
    {
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        Site site;
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        const QString project = folder.path() + "/project";
        QVERIFY(QDir().mkpath(project));
        site.global.projectDirectory = project;
        WebServiceBrunot* service = site.library(library.rootReference());
        site.addPlan(service, library,
            domainDocuments::locationFromText("/home/alice/Documents/Plans/Site/plan.pdf"));

        QCOMPARE(site.global.handleLink("plan"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(site.opened.size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(site.idle(service), 20000);
        // The place in the cache follows the server path of the file; the folders of the stored
        // location play no part in it.
        const QString cached = libraryCache() + "/Shared/Plans/plan.pdf";
        QCOMPARE(site.opened, QStringList {cached});
        // Not even an empty "home" folder may appear, which would happen if the missing folders
        // were created before the location is judged.
        QCOMPARE(QDir(project).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(site.lines.messages.filter("names folders the project does not have").size(), 1);
    }

    void downloadStaysInTheProjectOrTheCache_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("cacheFolder");
        // Four ways of leading out, each opened and cached with its folder, give eight rows.
        for (const char* kind :
            {"climbs out", "link in the project", "relative", "below a folder without one"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, opened").arg(kind))) << kind << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, cached with its folder").arg(kind)))
                << kind << true;
        }
    }
    // A file in the home folder stands for whatever a stored location might reach. Each kind
    // builds a different location for it, and the outcome must be the same: the file is untouched
    // and the copy lies in the cache.
    void downloadStaysInTheProjectOrTheCache()
    {
        QFETCH(QString, kind);
        QFETCH(bool, cacheFolder);
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        Site site;
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        const QString project = folder.path() + "/project";
        QVERIFY(QDir().mkpath(project));
        site.global.projectDirectory = project;
        const QString home = QDir::homePath();
        const QString victim = home + "/.bashrc";
        QFile bashrc(victim);
        // The known content makes any overwriting visible afterwards.
        QVERIFY(bashrc.open(QIODevice::WriteOnly) && bashrc.write("keep") == 4);
        bashrc.close();
        // The working folder belongs to the whole process and is changed for one of the kinds, so
        // the old one is remembered.
        const QString previous = QDir::currentPath();
        QString location;
        if (kind == QLatin1String("climbs out")) {
            // With the project in "/tmp/x/project" and the home folder "/home/u" this gives
            // "%project%/../../../home/u/.bashrc": it starts in the project and still ends
            // outside.
            location = "%project%/" + QDir(project).relativeFilePath(victim);
        } else if (kind == QLatin1String("link in the project")) {
            // By its text this location lies in the project; it leads out when the link "docs" is
            // followed, so comparing the start of the path isn't enough.
            QVERIFY(QFile::link(home, project + "/docs"));
            location = "/docs/.bashrc";
        } else if (kind == QLatin1String("relative")) {
            // A bare name resolves against the working folder, so that has to be the home folder
            // for the name to hit the file.
            QVERIFY(QDir::setCurrent(home));
            location = ".bashrc";
        } else {
            // The folder element has no location of its own here, so there is no base from which
            // these steps upwards could count.
            location = "../../.bashrc";
        }
        WebServiceBrunot* service = site.library(library.rootReference());
        Document* plan
            = site.addPlan(service, library, domainDocuments::locationFromText(location));

        if (cacheFolder) {
            service->cacheDocuments("plans");
            QTRY_VERIFY_WITH_TIMEOUT(
                site.lines.messages.contains("Documents cached successfully."), 20000);
        } else {
            QCOMPARE(site.global.handleLink("plan"), 1);
            QTRY_COMPARE_WITH_TIMEOUT(site.opened.size(), 1, 20000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(site.idle(service), 20000);
        // Set back after the service is idle, since the location may be resolved until the work is
        // finished.
        QDir::setCurrent(previous);
        const QString cached = libraryCache() + "/Shared/Plans/plan.pdf";
        QCOMPARE(testSupport::readFile(victim), QByteArray("keep"));
        // The download must not have been placed next to the named file under its own name either.
        QCOMPARE(QDir(home).entryList({"*.pdf"}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(testSupport::readFile(cached), QByteArray("%PDF"));
        // One message says that the download was redirected. The check for empty brackets makes
        // sure that it names the location in question.
        const QStringList redirected = site.lines.messages.filter("lies outside the project's folder");
        QCOMPARE(redirected.size(), 1);
        QVERIFY2(!redirected.first().contains("[]"), qPrintable(redirected.first()));
        QVERIFY2(site.lines.errors.isEmpty(), qPrintable(site.lines.errors.join('\n')));
        // Caching opens nothing; opening gives the copy in the cache to the desktop, not the file
        // that was named.
        QCOMPARE(site.opened, cacheFolder ? QStringList() : QStringList {cached});
        // The document now points to the cached copy, which the second opening below relies on.
        QCOMPARE(locationText(site.project.getAbsoluteUrl(plan)), cached);

        // Opened again in the saved project, the cached copy is current: it is opened where it
        // is, not fetched again.
        const int downloads = library.server.requests.count("/plan/$value");
        QCOMPARE(site.global.handleLink("plan"), 1);
        // Caching has opened nothing before, so this is the first opening there and the second in
        // the other rows.
        QTRY_COMPARE_WITH_TIMEOUT(site.opened.size(), cacheFolder ? 1 : 2, 20000);
        QCOMPARE(site.opened.last(), cached);
        QCOMPARE(library.server.requests.count("/plan/$value"), downloads);
        // The file lies outside the temporary folder, which wouldn't clean it up.
        QFile::remove(victim);
    }

    // A project read from a file names the library's server and its documents' locations:
    // while its content is locked, no route of the library contacts the server or hands a
    // file to the desktop, and the error line says why.
    void lockedProjectLeavesItsLibraryAlone_data()
    {
        // The four ways by which the user or a link can make the service act; each has to meet the
        // lock.
        QTest::addColumn<QString>("route");
        for (const char* route : {"Open of the panel", "link", "cache", "synchronize"})
            QTest::newRow(route) << route;
    }
    // Everything is prepared so that each route would work, then the content is locked and the
    // route is tried. The lock is thus the one thing that can hold it back.
    void lockedProjectLeavesItsLibraryAlone()
    {
        QFETCH(QString, route);
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        Site site;
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        site.global.projectDirectory = folder.path();
        WebServiceBrunot* service = site.library(library.rootReference());
        // The file is there and, with the version set below, current. Without the lock it would be
        // opened without a download.
        folder.writeFile("plan.pdf", "%PDF");
        Document* plan = site.addPlan(service, library, QUrl("/plan.pdf"));
        site.model->setObjectPropertyValue(
            "plan", "ClientVersion", model::DataTypeString, 4, "2.0", true, false);
        // The lock holds for the whole program and not for one project, so it has to be released
        // again before the second half.
        model::ContentGate::lock();

        if (route == QLatin1String("Open of the panel")) {
            domainDocumentsGui::DocumentsWidget panel(&site.project);
            QTreeView* tree = panel.treeView();
            // The plan lies below the folder "Plans", so the search has to be recursive; exactly
            // one row must match, or a wrong element might get selected.
            const QModelIndexList rows = tree->model()->match(tree->model()->index(0, 0),
                Qt::DisplayRole, "plan.pdf", 1, Qt::MatchRecursive | Qt::MatchExactly);
            QCOMPARE(rows.size(), 1);
            tree->setCurrentIndex(rows.first());
            // The comparison needs the same pointer type on both sides, hence the cast to the base
            // class.
            QCOMPARE(panel.currentElement(), static_cast<domainDocuments::DocumentsBaseElement*>(plan));
            panel.findChild<QToolButton*>("toolButtonOpen")->click();
        } else if (route == QLatin1String("link")) {
            // Here the result is -1: the link was recognised but refused, in contrast to 0 for an
            // unknown element and 1 for one taken over.
            QCOMPARE(site.global.handleLink("plan"), -1);
        } else if (route == QLatin1String("cache")) {
            service->cacheDocuments("plans");
        } else {
            service->synchronize(&site.lines, service);
        }
        // Something that doesn't happen can't be waited for, so a fixed time is left in which a
        // request or an opening would appear.
        QTest::qWait(200);
        QVERIFY(site.idle(service));
        QCOMPARE(library.server.requests, QStringList());
        QCOMPARE(site.opened, QStringList());
        QCOMPARE(prompts.askedTitles(), QStringList());
        // One line, whatever the route: the reason is given, and not repeated by the layers
        // beneath.
        QCOMPARE(site.lines.errors.filter("the project comes from a file").size(), 1);

        // Unlocked, the same route reaches the server.
        model::ContentGate::unlock();
        site.lines.errors.clear();
        // The link is used here for all four rows. The document's file is current, so it is opened
        // from the project's folder.
        QCOMPARE(site.global.handleLink("plan"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(site.opened, QStringList {folder.filePath("plan.pdf")}, 20000);
        QVERIFY(site.lines.errors.isEmpty());
    }

    // A stored location whose version is the server's is opened as it stands only when it is a
    // file of the project or of the cache: one that leads out (a received project's word) is
    // fetched into the cache and the copy there opened, and the file named keeps its content.
    void currentCopyOutsideTheProjectIsNotOpenedAsItStands_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("climbs out") << "climbs out";
        QTest::newRow("link in the project") << "link in the project";
    }
    // The document claims to be current, so the version gives no cause to fetch it. The place of
    // the file has to be judged on its own.
    void currentCopyOutsideTheProjectIsNotOpenedAsItStands()
    {
        QFETCH(QString, kind);
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        Site site;
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        const QString project = folder.path() + "/project";
        QVERIFY(QDir().mkpath(project));
        site.global.projectDirectory = project;
        const QString home = QDir::homePath();
        const QString victim = home + "/.bashrc";
        QFile bashrc(victim);
        QVERIFY(bashrc.open(QIODevice::WriteOnly) && bashrc.write("keep") == 4);
        bashrc.close();
        // The text starts in the project and climbs out by a relative path; the other kind gets
        // outside through a linked folder.
        QString location = "%project%/" + QDir(project).relativeFilePath(victim);
        if (kind == QLatin1String("link in the project")) {
            QVERIFY(QFile::link(home, project + "/docs"));
            location = "/docs/.bashrc";
        }
        WebServiceBrunot* service = site.library(library.rootReference());
        Document* plan
            = site.addPlan(service, library, domainDocuments::locationFromText(location));
        // Equal to the version the server reports. If that alone counted, the file in the home
        // folder would be given to the desktop.
        site.model->setObjectPropertyValue(
            "plan", "ClientVersion", model::DataTypeString, 4, "2.0", true, false);

        QCOMPARE(site.global.handleLink("plan"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(site.opened.size(), 1, 20000);
        const QString cached = libraryCache() + "/Shared/Plans/plan.pdf";
        // The copy from the cache is opened, which means that the content was fetched in spite of
        // the equal versions.
        QCOMPARE(site.opened, QStringList {cached});
        QCOMPARE(testSupport::readFile(victim), QByteArray("keep"));
        // The document's location was replaced by that of the copy, so the path leading out isn't
        // used again.
        QCOMPARE(locationText(site.project.getAbsoluteUrl(plan)), cached);
        QFile::remove(victim);
    }

    // A document cached where it lies in the project's folder keeps that place: opened again,
    // it resolves to the same file, not to the project's folder put in front of its path.
    void cachedFileInTheProjectKeepsItsPlace()
    {
        Library library;
        QString error;
        QVERIFY2(library.start(error), qPrintable(error));
        Site site;
        WebService::setSslConfiguration(library.authority.clientConfiguration());
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder folder;
        site.global.projectDirectory = folder.path();
        // The old content differs from the server's, so the test can see that the file was really
        // replaced at its place.
        const QString local = folder.writeFile("sub/plan.pdf", "old");
        WebServiceBrunot* service = site.library(library.rootReference());
        // The leading slash stands for the project's directory, as the comparison below confirms
        // before anything is downloaded.
        Document* plan = site.addPlan(service, library, QUrl("/sub/plan.pdf"));
        QCOMPARE(locationText(site.project.getAbsoluteUrl(plan)), local);

        service->cacheDocuments("plan");
        QTRY_VERIFY_WITH_TIMEOUT(site.lines.messages.contains("Successfully cached."), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(site.idle(service), 20000);
        QCOMPARE(testSupport::readFile(local), QByteArray("%PDF"));
        // The same comparison as before the download: the file is replaced in place, and the
        // location still leads to it.
        QCOMPARE(locationText(site.project.getAbsoluteUrl(plan)), local);

        const int downloads = library.server.requests.count("/plan/$value");
        QCOMPARE(site.global.handleLink("plan"), 1);
        // Caching has stored the server's version at the document, so the local file now counts as
        // current and is opened without another download.
        QTRY_COMPARE_WITH_TIMEOUT(site.opened, QStringList {local}, 20000);
        QCOMPARE(library.server.requests.count("/plan/$value"), downloads);
    }
};

// The class declares Q_OBJECT in a source file, so its moc file has to be included at the end,
// after the declaration.
VELMAR_TEST(TestSharePointLibrary)
#include "tst_sharepointlibrary.moc"
