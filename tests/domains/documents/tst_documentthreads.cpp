/*
 * Checks how documents get their metadata, their file state and their thumbnails in the
 * background. The first class calls the metadata worker directly on the test's thread: requests
 * are queued by id, processRequests reads the files, and a signal hands the results over in
 * batches. The second runs the disk watcher by hand through onStartUpdate, so a path is first
 * asked for, then looked up by the next run. The third uses a whole project, whose worker has its
 * own thread, to stop it in the middle of a hand-over and to merge a received batch into a
 * document. Singletons are reset before each test.
 */
#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/fileproviderthread.h>
#include <domainDocuments/metadatathreadworker.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using domainDocuments::FileProviderThread;
using domainDocuments::MetaDataThreadWorker;

namespace {

// exiftool's read-back of the fixture photos, by file name.
QHash<QString, QJsonObject> exiftoolReference()
{
    // Keyed by "SourceFile", which has to be the bare file name that the test rows use. If the
    // reference can't be read or parsed, the array is empty and so is the hash; the caller catches
    // that when it looks up its photo.
    QHash<QString, QJsonObject> photos;
    const QJsonArray list = QJsonDocument::fromJson(
        testSupport::readFile(testSupport::dataPath("documents/photos/reference.json")))
                                .array();
    for (const QJsonValue& value : list)
        photos.insert(value.toObject().value("SourceFile").toString(), value.toObject());
    return photos;
}

// Exif dates separate the date parts with colons, as in "2021:03:04 10:11:12", and name no time
// zone, so the result is a local time. An empty or differently formed text gives an invalid date.
QDateTime exifTime(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

// Collects the batches a worker hands over on the calling thread.
struct Batches : QObject
{
    // One entry for each emission of the signal, so the size of the list is the number of
    // hand-overs and not the number of files.
    QList<TypeLocationMetaDataHash> received;
    void take(const TypeLocationMetaDataHash& hash) { received.append(hash); }
};

} // namespace

class TestMetaDataThreadWorker : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The values of the photos are those exiftool wrote and reads back.
    void photoMetadataMatchesExiftool_data()
    {
        // The three photos differ in what they store, so that both hemispheres, both north
        // references and the fallback for the date are read at least once.
        QTest::addColumn<QString>("file");
        QTest::newRow("north-east, altitude, true north") << "gps.jpg";
        QTest::newRow("south-west, altitude 0, magnetic, upper-case suffix") << "southwest.JPEG";
        QTest::newRow("no GPS, digitized date") << "nogps.jpg";
    }
    void photoMetadataMatchesExiftool()
    {
        QFETCH(QString, file);
        const QJsonObject reference = exiftoolReference().value(file);
        // An unknown file name gives an empty object, whose numbers all read as 0; without this
        // check the comparisons below would run against values that nobody measured.
        QVERIFY(!reference.isEmpty());
        model::LocationMetaData metaData;
        QVERIFY(MetaDataThreadWorker::readMetaData(
            testSupport::dataPath("documents/photos/" + file), metaData));
        QCOMPARE(metaData.getType(), QStringLiteral("Image"));
        const basic::GeoLocation& gps = metaData.getGeoLocation();
        // The reference decides which branch applies: a photo for which it lists no latitude must
        // yield an invalid location, not the point 0, 0.
        if (reference.contains("GPSLatitude")) {
            QVERIFY(qAbs(gps.latitude - reference.value("GPSLatitude").toDouble()) < 1e-6);
            QVERIFY(qAbs(gps.longitude - reference.value("GPSLongitude").toDouble()) < 1e-6);
            const double altitude = reference.value("GPSAltitude").toDouble();
            // An altitude of 0 counts as no altitude. The south-west photo has 0, so hasAltitude
            // must be false there, and the value itself is then not compared.
            QCOMPARE(gps.hasAltitude, altitude != 0.0);
            if (gps.hasAltitude)
                QVERIFY(qAbs(gps.altitude - altitude) < 1e-6);
            QVERIFY(qAbs(metaData.getDirection().direction
                        - reference.value("GPSImgDirection").toDouble())
                < 1e-6);
            // The reference "T" (true north) is stored as 1, anything else, such as "M" for
            // magnetic, as 0.
            QCOMPARE(metaData.getDirection().reference,
                reference.value("GPSImgDirectionRef").toString() == "T" ? 1 : 0);
        } else {
            QVERIFY(!gps.isValid());
        }
        // The order of preference is the date taken, then the digitized date, then the date of
        // modification. The photo without GPS data has no date taken, so its "CreateDate" decides.
        QString date = reference.value("DateTimeOriginal").toString();
        if (date.isEmpty())
            date = reference.value("CreateDate").toString();
        if (date.isEmpty())
            date = reference.value("ModifyDate").toString();
        QCOMPARE(metaData.getCreated(), exifTime(date));
        // Comparing two QDateTime values compares moments, so a UTC value could pass above on a
        // machine whose local time is UTC. The time specification is therefore checked separately.
        QCOMPARE(metaData.getCreated().timeSpec(), Qt::LocalTime);
    }

