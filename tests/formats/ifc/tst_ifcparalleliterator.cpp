/*
 * Converts generated IFC files with the geometry iterator on one thread, on several threads and in
 * worker processes, and demands the same elements and the same log each time. wallsWithOpenings
 * writes the file, convertAll drains an iterator into a Run, and the runs are compared with exact
 * equality. The log is global, so it is cleared before each measured conversion and copied out
 * afterwards. Other tests cover what surrounds a conversion: stopping early, killed processes,
 * preparation of elements, and concurrent reads of one file. They rely on the fixed entity numbers
 * of the generated walls.
 */
#include <ifcgeom/iterator.h>
#include <ifcgeom/settings.h>
#include <ifcparse/entity.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using IfcGeom::IteratorSettings;
using IfcParse::IfcEntity;
using IfcParse::IfcFile;
using IfcParse::Logger;

namespace {

// Walls in a row, each with two openings cut through it; every fifth wall's body refers to a
// profile the file lacks, so that the kernel logs an error for it and makes no element.
QByteArray wallsWithOpenings(int count)
{
    // Entities below 100 are shared by the walls: origin, upward direction, context, units,
    // project and the placement the walls stand on.
    QByteArray text =
        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('t.ifc','',(''),(''),'','','');\n"
        "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
        "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((0.,0.,1.));\n#4=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
        "#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
        "#6=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#7=IFCUNITASSIGNMENT((#6));\n"
        "#8=IFCPROJECT('0project',$,'P',$,$,$,$,(#5),#7);\n#9=IFCLOCALPLACEMENT($,#4);\n";
    const auto ref = [](int id) { return "#" + QByteArray::number(id); };
    for (int i = 0; i < count; ++i) {
        // Each wall has a block of 30 numbers and uses the first 23: b to b+6 for itself, then
        // eight for each opening. Wall 0 is therefore #106 and its openings are #113 and #121. The
        // unused rest, b+23 to b+29, is where bodyLookUpLogsInTheFileOrder slips in an entity of
        // its own.
        const int b = 100 + 30 * i;
        const QByteArray n = QByteArray::number(i);
        // The point after the integer makes it a STEP real. Walls are 2 long and 3 apart, so
        // neighbours do not touch.
        text += ref(b) + "=IFCCARTESIANPOINT((" + QByteArray::number(3 * i) + ".,0.,0.));\n";
        text += ref(b + 1) + "=IFCAXIS2PLACEMENT3D(" + ref(b) + ",$,$);\n";
        text += ref(b + 2) + "=IFCLOCALPLACEMENT(#9," + ref(b + 1) + ");\n";
        // The remainder 4 picks walls 4, 9, 14 and so on, which is a fifth of them when count is a
        // multiple of five. #99999 must stay unused for any count the tests pass.
        text += ref(b + 3) + (i % 5 == 4 ? "=IFCEXTRUDEDAREASOLID(#99999,$,#2,1.);\n" : "=IFCBLOCK(#4,2.,0.2,3.);\n");
        text += ref(b + 4) + "=IFCSHAPEREPRESENTATION(#5,'Body','CSG',(" + ref(b + 3) + "));\n";
        text += ref(b + 5) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(b + 4) + "));\n";
        text += ref(b + 6) + "=IFCWALL('w" + n + "',$,'Wall " + n + "',$,$," + ref(b + 2) + "," + ref(b + 5) + ",$,$);\n";
        for (int k = 0; k < 2; ++k) {
            // The first opening starts at b+7 and the second at b+15, so the last number used is
            // b+22.
            const int o = b + 7 + 8 * k;
            // The opening starts 0.1 in front of the wall and is 0.4 deep, so it passes through
            // the 0.2 thick wall on both sides. Along the wall the two span 0.3 to 0.8 and 1.3 to
            // 1.8, and so do not overlap.
            text += ref(o) + "=IFCCARTESIANPOINT((" + QByteArray::number(0.3 + k) + ",-0.1,1.));\n";
            text += ref(o + 1) + "=IFCAXIS2PLACEMENT3D(" + ref(o) + ",$,$);\n";
            text += ref(o + 2) + "=IFCLOCALPLACEMENT(" + ref(b + 2) + "," + ref(o + 1) + ");\n";
            text += ref(o + 3) + "=IFCBLOCK(#4,0.5,0.4,1.);\n";
            text += ref(o + 4) + "=IFCSHAPEREPRESENTATION(#5,'Body','CSG',(" + ref(o + 3) + "));\n";
            text += ref(o + 5) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(o + 4) + "));\n";
            text += ref(o + 6) + "=IFCOPENINGELEMENT('o" + n + "_" + QByteArray::number(k) + "',$,'Opening',$,$,"
                    + ref(o + 2) + "," + ref(o + 5) + ",$,.OPENING.);\n";
            // The relation ties the opening to its wall and is found from the wall as the inverse
            // HasOpenings. For a broken wall the openings are still written, and still become
            // elements.
            text += ref(o + 7) + "=IFCRELVOIDSELEMENT('v" + n + "_" + QByteArray::number(k) + "',$,$,$," + ref(b + 6)
                    + "," + ref(o + 6) + ");\n";
        }
    }
    return text + "ENDSEC;\nEND-ISO-10303-21;\n";
}

using Converted = std::tuple<unsigned int, std::string, std::array<double, 12>, std::vector<double>, std::vector<int>,
                             std::vector<int>>;

// Everything else an element carries: its data and its materials.
using Described = std::tuple<std::string, std::string, std::string, unsigned int,
                             std::vector<std::tuple<unsigned int, std::string, bool, std::array<double, 3>, double>>>;

// The results of one conversion, copied so that they outlive the iterator. Elements stand in the
// order they were taken, so comparing two runs compares the order too.
struct Run
{
    std::vector<Converted> elements;
    std::vector<Described> descriptions;
    std::string log;
};

// Takes every element of the file and returns copies with the log. The threads argument counts
// worker processes instead of threads when processes is set.
Run convertAll(IfcFile& file, int settings, int threads, bool processes = false)
{
    // The log is shared by the whole program; lines of an earlier run would otherwise end up in
    // this one.
    Logger::clear();
    Run run;
    IfcGeom::Iterator<double> iterator(IteratorSettings(settings), &file, threads);
    // Must come before initialize, which already converts the first product.
    iterator.setWorkerProcesses(processes);
    // initialize stands on the first element itself, so next is called only after the body has
    // dealt with the current one. An empty file would skip the loop.
    for (bool more = iterator.initialize(); more; more = iterator.next()) {
        // The reference is used only until the next step; what is needed later is copied here.
        const IfcGeom::TriangulationElement<double>& e = *iterator.get();
        run.elements.emplace_back(e.id(), e.guid(), e.matrix(), e.geometry().verts, e.geometry().faces,
                                  e.geometry().materialIds);
        Described described {e.name(), e.type(), e.context(), e.info().representationId, {}};
        for (const IfcGeom::SurfaceStyle& style : e.geometry().materials)
            std::get<4>(described).emplace_back(style.id, style.name, style.hasColour, style.colour, style.transparency);
        run.descriptions.push_back(std::move(described));
    }
    // Copied because the next conversion clears the log.
    run.log = Logger::log();
    return run;
}

// What the preparation of the test leaves on an element: the product it was made from and the
// thread it ran on.
struct Stamp : IfcGeom::Prepared
{
    // Keeps the id and the thread by value, so the stamp stays valid after the thread that made it
    // has ended.
    Stamp(unsigned int product, std::thread::id thread) : product(product), thread(thread) {}
    unsigned int product;
    std::thread::id thread;
};

} // namespace

