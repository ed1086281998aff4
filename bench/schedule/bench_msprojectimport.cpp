// The MS Project XML import of a large plan: 20,000 tasks in a three-level outline with 40,000
// predecessor links of every type and lag format, two calendars with holidays, and a few task
// fields and extended attributes per task, as a scheduling program writes them. The argument
// is the number of tasks; the times of 5,000 and 20,000 tasks show whether the import stays
// linear in the tasks. Goal: 20,000 tasks under 1 second.

#include <datamodelMpx/datampx.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/taskmodel.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QCoreApplication& application()
{
    // The reader's traces of the lags without a fixed length would fill the output.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    static int argc = 1;
    static char name[] = "msprojectImportBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// The plan as the exchange format writes it: phases of 100 tasks, sections of 10 below them.
QByteArray generatedPlan(int tasks)
{
    QByteArray xml;
    xml.reserve(tasks * 900);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Project xmlns=\"http://schemas.microsoft.com/project\">\n"
           "<Name>Bench</Name><CalendarUID>2</CalendarUID><MinutesPerDay>480</MinutesPerDay>"
           "<ExtendedAttributes><ExtendedAttribute><FieldID>188743731</FieldID>"
           "<FieldName>Text1</FieldName><Alias>Trade</Alias></ExtendedAttribute>"
           "</ExtendedAttributes><Calendars>";
    for (int uid = 1; uid <= 2; ++uid) {
        xml += "<Calendar><UID>" + number(uid) + "</UID><Name>C" + number(uid)
            + "</Name><IsBaseCalendar>" + (uid == 1 ? "1" : "0") + "</IsBaseCalendar>"
            + (uid == 2 ? "<BaseCalendarUID>1</BaseCalendarUID>" : "") + "<WeekDays>";
        for (int day = 2; day <= 6; ++day)
            xml += "<WeekDay><DayType>" + number(day)
                + "</DayType><DayWorking>1</DayWorking><WorkingTimes><WorkingTime><FromTime>"
                  "08:00:00</FromTime><ToTime>12:00:00</ToTime></WorkingTime><WorkingTime>"
                  "<FromTime>13:00:00</FromTime><ToTime>17:00:00</ToTime></WorkingTime>"
                  "</WorkingTimes></WeekDay>";
        for (int year = 2024; year < 2034; ++year)
            xml += "<WeekDay><DayType>0</DayType><DayWorking>0</DayWorking><TimePeriod><FromDate>"
                + number(year) + "-12-24T00:00:00</FromDate><ToDate>" + number(year)
                + "-12-26T23:59:00</ToDate></TimePeriod></WeekDay>";
        xml += "</WeekDays></Calendar>";
    }
    xml += "</Calendars><Tasks>";
    const QDateTime start(QDate(2024, 1, 8), QTime(8, 0));
    for (int uid = 1; uid <= tasks; ++uid) {
        const int index = uid - 1;
        QByteArray outline = number(index / 100 + 1);
        if (index % 100 != 0) {
            outline += '.' + number((index % 100 - 1) / 10 + 1);
            if ((index % 100 - 1) % 10 != 0)
                outline += '.' + number((index % 100 - 1) % 10);
        }
        const QDateTime taskStart = start.addSecs(qint64(index) * 3600);
        xml += "<Task><UID>" + number(uid) + "</UID><ID>" + number(uid) + "</ID><Name>Task "
            + number(uid) + "</Name><OutlineNumber>" + outline + "</OutlineNumber><Start>"
            + taskStart.toString(Qt::ISODate).toLatin1() + "</Start><Finish>"
            + taskStart.addSecs(7200).toString(Qt::ISODate).toLatin1()
            + "</Finish><Duration>PT2H0M0S</Duration><Work>PT4H0M0S</Work><Cost>" + number(uid % 97)
            + "</Cost><PercentComplete>" + number(uid % 100)
            + "</PercentComplete><Milestone>0</Milestone><Notes>n</Notes>";
        static const int formats[] = {3, 5, 7, 9, 11, 19, 8};
        for (int back : {1, 7}) {
            if (uid - back < 1)
                continue;
            xml += "<PredecessorLink><PredecessorUID>" + number(uid - back)
                + "</PredecessorUID><Type>" + number((uid + back) % 4) + "</Type><LinkLag>"
                + number(600 * (uid % 5)) + "</LinkLag><LagFormat>" + number(formats[uid % 7])
                + "</LagFormat></PredecessorLink>";
        }
        xml += "<ExtendedAttribute><FieldID>188743731</FieldID><Value>Trade " + number(uid % 9)
            + "</Value></ExtendedAttribute></Task>\n";
    }
    xml += "</Tasks></Project>\n";
    return xml;
}

void BM_MsProjectXmlImport(benchmark::State& state)
{
    application();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.xml"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(generatedPlan(int(state.range(0)))) < 0) {
            state.SkipWithError("cannot write the plan");
            return;
        }
    }
    int links = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto activities = std::make_unique<domainActivities::ActivityProject>(nullptr);
        auto reader = std::make_unique<datamodelMpx::DataMpx>(activities.get());
        state.ResumeTiming();
        const int result = reader->importFile(path, nullptr);
        // Taking the project down again is not part of the import.
        state.PauseTiming();
        links = activities->getTaskRelation().linkCount();
        if (result != 1)
            state.SkipWithError("import failed");
        delete reader->model;
        reader.reset();
        activities.reset();
        state.ResumeTiming();
    }
    state.counters["tasks"] = double(state.range(0));
    state.counters["links"] = links;
}
BENCHMARK(BM_MsProjectXmlImport)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
