#include "customerfixture.h"
#include "statusservicestandin.h"

#include <customerdata/componentmappingfiles.h>

#include <domainBim/domains.h>

#include <domainDB/databasemodel.h>

#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/webservice.h>

#include <model/contentgate.h>

#include <testSupport/testregistry.h>

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QSettings>
#include <QToolButton>
#include <QtTest>

using testSupport::CustomerFixture;
using testSupport::StatusServiceStandIn;

namespace {

// A fixture whose configuration points at the stand-in and whose project number has blanks.
struct ServiceFixture : CustomerFixture
{
    StatusServiceStandIn service;

    // The service address is set by call here, not read from a configuration, and the tests that
    // use it this way get no question about it. aConfiguredAddressWaitsForTheUser() covers the
    // other way.
    ServiceFixture()
    {
        loadIntervalList(QByteArray());
        provider->setWebServiceUrl(service.baseUrl());
        // This is a local copy, so the changes count only once setProjectInfo() hands it back.
        domainBim::NavigatorProjectInfo info = navigator.getProjectInfo();
        // The blanks on both sides show whether the number is trimmed on its way out. The tests
        // expect " 42 " in a JSON body and %2042%20 in a query.
        info.setNumberCode(QStringLiteral(" 42 "));
        info.setShortDescription(QStringLiteral("Bridge"));
        navigator.setProjectInfo(info);
        provider->determineDataDirectory();
    }

    // Waits until the request chain has ended: the bar is back from its busy state.
    bool idle()
    {
        // The bar's maximum is 0 while a request runs and 100 at rest. The condition therefore
        // also holds at once if a call sent nothing, which the tests of refused calls rely on.
        // After 20 seconds the wait gives up and returns false, so callers wrap it in QVERIFY.
        QProgressBar* bar = provider->widget()->progressBar();
        return QTest::qWaitFor([bar] { return bar->maximum() == 100; }, 20000);
    }

    // value() gives an empty request for an index that was never reached, and its body parses to
    // an empty object. A request that did not come thus fails the comparison instead of running
    // out of range.
    QJsonObject body(int request) const
    {
        return QJsonDocument::fromJson(service.requests.value(request).body).object();
    }

    // Reads a property back from the database as an ISO date. The time of day is dropped, so a
    // DateTime property compares equal to "2024-03-01". The word "none" means that there is no
    // such property, while a value that is no date gives an empty string.
    QString stored(const QString& id, const QString& name, int dataType)
    {
        int mask = 1;
        auto* node = dynamic_cast<model::IContainerObject*>(navigator.findObject(id, mask));
        const model::IProperty* value
            = navigator.getDataBaseModel()->getProperty(node, name, dataType, false, nullptr);
        return value ? value->getValue().toDate().toString(Qt::ISODate) : QStringLiteral("none");
    }
};

// Compared byte by byte with the recorded body, so the indented layout counts as well as the
// content.
QByteArray projectBody()
{
    return QJsonDocument(QJsonObject {{QStringLiteral("project_def"), QStringLiteral(" 42 ")}})
        .toJson(QJsonDocument::Indented);
}

} // namespace

