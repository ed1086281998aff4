/*
 * Checks the service that mirrors a web list of plans as documents in a container, and the dialog
 * that asks for a login. A local server answers with prepared JSON; synchronize sends the request
 * and returns, and the answer later adds, keeps, deletes or groups the children of the container.
 * The tests therefore wait for the closing progress line, finished or failed, before they look at
 * the children. A helper ties together the project, its model, the recorded progress lines and the
 * network access manager, which all services share through a static setting.
 */
#include "fixtureserver.h"

#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/sharepoint.h>
#include <domainDocuments/webservice.h>
#include <domainDocuments/webserviceauthenticationdialog.h>

#include <model/contentgate.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <basic/progress.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QtTest>

using domainDocuments::Container;
using domainDocuments::Document;
using domainDocuments::WebService;
using domainDocuments::WebServiceBrunot;
using domainDocuments::WebServiceTorFanekPMI;

namespace {

// Messages and errors are kept apart because the tests wait on the former and search the latter
// for the reason of a failure. The percentage is dropped.
class Lines : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { messages << text; }
    void error(const QString& text) override { errors << text; }
    QStringList messages;
    QStringList errors;
};

// A documents project with one model, the shared network access manager and a recording
// progress sink.
struct Site
{
    // The project is registered and the progress sink set before the model is made, and the shared
    // manager is in place before a test creates a service that could send something.
    Site()
    {
        global.addProject(&project);
        global.setProgress(&lines);
        model = project.createModel();
        WebService::setNetworkAccessManager(&manager);
    }
    // Manager and SSL configuration are static settings that outlive this object. The pointer is
    // taken back here because the manager is a member and is destroyed right after this body.
    ~Site()
    {
        WebService::setNetworkAccessManager(nullptr);
        WebService::setSslConfiguration(QSslConfiguration::defaultConfiguration());
    }

    // The type is part of the search, so a property stored as an integer is not found under the
    // default type. A missing property gives an empty text and makes a comparison fail rather than
    // crash.
    QString property(const QString& id, const QString& name, int type = model::DataTypeString)
    {
        model::IProperty* value = model->getRepository()->getProperty(id, name, type);
        return value ? value->getValue().toString() : QString();
    }

    // The order of the members matters: the project holds a pointer to the global project and is
    // destroyed before it, and the progress sink outlives the project as well.
    modelTestSupport::TestGlobalProject global;
    Lines lines;
    domainDocuments::DocumentProject project {&global, nullptr, nullptr};
    domainDocuments::DocumentModel* model = nullptr;
    QNetworkAccessManager manager;
};

// Lists the direct children in their order in the container; the content of a group is not
// included.
QStringList names(const model::IContainer* container)
{
    QStringList result;
    for (int i = 0; i < container->childCount(); ++i)
        result << container->getChildObject(i)->getName();
    return result;
}

// The extra text goes in unchanged before the closing brace, so it has to begin with a comma. All
// three values are filled in by one call, so a "%1" inside a name would not be replaced again.
QByteArray record(const QString& name, const QString& link, const QString& extra = QString())
{
    return QStringLiteral(R"({"docName": "%1", "docLink": "%2"%3})")
        .arg(name, link, extra)
        .toUtf8();
}

} // namespace