    // Three cases share this test: a JSON file whose header gives type and structure but no date,
    // a photo without Exif data, and paths from which nothing can be read.
    void filesWithoutExifOrHeaderTakeTheFileDate()
    {
        testSupport::TempFolder folder;
        const QString header = folder.writeFile(
            "site/zr.json", R"({"HEAD": {"TYPE": "survey", "BS_ID": "level-2"}})");
        model::LocationMetaData project;
        QVERIFY(MetaDataThreadWorker::readMetaData(header, project));
        QCOMPARE(project.getType(), QStringLiteral("survey"));
        QCOMPARE(project.getBuildingStructureId(), QStringLiteral("level-2"));
        const QFileInfo info(header);
        // The birth time counts when the file system reports one and it is not later than the last
        // change. A file copied with its old time is born after its last change, and then the last
        // change is the better date.
        const QDateTime fileDate
            = info.birthTime().isValid() && info.birthTime() <= info.lastModified()
            ? info.birthTime()
            : info.lastModified();
        QCOMPARE(project.getCreated(), fileDate);

        model::LocationMetaData photo;
        // The copy gets file times of its own, which the test doesn't know beforehand, so the date
        // of the photo is merely checked for being valid.
        const QString copy = folder.filePath("noexif.jpg");
        QVERIFY(QFile::copy(testSupport::dataPath("documents/photos/noexif.jpg"), copy));
        QVERIFY(MetaDataThreadWorker::readMetaData(copy, photo));
        QCOMPARE(photo.getType(), QStringLiteral("Image"));
        QVERIFY(!photo.getGeoLocation().isValid());
        QVERIFY(photo.getCreated().isValid());

        model::LocationMetaData none;
        // A file that doesn't exist and a web address both make readMetaData return false, which
        // tells the caller that there is nothing to hand over.
        QVERIFY(!MetaDataThreadWorker::readMetaData(folder.filePath("missing.pdf"), none));
        QVERIFY(!MetaDataThreadWorker::readMetaData("https://example.org/a.pdf", none));
    }

    // A single call of processRequests works off the whole queue in portions: 650 readable
    // requests give 300, 300 and 50 entries.
    void ticksHandOverBatchesOfAtMost300()
    {
        testSupport::TempFolder folder;
        const QString file = folder.writeFile("plan.pdf", "%PDF");
        MetaDataThreadWorker worker(nullptr);
        Batches batches;
        connect(&worker, &MetaDataThreadWorker::metaDataReceived, &batches, &Batches::take);
        // All ids name the same file. The queue and the batches are keyed by id, so equal paths
        // must not be folded into one request.
        for (int i = 0; i < 650; ++i)
            worker.addRequest(QString::number(i), file);
        // The id "gone" names a missing file and must leave no entry. The id "0" is queued twice
        // more, first with a missing file and then with the readable one: the last request
        // replaces the earlier ones, so the total stays 650, neither 649 nor 652.
        worker.addRequest("gone", folder.filePath("gone.pdf"));
        worker.addRequest("0", folder.filePath("replaced-later.pdf"));
        worker.addRequest("0", file);
        worker.processRequests();
        QCOMPARE(batches.received.size(), 3);
        QCOMPARE(batches.received.at(0).size(), 300);
        QCOMPARE(batches.received.at(1).size(), 300);
        QCOMPARE(batches.received.at(2).size(), 50);
        // The sizes alone would also add up to 650 if an id came twice and another were lost; the
        // set proves 650 different ids.
        QSet<QString> ids;
        for (const TypeLocationMetaDataHash& batch : batches.received) {
            for (auto it = batch.begin(); it != batch.end(); ++it)
                ids.insert(it.key());
        }
        QCOMPARE(ids.size(), 650);
        QVERIFY(!ids.contains("gone"));
    }