// Each test builds its own fixture, so the recorded requests, the log and the queued box replies
// start fresh, and cleanup() resets the shared singletons after each of them.
class TestStatusService : public QObject
{
    Q_OBJECT

private slots:
    // Opening a project starts the synchronisation of the plan-management containers that
    // synchronise by themselves, and of no other.
    void openingSynchronisesPlanManagement()
    {
        ServiceFixture fixture;
        QNetworkAccessManager manager;
        // The call is static and sets the manager for the class, not for one container. It is set
        // back to null further down, as the manager is a local object.
        domainDocuments::WebService::setNetworkAccessManager(&manager);
        fixture.service.answer("plans", 200, "[]");
        domainDocuments::DocumentModel* documents
            = fixture.navigator.getDomainDocuments()->getProject()->createModel();
        // The two containers differ in name, address and the automatic flag, so the request's
        // target tells which of them sent it.
        for (const bool automatic : {true, false}) {
            const QString name = automatic ? QStringLiteral("plans") : QStringLiteral("manual");
            documents->getRepository()->addObject(
                new domainDocuments::WebServiceTorFanekPMI(documents->getRoot(), name, name,
                    documents, &fixture.navigator, automatic, fixture.service.baseUrl() + name));
        }
        domainBim::ProjectOpenedInfo info;
        info.fileName = fixture.projectFile();
        // The signal is emitted by hand: the test needs only the reaction to an opened project,
        // not the reading of a file.
        emit fixture.navigator.projectOpened(info);
        QTRY_COMPARE(fixture.service.requests.size(), 1);
        // The wait above ends with the first request. These 200 ms give an unwanted second one
        // time to arrive, without which the count below could pass too early.
        QTest::qWait(200);
        domainDocuments::WebService::setNetworkAccessManager(nullptr);
        QCOMPARE(fixture.service.requests.size(), 1);
        QVERIFY(fixture.service.requests.first().target.endsWith("/plans"));
    }

    // A project read from a file names the plan-management service: its opening sends nothing
    // while the project's content is locked, says why, and synchronises once it is unlocked.
    void aReceivedProjectSynchronisesOnlyOnceUnlocked()
    {
        ServiceFixture fixture;
        QNetworkAccessManager manager;
        domainDocuments::WebService::setNetworkAccessManager(&manager);
        fixture.service.answer("plans", 200, "[]");
        domainDocuments::DocumentModel* documents
            = fixture.navigator.getDomainDocuments()->getProject()->createModel();
        documents->getRepository()->addObject(new domainDocuments::WebServiceTorFanekPMI(
            documents->getRoot(), QStringLiteral("plans"), QStringLiteral("plans"), documents,
            &fixture.navigator, true, fixture.service.baseUrl() + QStringLiteral("plans")));
        // The container has to go through the project file: it is saved, the project is closed,
        // and reading the file brings it back as received content.
        QVERIFY2(fixture.navigator.saveProjectWait(0, false, false, fixture.projectFile()),
            qPrintable(fixture.navigator.getSaveReport().join('\n')));
        QVERIFY(fixture.navigator.closeProject(false));
        // Adding the container, saving and closing must not have sent anything, otherwise the
        // counts further down would mean nothing.
        QVERIFY(fixture.service.requests.isEmpty());

        testSupport::RecordingProgress lines;
        fixture.navigator.setProgress(&lines);
        // A code of 0 or more counts as success.
        QVERIFY(fixture.navigator.readProjectFile(fixture.projectFile(), model::OpenProjectOptions())
                    .code
            >= 0);
        // The test has not called lock() up to here, so it is the reading of the project file that
        // locked the content.
        QVERIFY(model::ContentGate::isLocked());
        QTest::qWait(300);
        QVERIFY(fixture.service.requests.isEmpty());
        // The reason is given once, not repeated while the project stays locked.
        QCOMPARE(lines.errors.filter(QStringLiteral("the project comes from a file")).size(), 1);

        // The synchronisation held back at the opening is sent now, without the project being
        // opened again.
        model::ContentGate::unlock();
        QTRY_COMPARE(fixture.service.requests.size(), 1);
        QVERIFY(fixture.service.requests.first().target.endsWith("/plans"));
        // A later unlock of the same opening sends nothing more.
        model::ContentGate::lock();
        model::ContentGate::unlock();
        QTest::qWait(200);
        QCOMPARE(fixture.service.requests.size(), 1);
        // The recorder is a local object, so the navigator has to let go of it before the test
        // ends.
        fixture.navigator.removeProgress(&lines);
        domainDocuments::WebService::setNetworkAccessManager(nullptr);
    }

    void cleanup() { testSupport::resetSingletons(); }