class TestStatusServiceContainer : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // Two rounds against the same address: the first builds the container from nothing, the second
    // brings an answer with fewer, new and regrouped records and must keep what both have in
    // common.
    void synchronisationMirrorsTheService()
    {
        Site site;
        FixtureServer server;
        QVERIFY(server.startHttp());
        auto* service = new WebServiceTorFanekPMI(site.model->getRoot(), "ws", QString(),
            site.model, &site.global, true, server.baseUrl() + "/plans");
        site.model->getRepository()->addObject(service);
        // The service was created without a name and falls back to the name of its kind.
        QCOMPARE(service->getName(), QStringLiteral("Tor Fanek Plan Management Integration"));

        // Members in name order: "a" before "b" whatever the text's order.
        server.serve("/plans",
            "{\"b\": " + record("r3", "http://x/3") + ", \"a\": ["
                + record("r1", "http://x/1",
                    R"(, "sourcePlanSystem": "PMS", "docMetadata": [{"name": "Floor", "value": ["3", "4"]}, {"name": "Zone"}],
                       "docSignatures": [{"date": "01.02.2021 11:00:00", "status": "approved", "user": "anna", "task": "check"},
                                         {"date": "01.02.2021 10:00:00", "status": "draft", "user": "bert"}])")
                + ", " + record("r2", "http://x/2") + "]}");
        // The call returns before the answer is there; the following line runs the event loop
        // until the closing message has come.
        service->synchronize(&site.lines);
        QTRY_VERIFY(site.lines.messages.contains("Synchronization finished."));
        // A member of the answer may hold a list, as "a" does, or one single record, as "b" does.
        // Both end up in one flat row: r1 and r2 from "a", then r3.
        QCOMPARE(names(service), (QStringList {"r1", "r2", "r3"}));
        auto* r1 = dynamic_cast<Document*>(service->childAt(0));
        QCOMPARE(site.property(r1->getID(), "sourcePlanSystem"), QStringLiteral("PMS"));
        // Each metadata entry becomes a property of the document under its own name, and several
        // values are joined by a semicolon: "3" and "4" give "3;4".
        QCOMPARE(site.property(r1->getID(), "Floor"), QStringLiteral("3;4"));
        // The status comes from the signature of 11:00, not from the draft of 10:00. The older one
        // isn't lost: the whole list remains readable in "docSignatures".
        QCOMPARE(site.property(r1->getID(), "statusValue"), QStringLiteral("approved"));
        QCOMPARE(site.property(r1->getID(), "statusUser"), QStringLiteral("anna"));
        QVERIFY(site.property(r1->getID(), "docSignatures").contains("draft"));

        // The next answer drops r2 and r3 and groups by floor: r1 keeps its identifier.
        const QString r1Id = r1->getID();
        // The grouping is an ordinary property of the service and takes effect at the next
        // synchronisation. Neither record of the new answer has a value for "Zone", so both fall
        // into the one group "Zone : undefined".
        site.model->setObjectPropertyValue(
            "ws", "GroupBy", model::DataTypeString, 4, "Zone", true, false);
        server.serve(
            "/plans", "[" + record("r1", "http://x/1") + ", " + record("r4", "http://x/4") + "]");
        // The closing line of the first round is still in the list and would satisfy the next wait
        // at once, before the second answer is in.
        site.lines.messages.clear();
        service->synchronize(&site.lines);
        QTRY_VERIFY(site.lines.messages.contains("Synchronization finished."));
        QCOMPARE(names(service), (QStringList {"Zone : undefined"}));
        QCOMPARE(names(dynamic_cast<Container*>(service->childAt(0))), (QStringList {"r1", "r4"}));
        // The document was moved into the group rather than deleted and made anew, so it is still
        // found under the identifier noted before.
        QVERIFY(site.model->getRepository()->getObject(r1Id));
        // The deletion of r2 is reported exactly once, although the same round also moves
        // documents about.
        QCOMPARE(site.global.deletedNames.count("r2"), 1);
    }

    // An answer that is no JSON must not be read as an empty list, which would delete every
    // document of the container.
    void answerThatIsNoJsonKeepsTheDocuments()
    {
        Site site;
        FixtureServer server;
        QVERIFY(server.startHttp());
        auto* service = new WebServiceTorFanekPMI(site.model->getRoot(), "ws", "PMI", site.model,
            &site.global, false, server.baseUrl() + "/plans");
        site.model->getRepository()->addObject(service);
        server.serve("/plans", "[" + record("r1", "http://x/1") + "]");
        service->synchronize(&site.lines);
        QTRY_VERIFY(site.lines.messages.contains("Synchronization finished."));
        // One document exists before the bad answer comes; without it the test couldn't tell
        // keeping from having had nothing.
        QCOMPARE(service->childCount(), 1);

        server.serve("/plans", "<html>Service temporarily down</html>");
        site.lines.messages.clear();
        service->synchronize(&site.lines);
        QTRY_VERIFY(site.lines.messages.contains("Synchronization failed."));
        QCOMPARE(names(service), QStringList {"r1"});
        // The text of the page is passed on in the error lines, so the user can read what the
        // server actually said.
        QVERIFY(site.lines.errors.join('\n').contains("Service temporarily down"));
    }

    // A project read from a file names the service: while its content is locked the
    // synchronisation the panel starts sends nothing and keeps the documents, and says why.
    void lockedProjectSendsNothing()
    {
        Site site;
        FixtureServer server;
        QVERIFY(server.startHttp());
        auto* service = new WebServiceTorFanekPMI(site.model->getRoot(), "ws", "PMI", site.model,
            &site.global, false, server.baseUrl() + "/plans");
        site.model->getRepository()->addObject(service);
        auto* kept = new Document(service, "kept", "kept");
        site.model->getRepository()->addObject(kept);
        // The served list is empty on purpose: had the request gone out despite the lock, "kept"
        // would have been deleted, as the second half of the test shows.
        server.serve("/plans", "[]");
        model::ContentGate::lock();
        site.project.synchronizeDirectory(service);
        // A request that is not sent gives no signal to wait for, so a fixed time is allowed in
        // which a stray one would show up at the server.
        QTest::qWait(200);
        QCOMPARE(server.requests, QStringList());
        QCOMPARE(names(service), QStringList {"kept"});
        QCOMPARE(site.lines.errors.filter("the project comes from a file").size(), 1);

        model::ContentGate::unlock();
        // The same call with the lock released sends one request, and the valid empty list now
        // deletes the document.
        site.project.synchronizeDirectory(service);
        QTRY_VERIFY(site.lines.messages.contains("Synchronization finished."));
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(names(service), QStringList());
    }

    void failedRequestsChangeNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The number of progress lines expected after the first one: an HTTP error adds a
        // description and the closing failure, while an empty body with status 200 gives the
        // closing failure alone.
        QTest::addColumn<int>("lines");
        QTest::newRow("404") << 404 << QByteArray("gone") << 2;
        QTest::newRow("500") << 500 << QByteArray("boom") << 2;
        QTest::newRow("empty") << 200 << QByteArray() << 1;
    }
    void failedRequestsChangeNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, lines);
        Site site;
        FixtureServer server;
        QVERIFY(server.startHttp());
        auto* service = new WebServiceTorFanekPMI(site.model->getRoot(), "ws", "PMI", site.model,
            &site.global, false, server.baseUrl() + "/plans");
        site.model->getRepository()->addObject(service);
        auto* kept = new Document(service, "kept", "kept");
        site.model->getRepository()->addObject(kept);
        server.serve("/plans", body, status, 50);
        service->synchronize(&site.lines);
        QTRY_VERIFY(site.lines.messages.contains("Synchronization failed."));
        // One line comes before the failure is known. For status 404 that makes three: this first
        // line, the description at index 1 and the closing one.
        QCOMPARE(site.lines.messages.size(), 1 + lines);
        if (lines == 2)
            QVERIFY(site.lines.messages.at(1).startsWith("Error on web service request: "));
        // An empty body is treated as a failure, unlike the empty list "[]", so the document
        // survives.
        QCOMPARE(names(service), QStringList {"kept"});
    }

    // Grouping works on documents already in the container, with no request involved. The prefix
    // "[xs:int]" gives the type under which the property is stored: "a" and "c" have the integer
    // 3, "b" has none.
    void groupingByTypedProperty()
    {
        Site site;
        auto* service = new WebServiceTorFanekPMI(
            site.model->getRoot(), "ws", "PMI", site.model, &site.global, false, QString());
        site.model->getRepository()->addObject(service);
        for (const char* name : {"a", "b", "c"}) {
            auto* document = new Document(service, name, name);
            site.model->getRepository()->addObject(document);
        }
        site.model->setObjectPropertyValue("a", "Floor", model::DataTypeInt, 4, 3, true, false);
        site.model->setObjectPropertyValue("c", "Floor", model::DataTypeInt, 4, 3, true, false);
        service->setGroupBy("[xs:int]Floor");
        QCOMPARE(names(service), (QStringList {"Floor : 3", "Floor : undefined"}));
        QCOMPARE(names(dynamic_cast<Container*>(service->childAt(0))), (QStringList {"a", "c"}));
        service->setGroupBy(QString());
        // Without grouping the documents return to the container group by group, so "c" now stands
        // before "b" and the original order is not restored.
        QCOMPARE(names(service), (QStringList {"a", "c", "b"}));
    }
};