    void processingSwitchAndPendingClear()
    {
        testSupport::TempFolder folder;
        const QString file = folder.writeFile("plan.pdf", "%PDF");
        MetaDataThreadWorker worker(nullptr);
        Batches batches;
        connect(&worker, &MetaDataThreadWorker::metaDataReceived, &batches, &Batches::take);

        // Switched off, the worker still accepts requests but a tick leaves them in the queue, so
        // switching it on again loses nothing.
        worker.setProcessingEnabled(false);
        worker.addRequest("a", file);
        worker.processRequests();
        QVERIFY(batches.received.isEmpty());
        QCOMPARE(worker.pendingRequests(), 1);
        worker.setProcessingEnabled(true);
        worker.processRequests();
        QCOMPARE(batches.received.size(), 1);

        // A clear while processing is on waits for the next tick, which hands nothing over;
        // a request queued after it withdraws it.
        worker.addRequest("b", file);
        worker.clear();
        QCOMPARE(worker.pendingRequests(), 1);
        worker.processRequests();
        QCOMPARE(worker.pendingRequests(), 0);
        QCOMPARE(batches.received.size(), 1);
        worker.clear();
        // The queue was already empty before this clear, so the batch holding "c" shows that the
        // new request cancelled the waiting clear instead of being swept away by it.
        worker.addRequest("c", file);
        worker.processRequests();
        QCOMPARE(batches.received.size(), 2);
        QVERIFY(batches.received.last().contains("c"));
    }
};

class TestFileProviderThread : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // Asking for a state does two things: it returns what is known so far and registers the path
    // for the next run. Hence a path asked for the first time reads Unknown, however long the file
    // has existed.
    void statesFollowTheDisk()
    {
        testSupport::TempFolder folder;
        const QString pdf = folder.writeFile("plan.pdf", "%PDF");
        FileProviderThread watcher(nullptr);
        QSignalSpy changed(&watcher, &FileProviderThread::stateChanged);
        QCOMPARE(watcher.state(pdf), int(FileProviderThread::Unknown));
        QCOMPARE(watcher.state(folder.filePath("gone.pdf")), int(FileProviderThread::Unknown));
        // Two paths change in this run, yet the signal comes once: it reports the run, not the
        // single path.
        watcher.onStartUpdate();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(watcher.state(pdf), int(FileProviderThread::Exists));
        // The file exists but is no picture, so its thumbnail stays null even after the run.
        QVERIFY(watcher.thumbnail(pdf).isNull());
        QCOMPARE(watcher.state(folder.filePath("gone.pdf")), int(FileProviderThread::Missing));
        // The folder is asked for here for the first time, after the run, so it is Unknown now and
        // Exists after the next one.
        QCOMPARE(watcher.state(folder.path()), int(FileProviderThread::Unknown));

        // Deleted and restored: each shows at the run after the change.
        QVERIFY(QFile::remove(pdf));
        watcher.onStartUpdate();
        QCOMPARE(watcher.state(pdf), int(FileProviderThread::Missing));
        QCOMPARE(watcher.state(folder.path()), int(FileProviderThread::Exists));
        folder.writeFile("plan.pdf", "%PDF");
        watcher.onStartUpdate();
        QCOMPARE(watcher.state(pdf), int(FileProviderThread::Exists));

        // Nothing has changed on the disk since the third run, and still the count goes from 3 to
        // 4: the signal is sent for a run without changes too.
        watcher.onStartUpdate();
        QCOMPARE(changed.count(), 4);
        // Clearing forgets the known states, so the file, though still there, starts again as
        // Unknown.
        watcher.clear();
        QCOMPARE(watcher.state(pdf), int(FileProviderThread::Unknown));
    }

    void thumbnailsFitIntoTheBound_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("thumbnail");
        // The longer side is brought down to 150 with the proportions kept: 3000 by 1500 is
        // divided by 20, and 1000 by 100 becomes 150 by 15. The icon is smaller than the bound and
        // must not be enlarged.
        QTest::newRow("photo") << QSize(3000, 1500) << QSize(150, 75);
        QTest::newRow("icon") << QSize(80, 40) << QSize(80, 40);
        QTest::newRow("strip") << QSize(1000, 100) << QSize(150, 15);
    }
    void thumbnailsFitIntoTheBound()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, thumbnail);
        testSupport::TempFolder folder;
        QImage picture(image, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(folder.filePath("picture.png")));
        FileProviderThread watcher(nullptr);
        // This first question registers the picture and returns a null image; the run that follows
        // makes the thumbnail.
        QVERIFY(watcher.thumbnail(folder.filePath("picture.png")).isNull());
        watcher.onStartUpdate();
        QCOMPARE(watcher.thumbnail(folder.filePath("picture.png")).size(), thumbnail);
    }

    // A key beginning with a dot has the dot replaced by the project directory, so "." alone gives
    // the directory without a trailing slash. An absolute path is returned as it is.
    void dotKeysLieBelowTheProjectDirectory()
    {
        modelTestSupport::TestGlobalProject global;
        global.projectDirectory = "/data/site";
        FileProviderThread watcher(&global);
        QCOMPARE(watcher.pathOf("./photos/a.jpg"), QStringLiteral("/data/site/photos/a.jpg"));
        QCOMPARE(watcher.pathOf("."), QStringLiteral("/data/site"));
        QCOMPARE(watcher.pathOf("/abs/a.jpg"), QStringLiteral("/abs/a.jpg"));
    }
};