    // The request is exactly the number code as stored; the reply's dates reach the database
    // by the default mapping, the later registered date winning only over an earlier value.
    void readComponentsWritesTheDates()
    {
        // Covers a whole successful read: the request's bytes, the properties written, the log
        // line, the sync info and the file kept in the data directory.
        ServiceFixture fixture;
        // The two completion dates compete for fiDB. As e1 has no value yet, 2024-03-01 from the
        // first key is expected although 2024-03-05 is later. The object "unknown" matches nothing
        // in the project and must not stop the run, so the success line is still expected.
        fixture.service.answer("readComponents", 200,
            R"({"components":[{"object_guid":"e1","completion_date_actual":"2024-03-01",
                "completion_reg_date":"2024-03-05","supply_date_actual":"2024-02-01",
                "coating_date_actual":7},{"object_guid":"unknown","supply_date_actual":"2024-01-01"}]})");
        fixture.provider->readComponents();
        QVERIFY(fixture.idle());
        QCOMPARE(fixture.service.requests.size(), 1);
        const StatusServiceStandIn::Request& request = fixture.service.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/statusDataExchangeService/readComponents"));
        QCOMPARE(request.contentType, QByteArray("application/json"));
        QCOMPARE(request.body, projectBody());
        // No current value: the first key's date.
        QCOMPARE(
            fixture.stored(QStringLiteral("e1"), QStringLiteral("fiDB"), model::DataTypeDateTime),
            QStringLiteral("2024-03-01"));
        QCOMPARE(
            fixture.stored(QStringLiteral("e1"), QStringLiteral("liDB"), model::DataTypeDateTime),
            QStringLiteral("2024-02-01"));
        // A number where a date text belongs leaves the property alone.
        QCOMPARE(fixture.stored(QStringLiteral("e1"), QStringLiteral("TF_Coating_date_actual"),
                     model::DataTypeDateTime),
            QStringLiteral("none"));
        QVERIFY(
            fixture.log().contains(QStringLiteral("Components information updated successfully.")));
        // The flag selects the direction: false asks for the last read, true for the last upload.
        // A read leaves the upload's entry empty.
        QVERIFY(!fixture.provider->readSyncInfo(false).isEmpty());
        QVERIFY(fixture.provider->readSyncInfo(true).isEmpty());
        QVERIFY(QFileInfo::exists(fixture.provider->getDataDirectory()
            + QLatin1String(velmarCore::componentfiles::readComponentsFile)));
    }

    // Each row gives the service's answer and the two ends of the expected box text. The rows with
    // 400, 401 and 404 expect a fixed explanation and ignore the body "x", while 500 shows the
    // body itself. Without a connection there is no HTTP status, so the text starts with 0 and has
    // nothing after its separator.
    void failedRepliesAreReported_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("detail");
        QTest::newRow("400")
            << 400 << QByteArray("x") << false << "Error: 400:"
            << "No project definition specified or wrong timestamp format (if specified)";
        QTest::newRow("401") << 401 << QByteArray("x") << false << "Error: 401:"
                             << "Not authorized";
        QTest::newRow("404") << 404 << QByteArray("x") << false << "Error: 404:"
                             << "Project definition invalid";
        QTest::newRow("500 shows the body") << 500 << QByteArray("boom") << false << "Error: 500:"
                                            << "boom";
        QTest::newRow("refused connection") << 0 << QByteArray() << true << "Error: 0:"
                                            << "";
    }
    void failedRepliesAreReported()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, refused);
        QFETCH(QString, prefix);
        QFETCH(QString, detail);
        ServiceFixture fixture;
        fixture.service.answer("readComponents", status, body);
        // The provider already holds the address from the fixture's constructor, so stopping the
        // service now leaves it calling a port where nobody answers.
        if (refused)
            fixture.service.stop();
        // The reply has to be queued before the call, because the box opens while the request is
        // being handled.
        fixture.prompts.enqueue(int(QMessageBox::Ok));
        fixture.provider->readComponents();
        QVERIFY(fixture.idle());
        QCOMPARE(fixture.prompts.askedTitles(), QStringList("HTTP"));
        const QString text = fixture.prompts.askedTexts().value(0);
        // Only the start and the end are compared. With 401 the text begins with "Error: 401:" and
        // ends with ":-Not authorized", and whatever stands between them is left open.
        QVERIFY2(text.startsWith(prefix) && text.endsWith(QStringLiteral(":-") + detail),
            qPrintable(text));
        QVERIFY(fixture.log().endsWith(QStringLiteral("Error: Request terminated.")));
        // A failed read must not leave a sync entry, or the last exchange would look newer than
        // the data.
        QVERIFY(fixture.provider->readSyncInfo(false).isEmpty());
    }

    // An empty body is no JSON document: nothing is written, no success is claimed.
    void emptyBodyWritesNothing()
    {
        ServiceFixture fixture;
        fixture.service.answer("readComponents", 200);
        fixture.provider->readComponents();
        QVERIFY(fixture.idle());
        // The status is 200, so there is no HTTP box as there is for the error statuses.
        QVERIFY(fixture.prompts.askedTitles().isEmpty());
        QVERIFY(!fixture.log().contains(QStringLiteral("successfully")));
        QVERIFY(fixture.provider->readSyncInfo(false).isEmpty());
    }

    // A service that takes the request and never answers: the transfer timeout ends it.
    void unansweredRequestTimesOut()
    {
        ServiceFixture fixture;
        fixture.service.hold("readComponents");
        // Given in milliseconds and reported in seconds, hence the 0.2 s in the log. It has to
        // stay well below the 20 seconds of idle(), or the wait would give up first.
        fixture.provider->setTransferTimeout(200);
        fixture.provider->readComponents();
        QVERIFY(fixture.idle());
        // A timeout is told in the log alone, while a refused connection also opens a box.
        QVERIFY(fixture.prompts.askedTitles().isEmpty());
        QVERIFY2(fixture.log().contains(
                     QStringLiteral("Error: The service did not answer within 0.2 s.")),
            qPrintable(fixture.log()));
        QVERIFY(fixture.log().endsWith(QStringLiteral("Error: Request terminated.")));
    }

    // Cancel gives the pending request up at once; its end changes nothing afterwards.
    void cancelGivesUpThePendingRequest()
    {
        ServiceFixture fixture;
        fixture.service.hold("readComponents");
        fixture.provider->readComponents();
        // Waits until the request has reached the service, so that the click below meets a pending
        // request and not one still on its way.
        QTRY_COMPARE(fixture.service.requests.size(), 1);
        QProgressBar* bar = fixture.provider->widget()->progressBar();
        // Maximum 0 is the busy state that idle() waits to see ended.
        QCOMPARE(bar->maximum(), 0);
        fixture.provider->widget()
            ->findChild<QToolButton*>(QStringLiteral("toolButtonCancel"))
            ->click();
        // Checked without any wait: the bar must be back as soon as the click returns.
        QCOMPARE(bar->maximum(), 100);
        QVERIFY(fixture.log().endsWith(QStringLiteral("Request cancelled by user.")));
        // Lets the end of the aborted request come in. It must not add "Error: Request
        // terminated." after the line about the cancel.
        QTest::qWait(100);
        QVERIFY(fixture.log().endsWith(QStringLiteral("Request cancelled by user.")));
        QVERIFY(fixture.prompts.askedTitles().isEmpty());
    }

    // Answers of the success status that carry no data are failures, not silent successes.
    void answersWithoutDataAreReported_data()
    {
        // All rows answer with status 200, so only the content type and the body can give the
        // failure away.
        QTest::addColumn<QByteArray>("endpoint");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("report");
        const QByteArray page = "<html><body>Sign in</body></html>";
        // The content type is judged first, and its charset part does not matter. The same page
        // labelled as JSON in the next row gets past that check and fails at parsing, which gives
        // a different report.
        QTest::newRow("web page") << QByteArray("readComponents") << page
                                  << QByteArray("text/html; charset=utf-8")
                                  << "Error: The service answered with a web page";
        QTest::newRow("web page as JSON")
            << QByteArray("readComponents") << page << QByteArray("application/json")
            << "Error: The answer of the service is not JSON";
        // This body is valid JSON, but "components" is an object where a list belongs.
        QTest::newRow("components not a list")
            << QByteArray("readComponents") << QByteArray(R"({"components":{"object_guid":"e1"}})")
            << QByteArray("application/json") << "Error: The answer holds no list of components";
        QTest::newRow("precast parts page")
            << QByteArray("readCaldrixPrecastPartsData") << page << QByteArray("text/html")
            << "Error: The service answered with a web page";
    }
    void answersWithoutDataAreReported()
    {
        QFETCH(QByteArray, endpoint);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, report);
        ServiceFixture fixture;
        fixture.service.answer(endpoint, 200, body, contentType);
        // Any endpoint other than readComponents ends up in readPrecastParts(), so a row for a
        // third endpoint needs a branch of its own.
        if (endpoint == "readComponents")
            fixture.provider->readComponents();
        else
            fixture.provider->readPrecastParts();
        QVERIFY(fixture.idle());
        QVERIFY2(fixture.log().contains(report), qPrintable(fixture.log()));
        // The report alone is not enough: no success line may follow it, and no sync entry may be
        // written.
        QVERIFY(!fixture.log().contains(QStringLiteral("successfully")));
        QVERIFY(fixture.provider->readSyncInfo(false).isEmpty());
    }

    // Redirects are not followed: the box names where the service sent the request.
    void redirectNamesItsTarget()
    {
        ServiceFixture fixture;
        // The target is a loopback address, so the test needs no other host.
        fixture.service.redirect("readComponents", 302, "http://127.0.0.1:1/login");
        fixture.prompts.enqueue(int(QMessageBox::Ok));
        fixture.provider->readComponents();
        QVERIFY(fixture.idle());
        QCOMPARE(fixture.service.requests.size(), 1);
        QCOMPARE(fixture.prompts.askedTitles(), QStringList("HTTP"));
        // The whole text is compared, so the status, the target and the closing remark all have to
        // match.
        QCOMPARE(fixture.prompts.askedTexts().value(0),
            QStringLiteral("Error: 302: The service redirected the request to "
                           "http://127.0.0.1:1/login. Redirects are not followed."));
        QVERIFY(fixture.log().endsWith(QStringLiteral("Error: Request terminated.")));
    }

    // A number made up of blanks counts as missing, although the blanks around 42 are kept and
    // sent in the other tests. The check comes before any request, so there is no chain to wait
    // for.
    void checksBeforeSending()
    {
        ServiceFixture fixture;
        domainBim::NavigatorProjectInfo info = fixture.navigator.getProjectInfo();
        info.setNumberCode(QStringLiteral("   "));
        fixture.navigator.setProjectInfo(info);
        fixture.provider->readComponents();
        QCOMPARE(fixture.prompts.askedTexts(), QStringList("Please provide the project number"));
        QVERIFY(fixture.service.requests.isEmpty());
    }

    // existsProject answers yes; only the object with both position properties is sent.
    void componentUploadSendsTheMappedValues()
    {
        ServiceFixture fixture;
        // The service says yes with the text "1". The number 1 means no, as
        // missingProjectIsOfferedForCreation() shows.
        fixture.service.answer("existsProject", 200, R"({"exist_status":"1"})");
        // Here the success status is 201, while the reading calls answer with 200.
        fixture.service.answer("writeComponents", 201);
        fixture.setValue(QStringLiteral("e1"), QStringLiteral("TF_Baugruppen-Positionsnummer"),
            model::DataTypeString, QStringLiteral("A12"));
        fixture.setValue(QStringLiteral("e1"),
            QStringLiteral("TF_Baugruppen-Positionsnummer-SeqNr"), model::DataTypeLong, 3);
        fixture.setValue(QStringLiteral("e1"), QStringLiteral("TF_Achslage"), model::DataTypeString,
            QStringLiteral("X"));
        // e2 gets a position but no sequence number, so it has to be absent from the upload.
        fixture.setValue(QStringLiteral("e2"), QStringLiteral("TF_Baugruppen-Positionsnummer"),
            model::DataTypeString, QStringLiteral("A13"));
        // After the yes from existsProject the provider goes on to writeComponents by itself. The
        // bar stays busy in between, so one idle() covers both requests.
        fixture.provider->checkProjectExists(0);
        QVERIFY(fixture.idle());
        QCOMPARE(fixture.service.requests.size(), 2);
        QCOMPARE(fixture.service.requests.at(0).target,
            QByteArray("/statusDataExchangeService/existsProject"));
        QCOMPARE(fixture.service.requests.at(0).body, projectBody());
        // Comparing whole objects ignores the order of the keys but catches any extra one, such as
        // a mapped property that has no value. The empty deleted_components list is part of the
        // message too, and seq_number goes out as the number 3, not as text.
        const QJsonObject expected {{QStringLiteral("project_def"), QStringLiteral(" 42 ")},
            {QStringLiteral("deleted_components"), QJsonArray()},
            {QStringLiteral("components"),
                QJsonArray {QJsonObject {{QStringLiteral("object_guid"), QStringLiteral("e1")},
                    {QStringLiteral("axial_position"), QStringLiteral("X")},
                    {QStringLiteral("plan_position"), QStringLiteral("A12")},
                    {QStringLiteral("seq_number"), 3}}}}};
        QCOMPARE(fixture.body(1), expected);
        QVERIFY(fixture.log().endsWith(QStringLiteral("Component(s) added successfully.")));
        // The upload sets the entry of its own direction, the one that stays empty after a read.
        QVERIFY(!fixture.provider->readSyncInfo(true).isEmpty());
    }

    // "exist_status" as a number means no; declining sends nothing more.
    void missingProjectIsOfferedForCreation()
    {
        ServiceFixture fixture;
        fixture.service.answer("existsProject", 200, R"({"exist_status":1})");
        // The queued No answers the offer to create the project. The one request counted below is
        // the question to existsProject, so neither a project nor components were sent.
        fixture.prompts.enqueue(int(QMessageBox::No));
        fixture.provider->checkProjectExists(1);
        QVERIFY(fixture.idle());
        QCOMPARE(fixture.prompts.askedTitles(), QStringList("Create Project"));
        QCOMPARE(fixture.service.requests.size(), 1);
        QVERIFY(fixture.log().endsWith(QStringLiteral("Request cancelled by user.")));
    }

    // The loaded users replace the list; the placeholder user never leaves the program.
    void usersLoadAndUpload()
    {
        ServiceFixture fixture;
        // The second user lacks a last name and an address and has a number as user_id. The user
        // is still taken over, and the number is read as an empty id, which the check on row 1
        // confirms.
        fixture.service.answer("readProject", 200,
            R"({"users":[{"first_name":"Ann","last_name":"Ba","mail_address":"a@b","user_id":"u1"},
                {"first_name":"Cy","user_id":7}]})");
        fixture.service.answer("writeProjects", 201);
        fixture.provider->loadUsersFromStatusDB();
        QVERIFY(fixture.idle());
        velmarCore::DataProviderFanekUserModel& users = fixture.provider->getUserModel();
        QCOMPARE(users.rowCount(), 2);
        QCOMPARE(users.getUsers().at(1)->userId, QString());
        // Adds the placeholder, so the model now holds three users while two are expected in the
        // upload.
        users.createUser();
        fixture.provider->writeProjects(false);
        QVERIFY(fixture.idle());
        QCOMPARE(fixture.service.requests.size(), 2);
        // The body at index 1 is that of writeProjects, as index 0 belongs to readProject.
        const QJsonObject project
            = fixture.body(1).value(QStringLiteral("projects")).toArray().at(0).toObject();
        QCOMPARE(
            project.value(QStringLiteral("project_name")).toString(), QStringLiteral("Bridge"));
        const QJsonArray sent = project.value(QStringLiteral("users")).toArray();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).toObject().value(QStringLiteral("mail_address")).toString(),
            QStringLiteral("a@b"));
        QVERIFY(fixture.body(1).value(QStringLiteral("deleted_projects")).toArray().isEmpty());
        // The users file follows the upload, without the placeholder.
        users.readUsersFile(
            fixture.provider->getDataDirectory() + QStringLiteral("/statusDB.Users.xml"));
        // The model held three rows before the file was read, so a count of two can only come from
        // the file.
        QCOMPARE(users.rowCount(), 2);
    }

    // The images sent are the files that are read, judged by their own suffix: a location's
    // query or fragment names no part of its file. Only files below the project folder go.
    void imagesAreTheProjectsOwnImageFiles()
    {
        ServiceFixture fixture;
        fixture.service.answer("writeProjectImages", 201);
        testSupport::TempFolder elsewhere;
        // This file and the next lie in a folder of their own, outside the project folder.
        const QString secret = elsewhere.writeFile(QStringLiteral("secret.txt"), "secret");
        const QString photo = elsewhere.writeFile(QStringLiteral("photo.jpg"), "far photo");
        const QString notes = fixture.root.writeFile(QStringLiteral("docs/notes.txt"), "notes");
        auto* documents = dynamic_cast<domainDocuments::DocumentModel*>(
            fixture.navigator.getDomainDocuments()->createModel(QStringLiteral("StatusDB")));
        // createModel() returns a more general type, and the cast gives null if the model is not a
        // document model.
        QVERIFY(documents);
        const QStringList locations {
            QUrl::fromLocalFile(fixture.root.writeFile(QStringLiteral("docs/site.png"), "site"))
                .toString(),
            QUrl::fromLocalFile(secret).toString() + QStringLiteral("#.png"),
            QStringLiteral("file:///etc/hostname?x=.jpg"),
            QUrl::fromLocalFile(notes).toString() + QStringLiteral("?.JPEG"),
            QUrl::fromLocalFile(photo).toString()};
        for (const QString& location : locations) {
            // The name comes from the raw location, so it keeps the misleading ending, as in
            // "secret.txt#.png". Judging by the document's name would therefore be wrong as well.
            auto* document = new domainDocuments::Document(
                documents->getRoot(), location, QFileInfo(location).fileName());
            document->setUrl(QUrl(location));
            documents->getRepository()->addObject(document);
        }
        fixture.provider->writeProjectImages();
        QVERIFY(fixture.idle());
        // All images travel in one request, as a list.
        QCOMPARE(fixture.service.requests.size(), 1);
        const QJsonArray images = fixture.body(0).value(QStringLiteral("images")).toArray();
        QCOMPARE(images.size(), 1);
        QCOMPARE(images.at(0).toObject().value(QStringLiteral("name")).toString(),
            QStringLiteral("site.png"));
        QCOMPARE(images.at(0).toObject().value(QStringLiteral("content")).toString(),
            QString::fromLatin1(QByteArray("site").toBase64()));
        // The skipped photo is named by its local path, not by its URL, and the upload still ends
        // as a success.
        QVERIFY(fixture.log().contains(
            QStringLiteral("Image [%1] lies outside the project folder and is not uploaded.")
                .arg(photo)));
        QVERIFY(fixture.log().endsWith(QStringLiteral("Images uploaded successfully.")));
    }

    // An address that the project's configuration names came with the project: nothing goes
    // to it while the project is locked, and after the unlock only once the user confirmed
    // it, which is kept with the user.
    void aConfiguredAddressWaitsForTheUser()
    {
        ServiceFixture fixture;
        fixture.service.answer("readProject", 200, R"({"users":[]})");
        // The address is the one the constructor has already set by call. What changes is where it
        // comes from: named by a configuration, it now needs the user's confirmation.
        fixture.root.writeFile(QStringLiteral("cfg/Config.TF.xml"),
            "<config><userList><user name=\"" + basic::currentUserName().toUtf8()
                + "\"/></userList><webServiceUrl><![CDATA[" + fixture.service.baseUrl().toUtf8()
                + "]]></webServiceUrl></config>\n");
        fixture.provider->loadConfiguration(
            fixture.root.filePath(QStringLiteral("cfg")), QString(), QStringList());
        QCOMPARE(fixture.provider->getWebServiceUrl(), fixture.service.baseUrl());

        // While the project is locked there is no choice to make: the box names the address,
        // nothing is sent and the log closes with the terminated request.
        model::ContentGate::lock();
        fixture.provider->loadUsersFromStatusDB();
        QVERIFY(fixture.idle());
        QVERIFY(fixture.service.requests.isEmpty());
        QCOMPARE(fixture.prompts.askedTitles(), QStringList {QStringLiteral("Status Service")});
        QVERIFY(fixture.prompts.askedTexts().first().contains(fixture.service.baseUrl()));
        QVERIFY(fixture.log().endsWith(QStringLiteral("Request terminated.")));

        model::ContentGate::unlock();
        // After the unlock the question is a real one. A No sends nothing and is not remembered,
        // as the next call asks again.
        fixture.prompts.enqueue(int(QMessageBox::No));
        fixture.provider->loadUsersFromStatusDB();
        QVERIFY(fixture.idle());
        QVERIFY(fixture.service.requests.isEmpty());
        fixture.prompts.enqueue(int(QMessageBox::Yes));
        fixture.provider->loadUsersFromStatusDB();
        QVERIFY(fixture.idle());
        QCOMPARE(fixture.service.requests.size(), 1);
        // The Yes is stored together with the exact address, so it holds for this service and not
        // for any other that a project may name.
        QCOMPARE(velmarCore::confirmedServiceAddresses(), QStringList {fixture.service.baseUrl()});

        // Once confirmed, the address is used without a question, locked or not.
        model::ContentGate::lock();
        fixture.provider->loadUsersFromStatusDB();
        QVERIFY(fixture.idle());
        QCOMPARE(fixture.service.requests.size(), 2);
        // The three boxes are the one under the lock, the No and the Yes. The fourth call added
        // none.
        QCOMPARE(fixture.prompts.askedTitles().size(), 3);
        // Settings outlive the test, so the confirmation is taken out again and cannot spare a
        // later test the question.
        QSettings().remove(QStringLiteral("StatusService"));
    }

    // The precast parts' GET carries the number unchanged and the parts land by position and
    // sequence number.
    void precastPartsMatchByPosition()
    {
        ServiceFixture fixture;
        // All three parts share position A12 and differ in the sequence text: "1", "01" and "0".
        // The object e1 holds the sequence number 1 as an integer, so the text has to be converted
        // before the two can match.
        fixture.service.answer("readCaldrixPrecastPartsData", 200,
            R"([{"plant_number":5,"order_number":"O-1","precast_parts":[
                {"plan_position":"A12","seq_number":"1","production_date_actual":"2020-01-02"},
                {"plan_position":"A12","seq_number":"01"},{"plan_position":"A12","seq_number":"0"}]}])");
        fixture.setValue(QStringLiteral("e1"), QStringLiteral("TF_Baugruppen-Positionsnummer"),
            model::DataTypeString, QStringLiteral("A12"));
        fixture.setValue(QStringLiteral("e1"),
            QStringLiteral("TF_Baugruppen-Positionsnummer-SeqNr"), model::DataTypeLong, 1);
        fixture.provider->readPrecastParts();
        QVERIFY(fixture.idle());
        QCOMPARE(fixture.service.requests.value(0).method, QByteArray("GET"));
        // The blanks of the number appear as %20 in the query, so the service decodes exactly the
        // stored text.
        QCOMPARE(fixture.service.requests.value(0).target,
            QByteArray("/statusDataExchangeService/"
                       "readCaldrixPrecastPartsData?project_def=%2042%20&ext_fields=1"));
        QCOMPARE(fixture.stored(QStringLiteral("e1"), QStringLiteral("piDB"), model::DataTypeDate),
            QStringLiteral("2020-01-02"));
        // One update and one unmatched part come from three parts, so the two counts need not add
        // up to the size of the answer.
        QVERIFY(fixture.log().contains(QStringLiteral("Updated precast parts count: 1")));
        QVERIFY(fixture.log().contains(QStringLiteral("Unmatched precast parts count: 1")));
    }
};

// As the class is declared in this source file, its moc output has to be included after it.
VELMAR_TEST(TestStatusService)
#include "tst_statusservice.moc"