// Products converted on many threads, or in worker processes, come out, with their log, as from
// one thread.
class TestIfcParallelIterator : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void manyThreadsGiveWhatOneGives_data()
    {
        QTest::addColumn<int>("settings");
        QTest::newRow("one opening at a time") << 0;
        // The settings are bit flags passed on as int, so that they fit a data column.
        QTest::newRow("all openings at once") << int(IteratorSettings::FasterBooleans);
    }

    void manyThreadsGiveWhatOneGives()
    {
        QFETCH(int, settings);
        testSupport::TempFolder folder;
        IfcFile file;
        // encodeName gives the path in the file system's encoding, which the parser needs as a
        // plain byte string.
        QVERIFY(file.init(QFile::encodeName(folder.writeFile(QStringLiteral("walls.ifc"), wallsWithOpenings(15))).toStdString()));

        // The run on one thread is the yardstick; the counts below check it first, so that the
        // later comparisons cannot agree on something empty.
        const Run one = convertAll(file, settings, 1);
        // 15 walls, 3 of them broken, and 30 openings.
        QCOMPARE(one.elements.size(), size_t(42));
        QCOMPARE(QString::fromStdString(one.log).count(QStringLiteral("No element created, go to next shape.")), 3);
        // Shows that the log also holds notes from cutting openings, which the comparison of the
        // logs then covers.
        QVERIFY(QString::fromStdString(one.log).contains(QStringLiteral("Subtracting openings for product Wall 0")));
        for (int threads : {2, 4}) {
            const Run many = convertAll(file, settings, threads);
            // Coordinates must be equal to the last bit, with no tolerance: threads may change
            // when a product is converted, but not the arithmetic.
            QVERIFY2(many.elements == one.elements, qPrintable(QString::number(threads)));
            QCOMPARE(many.log, one.log);
        }
    }

    // Worker processes hand out every element, with its styles, and the log of one thread.
    void processesGiveWhatOneThreadGives_data()
    {
        QTest::addColumn<QString>("sample");
        // An empty sample name stands for the generated walls.
        QTest::newRow("walls with openings") << QString();
        QTest::newRow("sample house: mapped items, styles, clippings") << QStringLiteral("IfcOpenHouse_IFC4.ifc");
    }

    void processesGiveWhatOneThreadGives()
    {
        QFETCH(QString, sample);
        testSupport::TempFolder folder;
        const QString path = sample.isEmpty()
            ? folder.writeFile(QStringLiteral("walls.ifc"), wallsWithOpenings(15))
            : testSupport::dataPath(QStringLiteral("formats/ifc/") + sample);
        IfcFile file;
        QVERIFY(file.init(QFile::encodeName(path).toStdString()));

        const Run one = convertAll(file, 0, 1);
        // Guards against two nearly empty runs passing as equal.
        QVERIFY(one.elements.size() > 10);
        const bool styled = std::any_of(one.descriptions.begin(), one.descriptions.end(),
            [](const Described& d) { return !std::get<4>(d).empty(); });
        // The generated walls have no styles and the sample has some, so at least one row compares
        // materials that have really crossed a process boundary.
        QCOMPARE(styled, !sample.isEmpty());
        const Run many = convertAll(file, 0, 4, true);
        QVERIFY(many.elements == one.elements);
        QVERIFY(many.descriptions == one.descriptions);
        QCOMPARE(many.log, one.log);
    }

    // An iterator left early stops its threads, and the log holds only the products taken.
    void leftEarly_data()
    {
        QTest::addColumn<bool>("processes");
        QTest::newRow("threads") << false;
        QTest::newRow("processes") << true;
    }

    void leftEarly()
    {
        QFETCH(bool, processes);
        testSupport::TempFolder folder;
        IfcFile file;
        QVERIFY(file.init(QFile::encodeName(folder.writeFile(QStringLiteral("walls.ifc"), wallsWithOpenings(10))).toStdString()));
        std::string firstOnly;
        {
            // Gives the log after exactly one product on one thread. The inner block ends the
            // iterator before the log is cleared for the second part.
            IfcGeom::Iterator<double> iterator(IteratorSettings(), &file, 1);
            QVERIFY(iterator.initialize());
            firstOnly = Logger::log();
        }
        Logger::clear();
        {
            // With four workers other products may be converted before the first is taken, and
            // their lines must stay out of the log.
            IfcGeom::Iterator<double> iterator(IteratorSettings(), &file, 4);
            iterator.setWorkerProcesses(processes);
            QVERIFY(iterator.initialize());
            QCOMPARE(iterator.get()->guid(), std::string("w0"));
            // The count follows the products taken, not those converted ahead.
            QCOMPARE(iterator.done(), size_t(1));
        }
        // Compared after the iterator is gone, so lines handed on while it shuts down would be
        // noticed too.
        QCOMPARE(Logger::log(), firstOnly);
    }

    // An importer killed while its worker processes wait for it to take products takes them
    // along: none is left once it is gone.
    void workersEndWithTheirImporter()
    {
        testSupport::TempFolder folder;
        IfcFile file;
        // 150 walls give 420 elements, 120 whole walls and 300 openings, so much work is left
        // while only one product has been taken.
        QVERIFY(file.init(QFile::encodeName(folder.writeFile(QStringLiteral("walls.ifc"), wallsWithOpenings(150))).toStdString()));
        // The workers, orphaned, become this process's children, so that it can count them.
        QCOMPARE(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        // The importer reports through this pipe once its iterator has started, so it is not
        // killed before it has workers.
        int ready[2] = {-1, -1};
        QCOMPARE(pipe(ready), 0);
        const pid_t importer = fork();
        // The child goes on with the parsed file it inherited and never returns into the test
        // framework: it either leaves through _exit, which skips the exit handlers, or waits to be
        // killed.
        if (importer == 0) {
            ::close(ready[0]);
            IfcGeom::Iterator<double> iterator(IteratorSettings(), &file, 2);
            iterator.setWorkerProcesses(true);
            const char started = iterator.initialize() ? 1 : 0;
            if (::write(ready[1], &started, 1) != 1)
                _exit(1);
            // Keeps the iterator alive without taking another product, so its workers stay
            // blocked.
            for (;;)
                pause();
        }
        ::close(ready[1]);
        char started = 0;
        // Blocks until the byte arrives. The parent has closed its own writing end, so if the
        // importer dies first, read returns 0 and told is false instead of hanging.
        const bool told = ::read(ready[0], &started, 1) == 1;
        ::close(ready[0]);
        // Time for the workers to reach the window ahead of the one product taken.
        QThread::msleep(1000);
        // SIGKILL cannot be handled, so no destructor runs in the importer and the workers have to
        // notice its end by themselves.
        kill(importer, SIGKILL);
        QElapsedTimer timer;
        timer.start();
        bool left = true;
        // Each pass collects at most one ended child. A process number means one is gone and the
        // loop asks again at once; 0 means some still run, so it waits 20 ms; ECHILD means none is
        // left. After 30 seconds the workers count as left over.
        while (timer.elapsed() < 30000) {
            const pid_t ended = waitpid(-1, nullptr, WNOHANG);
            if (ended < 0 && errno == ECHILD) {
                left = false;
                break;
            }
            if (ended == 0)
                QThread::msleep(20);
        }
        // Put back before the checks, since a failing check returns from the function and later
        // tests would inherit the setting.
        prctl(PR_SET_CHILD_SUBREAPER, 0);
        // Checked this late so that the importer is killed and collected in either case.
        QVERIFY(told && started);
        QVERIFY2(!left, "worker processes outlived their importer");
    }

    // A worker process that dies with a product taken holds up neither the importer nor the
    // others: the importer converts that product itself and gets every element.
    void deadWorkerLosesNothing()
    {
        testSupport::TempFolder folder;
        IfcFile file;
        QVERIFY(file.init(QFile::encodeName(folder.writeFile(QStringLiteral("walls.ifc"), wallsWithOpenings(150))).toStdString()));
        // Converted first and on one thread, as the result the damaged run has to match.
        const Run single = convertAll(file, 0, 1);
        Logger::clear();
        Run run;
        IfcGeom::Iterator<double> iterator(IteratorSettings(), &file, 2);
        iterator.setWorkerProcesses(true);
        // The workers exist from here on, and the first element is already current.
        bool more = iterator.initialize();
        QDir tasks(QStringLiteral("/proc/self/task"));
        pid_t worker = 0;
        // Linux lists children under the thread that forked them, so each thread of this process
        // is searched and the first number found is kept. An empty list converts to 0 and leaves
        // the search open.
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks.filePath(task + QStringLiteral("/children")));
            if (worker == 0 && children.open(QIODevice::ReadOnly))
                worker = children.readAll().split(' ').value(0).toInt();
        }
        // Without this check a kill with 0 would hit the test's own process group.
        QVERIFY(worker > 0);
        QCOMPARE(kill(worker, SIGKILL), 0);
        // Goes on from the first element, which is still to be recorded; initializing again would
        // start a new conversion.
        for (; more; more = iterator.next())
            run.elements.emplace_back(iterator.get()->id(), iterator.get()->guid(), iterator.get()->matrix(),
                                      iterator.get()->geometry().verts, iterator.get()->geometry().faces,
                                      iterator.get()->geometry().materialIds);
        QCOMPARE(run.elements.size(), single.elements.size());
        QVERIFY(run.elements == single.elements);
    }

    // Products whose body cannot be looked up log it in the file's order, however many threads
    // look for the products with a body.
    void bodyLookUpLogsInTheFileOrder()
    {
        QByteArray text = wallsWithOpenings(100);
        // The search text includes the closing line of the file, because ENDSEC alone would first
        // match the end of the header. The three numbers are spread out: 60 lies before the walls,
        // 1505 in the free part of wall 46's block, which starts at 1480, and 3500 after the last
        // number used, 3092.
        text.insert(text.indexOf("ENDSEC;\nEND-ISO"),
            QByteArray("#60=IFCWALL('b60',$,'Bad',$,$,#9,#99960,$,$);\n"
                       "#1505=IFCWALL('b1505',$,'Bad',$,$,#9,#99961,$,$);\n"
                       "#3500=IFCWALL('b3500',$,'Bad',$,$,#9,#99962,$,$);\n"));
        testSupport::TempFolder folder;
        IfcFile file;
        QVERIFY(file.init(QFile::encodeName(folder.writeFile(QStringLiteral("walls.ifc"), text)).toStdString()));

        const Run one = convertAll(file, 0, 1);
        const QString log = QString::fromStdString(one.log);
        const int first = log.indexOf(QStringLiteral("#99960 is not in the file"));
        const int second = log.indexOf(QStringLiteral("#99961 is not in the file"));
        const int third = log.indexOf(QStringLiteral("#99962 is not in the file"));
        // A text not found has index -1, so the chain also fails if the second or third message is
        // missing.
        QVERIFY2(first >= 0 && first < second && second < third, qPrintable(log.left(2000)));
        // 100 walls, 20 of them broken, and 200 openings; the three without a body make none.
        QCOMPARE(one.elements.size(), size_t(280));
        const Run many = convertAll(file, 0, 4);
        QCOMPARE(many.log, one.log);
        QVERIFY(many.elements == one.elements);
    }

    void everyElementIsPreparedOnce_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<bool>("processes");
        // With one thread there is nobody else to do the work, so the preparation runs where the
        // element is taken.
        QTest::newRow("the taking thread") << 1 << false;
        QTest::newRow("threads") << 4 << false;
        QTest::newRow("processes") << 4 << true;
    }

    // The preparation runs once for every element before it is taken, off the taking thread
    // whenever others convert or receive the products.
    void everyElementIsPreparedOnce()
    {
        QFETCH(int, threads);
        QFETCH(bool, processes);
        testSupport::TempFolder folder;
        IfcFile file;
        QVERIFY(file.init(QFile::encodeName(folder.writeFile(QStringLiteral("walls.ifc"), wallsWithOpenings(15))).toStdString()));
        // Atomic because several threads may prepare elements at once, and declared before the
        // iterator so that it outlives the threads that count in it.
        std::atomic<int> prepared {0};
        IfcGeom::Iterator<double> iterator(IteratorSettings(), &file, threads);
        iterator.setWorkerProcesses(processes);
        // Set before initialize, which would otherwise hand out the first element without a stamp.
        iterator.setPreparation([&](IfcGeom::TriangulationElement<double>& element) {
            ++prepared;
            // The element takes ownership of the stamp, so it lives as long as the element does.
            element.setPrepared(std::make_unique<Stamp>(element.id(), std::this_thread::get_id()));
        });
        int taken = 0;
        for (bool more = iterator.initialize(); more; more = iterator.next()) {
            ++taken;
            // The cast gives null both for an element without preparation and for one with another
            // kind, and the next check catches either.
            const auto* stamp = dynamic_cast<const Stamp*>(iterator.get()->prepared());
            QVERIFY(stamp);
            // Shows that the stamp was not mixed up with that of another product converted at the
            // same time.
            QCOMPARE(stamp->product, iterator.get()->id());
            // Equal threads are expected in the first row and different ones in the other two.
            QCOMPARE(stamp->thread == std::this_thread::get_id(), threads == 1);
        }
        QCOMPARE(taken, 42);
        // 12 whole walls and 30 openings. In the row with processes this also shows that the
        // preparation ran in this process, since a count made in a worker would not reach this
        // variable.
        QCOMPARE(prepared.load(), 42);
    }

    // Handles, attribute values and inverse attributes read from many threads at once are the
    // ones a single reader gets.
    void fileReadsFromManyThreads()
    {
        testSupport::TempFolder folder;
        const std::string path = QFile::encodeName(folder.writeFile(QStringLiteral("walls.ifc"), wallsWithOpenings(20))).toStdString();
        // Puts what the file knows about an entity into one string, and gives an empty one for an
        // unused number. For wall 0 the relations #114 and #122 come at the end.
        const auto describe = [](IfcFile& file, unsigned int id) {
            IfcEntity* entity = file.findEntity(id);
            if (!entity)
                return std::string();
            std::string text = std::to_string(entity->argumentCount()) + entity->toString();
            if (entity->is(Ifc4x1::Type::IfcElement)) {
                for (const IfcEntity* relation : entity->getInverse("HasOpenings"))
                    text += " " + std::to_string(relation->id());
            }
            return text;
        };
        // A separate object, so that the shared file starts unread and the threads meet on
        // entities nobody has loaded yet.
        IfcFile reference;
        QVERIFY(reference.init(path));
        // An exclusive end: the block of the last wall starts at 670, so 699 is the last number
        // asked for. The gaps between the walls are asked for as well, which also tests failed
        // lookups from many threads.
        const unsigned int last = 100 + 30 * 20;
        std::vector<std::string> expected;
        for (unsigned int id = 1; id < last; ++id)
            expected.push_back(describe(reference, id));

        IfcFile shared;
        QVERIFY(shared.init(path));
        // Sized before the threads start; each thread then appends to its own vector, so the
        // results need no lock.
        std::vector<std::vector<std::string>> seen(6);
        std::vector<std::thread> readers;
        for (size_t t = 0; t < seen.size(); ++t) {
            // The index is captured by value because the loop changes it while the threads run.
            readers.emplace_back([&, t] {
                for (unsigned int id = 1; id < last; ++id)
                    seen[t].push_back(describe(shared, id));
            });
        }
        // The results may be read only after the join.
        for (std::thread& reader : readers)
            reader.join();
        for (const std::vector<std::string>& one : seen)
            QVERIFY(one == expected);
        // Asking again must give the same handle, not a second object for the entity.
        QCOMPARE(shared.findEntity(106), shared.findEntity(106));
    }

    // The file frees no attributes while the iterator's threads may read them.
    void attributesStayWhileThreadsConvert()
    {
        testSupport::TempFolder folder;
        IfcFile file;
        const QString path = folder.writeFile(QStringLiteral("walls.ifc"), wallsWithOpenings(5));
        QVERIFY(file.init(QFile::encodeName(path).toStdString()));
        {
            IfcGeom::Iterator<double> iterator(IteratorSettings(0), &file, 4);
            QVERIFY(iterator.initialize());
            // A refusal returns false and leaves the attributes in place.
            QVERIFY(!file.releaseAttributes());
            while (iterator.next()) {
            }
            // Still refused after the last element is taken: the iterator's lifetime counts, not
            // its progress.
            QVERIFY(!file.releaseAttributes());
        }
        QVERIFY(file.releaseAttributes());
        // Released attributes have to be read again on demand, by many threads as well as by one,
        // and with the same result.
        QVERIFY(convertAll(file, 0, 4).elements == convertAll(file, 0, 1).elements);
    }

    // The current product belongs to its thread; captured lines wait for the one who hands them on.
    void logOfOtherThreads()
    {
        testSupport::TempFolder folder;
        IfcFile file;
        QVERIFY(file.init(QFile::encodeName(folder.writeFile(QStringLiteral("walls.ifc"), wallsWithOpenings(1))).toStdString()));
        // #106 is wall 0, whose id w0 appears in braces in the lines of this thread.
        Logger::setCurrentProduct(file.findEntity(106));
        std::string captured;
        std::thread worker([&] {
            // Redirects the lines of this thread into the string until the end of the lambda. The
            // string belongs to the test and may be read only after the join.
            const Logger::Capture capture(captured);
            Logger::message(Logger::Notice, "from the worker");
        });
        worker.join();
        Logger::message(Logger::Warning, "from here");
        // Cleared before the file goes out of scope, since the logger would otherwise keep a
        // pointer to an entity that no longer exists.
        Logger::setCurrentProduct(nullptr);
        QCOMPARE(Logger::log(), std::string("[Warning] {w0} from here\n"));
        // The worker's line has no product in braces, although one was set on the other thread at
        // the time.
        QCOMPARE(captured, std::string("[Notice] from the worker\n"));
        // Appending adds the captured text as it is, at the end, even though it was written before
        // the warning.
        Logger::append(captured);
        QCOMPARE(Logger::log(), std::string("[Warning] {w0} from here\n[Notice] from the worker\n"));
    }
};

VELMAR_TEST(TestIfcParallelIterator)

#include "tst_ifcparalleliterator.moc"