class TestMetaDataThreadStop : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The worker blocks in a hand-over that only the GUI thread can serve; stopping must serve
    // it and end the thread instead of waiting on it.
    void stopWhileABatchIsHandedOver()
    {
        testSupport::TempFolder folder;
        const QString file = folder.writeFile("plan.pdf", "%PDF");
        modelTestSupport::TestGlobalProject global;
        global.projectDirectory = folder.path();
        domainDocuments::DocumentProject project(&global, nullptr, nullptr);
        global.addProject(&project);
        domainDocuments::DocumentModel* model = project.createModel();
        domainDocuments::Document* document = project.createDocument(nullptr, file);
        QVERIFY(document);
        // The document has no date at this point, so a valid date at the end proves that the batch
        // arrived.
        QVERIFY(!document->getLocationMetaData().getCreated().isValid());

        MetaDataThreadWorker* worker = project.getMetaDataWorker();
        QVERIFY(worker);
        // The worker lives on another thread, so the call is queued there and returns at once. The
        // test needn't wait for the worker's own tick.
        QMetaObject::invokeMethod(worker, [worker]() { worker->processRequests(); });
        QElapsedTimer waiting;
        waiting.start();
        // Sleeping without running the event loop is essential. QTRY_VERIFY would process events,
        // serve the hand-over right away and leave no blocked worker to stop. The limit of 20
        // seconds keeps a failure from hanging the run.
        while (!worker->isHandingOver() && waiting.elapsed() < 20000)
            QThread::msleep(5);
        QVERIFY(worker->isHandingOver());

        project.stopMetaDataThread();
        QVERIFY(!project.getMetaDataWorker());
        // The batch was merged on this thread while the stop waited.
        QVERIFY(document->getLocationMetaData().getCreated().isValid());
        Q_UNUSED(model);
    }

    // Shows which side wins for each value when both the document and the received data have one,
    // and that values missing in the document are taken over.
    void receivedMetadataMergesByRule()
    {
        modelTestSupport::TestGlobalProject global;
        domainDocuments::DocumentProject project(&global, nullptr, nullptr);
        global.addProject(&project);
        project.createModel();
        domainDocuments::Document* document = project.createDocument(nullptr, QString());
        model::LocationMetaData& own = document->getLocationMetaData();
        own.setGeoLocation(basic::GeoLocation(48.0, 11.0));
        own.setCreatedBy("anna");
        own.setID("old");

        model::LocationMetaData received;
        received.setGeoLocation(basic::GeoLocation(50.0, 8.0));
        received.setDirection(basic::GpsDirection(90.0, 1));
        received.setCreatedBy("bert");
        received.setID("new");
        received.setType("Image");
        received.setBuildingStructureRefPosition(geometry2D::Point(3.0, 7.0));
        received.setReferenceDate(QDateTime(QDate(2021, 1, 1), QTime(8, 0)));
        model::zriPropertyData author;
        author.name = "FA";
        author.value = "carla";
        received.addPropertyEntry(author);
        // The second entry belongs to no document of the project; it has to be passed over without
        // disturbing the first.
        TypeLocationMetaDataHash hash {{document->getID(), received}, {"nobody", received}};
        // The slot is called by its name and directly, so the merge is complete when the call
        // returns and the values can be compared without waiting.
        QMetaObject::invokeMethod(&project, "onMetaDataReceived", Qt::DirectConnection,
            Q_ARG(TypeLocationMetaDataHash, hash));

        // The document's own coordinates stay at 48.0 instead of becoming 50.0, while the
        // direction, which it didn't have, is taken over.
        QCOMPARE(own.getGeoLocation().latitude, 48.0);
        QCOMPARE(own.getDirection().direction, 90.0);
        QCOMPARE(own.getID(), QStringLiteral("new"));
        QCOMPARE(own.getType(), QStringLiteral("Image"));
        QCOMPARE(own.getBuildingStructureRefPosition().y, 7.0);
        QCOMPARE(own.getReferenceDate(), QDateTime(QDate(2021, 1, 1), QTime(8, 0)));
        // The "FA" entry among the properties outranks both plain authors: neither "anna" from the
        // document nor "bert" from the received data remains.
        QCOMPARE(own.getCreatedBy(), QStringLiteral("carla"));
    }
};

// These classes declare Q_OBJECT in a source file, so the moc file has to be included here, after
// their declarations.
VELMAR_TEST(TestMetaDataThreadWorker)
VELMAR_TEST(TestFileProviderThread)
VELMAR_TEST(TestMetaDataThreadStop)
#include "tst_documentthreads.moc"