class TestWebserviceAuthenticationDialog : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The login button follows the fields while the user types: it is enabled when name and
    // password are both filled, and disabled again as soon as one is emptied.
    void loginNeedsEveryCheckedField()
    {
        domainDocumentsGui::WebserviceAuthenticationDialog dialog(nullptr, "   ");
        // A title of nothing but spaces counts as missing and is replaced by "Login".
        QCOMPARE(dialog.findChild<QLabel*>("labelHeader")->text(), QStringLiteral("<b>Login</b>"));
        // The widgets are found by their object names; if one is renamed, the search returns null
        // and the test stops working.
        auto* login = dialog.findChild<QPushButton*>("pushButtonLogin");
        auto* user = dialog.findChild<QLineEdit*>("lineEditUserName");
        auto* password = dialog.findChild<QLineEdit*>("lineEditPassword");
        QVERIFY(!login->isEnabled());
        dialog.setUrl("https://library.example/sites/p");
        dialog.hideUrl();
        QTest::keyClicks(user, "  anna ");
        QVERIFY(!login->isEnabled());
        QTest::keyClicks(password, " s");
        QVERIFY(login->isEnabled());
        // Emptying the password takes back the permission to log in and marks the field in red,
        // which tells the user what is missing.
        password->clear();
        QVERIFY(!login->isEnabled());
        QVERIFY(password->styleSheet().contains("#f00"));
        QTest::keyClicks(password, " se cret ");
        QVERIFY(user->styleSheet().contains("#a1c057"));
        login->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Spaces around the user name are cut off, but the password is returned character for
        // character, since a space may belong to it.
        QCOMPARE(dialog.getUserName(), QStringLiteral("anna"));
        QCOMPARE(dialog.getPassword(), QStringLiteral(" se cret "));
    }

    // The reverse order of typing must lead to the same result, so the check can't hang on the
    // password field being filled last.
    void passwordFirstAndCancel()
    {
        domainDocumentsGui::WebserviceAuthenticationDialog dialog(nullptr, "Webservice Login");
        dialog.setUrl("https://library.example");
        auto* login = dialog.findChild<QPushButton*>("pushButtonLogin");
        QTest::keyClicks(dialog.findChild<QLineEdit*>("lineEditPassword"), "pw");
        QVERIFY(!login->isEnabled());
        QTest::keyClicks(dialog.findChild<QLineEdit*>("lineEditUserName"), "u");
        QVERIFY(login->isEnabled());
        dialog.findChild<QPushButton*>("pushButtonCancel")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // After a cancel both getters return nothing although "u" and "pw" were typed, so a caller
        // that ignores the result gets no login to use.
        QVERIFY(dialog.getUserName().isEmpty());
        QVERIFY(dialog.getPassword().isEmpty());
    }
};

VELMAR_TEST(TestStatusServiceContainer)
VELMAR_TEST(TestWebserviceAuthenticationDialog)
#include "tst_documentwebservices.moc"
