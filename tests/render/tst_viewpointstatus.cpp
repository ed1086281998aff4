/*
 * Checks how a status entry fills itself on construction, how it goes to and from a QVariantMap,
 * and how it is written as a BCF comment map for format versions 10, 20 and 21. Most tests start
 * from the fixed entry of sampleEntry(), change a field or two and compare the result with literal
 * values. Expected BCF keys are built by key() with the same separator that is passed to
 * toBcfCommentMap(), so the numbering of the keys is tested along with their values.
 */
#include <xqtglData/viewpointstatus.h>

#include <basic/platform.h>

#include <testSupport/testregistry.h>

#include <QtTest>

using xqtgl::ViewpointStatus;

namespace {

const QString separator = QStringLiteral("###");

// Zero padding to five digits makes the string order of a QVariantMap follow the counter: key(6,
// "Guid") gives "00006###Guid", which sorts before "00010###...".
QString key(int counter, const QString& name)
{
    return QStringLiteral("%1").arg(counter, 5, 10, QLatin1Char('0')) + separator + name;
}

ViewpointStatus sampleEntry()
{
    ViewpointStatus status;
    status.verbalStatus = QStringLiteral("Open");
    status.bcfStatus = 2;
    // Whole seconds only, since the text form compared below, "2024-03-05T14:30:15", carries no
    // milliseconds.
    status.assigned = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
    status.assignedBy = QStringLiteral("anna");
    status.comment = QStringLiteral("own comment");
    status.id = QStringLiteral("11111111-2222-3333-4444-555555555555");
    status.assignedTo = QStringLiteral("ben");
    return status;
}

} // namespace

class TestViewpointStatus : public QObject
{
    Q_OBJECT

private slots:
    void newEntryIsStampedAndSurvivesItsMapForm()
    {
        // One second of slack keeps the lower bound valid even if the stamp is cut to whole
        // seconds.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const ViewpointStatus status;
        // A UUID without braces has 32 hex digits and 4 hyphens, hence 36 characters.
        QCOMPARE(status.id.size(), 36);
        QVERIFY(!status.id.contains(QLatin1Char('{')));
        QCOMPARE(status.assignedBy, basic::currentUserName());
        QCOMPARE(status.bcfStatus, 0);
        QVERIFY(status.assigned >= before && status.assigned <= QDateTime::currentDateTime());

        const QVariantMap map = status.toVariantMap();
        // QVariantMap returns its keys sorted, so this list must stay alphabetical.
        QCOMPARE(map.keys(),
            QStringList({"Assigned", "AssignedBy", "AssignedTo", "BcfStatus", "Comment", "ID",
                "VerbalStatus"}));
        ViewpointStatus other;
        QVERIFY(other.fromVariantMap(map));
        QCOMPARE(other.id, status.id);
        QCOMPARE(other.assignedBy, status.assignedBy);
        QCOMPARE(other.bcfStatus, 0);
        // Compared in seconds because the current time has milliseconds that the map form drops.
        QCOMPARE(other.assigned.toSecsSinceEpoch(), status.assigned.toSecsSinceEpoch());

        const ViewpointStatus sample = sampleEntry();
        QVERIFY(other.fromVariantMap(sample.toVariantMap()));
        QCOMPARE(other.toVariantMap(), sample.toVariantMap());
        QCOMPARE(other.toVariantMap().value("Assigned").toString(),
            QStringLiteral("2024-03-05T14:30:15"));
        // The argument names keys to leave out: 7 entries less 2 leaves 5.
        QCOMPARE(sample.toVariantMap({"Comment", "ID"}).size(), 5);
    }

    void readingAppliesOnlyPresentKeys()
    {
        ViewpointStatus status = sampleEntry();
        const QVariantMap before = status.toVariantMap();
        QVERIFY(!status.fromVariantMap(QVariantMap()));
        // Keys are case-sensitive, and a map without a known key yields false and changes nothing.
        QVERIFY(!status.fromVariantMap({{"comment", "wrong case"}}));
        QCOMPARE(status.toVariantMap(), before);

        QVERIFY(status.fromVariantMap({{"Comment", "new"}}));
        QVariantMap expected = before;
        expected.insert("Comment", "new");
        QCOMPARE(status.toVariantMap(), expected);

        // Values of other types convert; a date that is no date stays invalid.
        QVERIFY(
            status.fromVariantMap({{"BcfStatus", "3"}, {"Assigned", 17}, {"ID", QVariantList()}}));
        QCOMPARE(status.bcfStatus, 3);
        QVERIFY(!status.assigned.isValid());
        QVERIFY(status.id.isEmpty());
    }

    void bcfCommentMap_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("bcfStatus");
        QTest::addColumn<QVariantMap>("expected");

        // The counter runs on through nested maps, and an inner entry is numbered before the one
        // that holds it: Guid takes 6, then Topic takes 7.
        const QVariantMap topic {{key(6, "Guid"), "topic-guid"}};
        QTest::newRow("BCF 1.0 takes the given comment text")
            << 10 << 2
            << QVariantMap {{key(0, "VerbalStatus"), "Open"}, {key(1, "Status"), "Warning"},
                   {key(2, "Guid"), "11111111-2222-3333-4444-555555555555"},
                   {key(3, "Date"), "2024-03-05T14:30:15"}, {key(4, "Author"), "anna"},
                   {key(5, "Comment"), "annotation"}, {key(7, "Topic"), topic}};
        QTest::newRow("BCF 2.0 keeps the entry's comment, unknown code")
            << 20 << 5
            << QVariantMap {{key(0, "VerbalStatus"), "Open"}, {key(1, "Status"), "Unknown"},
                   {key(2, "Guid"), "11111111-2222-3333-4444-555555555555"},
                   {key(3, "Date"), "2024-03-05T14:30:15"}, {key(4, "Author"), "anna"},
                   {key(5, "Comment"), "own comment"}, {key(7, "Topic"), topic}};
        // Without the two status entries the numbering starts at Guid with 0; the nested Guid
        // takes 4 and Viewpoint 5.
        QTest::newRow("BCF 2.1 refers to the viewpoint, without status")
            << 21 << 1
            << QVariantMap {{key(0, "Guid"), "11111111-2222-3333-4444-555555555555"},
                   {key(1, "Date"), "2024-03-05T14:30:15"}, {key(2, "Author"), "anna"},
                   {key(3, "Comment"), "own comment"},
                   {key(5, "Viewpoint"), QVariantMap {{key(4, "Guid"), "viewpoint-guid"}}}};
    }

    // Runs once per row of bcfCommentMap_data(). The annotation text is passed for each version,
    // but only the 1.0 row expects it in the output.
    void bcfCommentMap()
    {
        QFETCH(int, version);
        QFETCH(int, bcfStatus);
        QFETCH(QVariantMap, expected);
        ViewpointStatus status = sampleEntry();
        status.bcfStatus = bcfStatus;
        QCOMPARE(status.toBcfCommentMap(
                     "topic-guid", "viewpoint-guid", "annotation", version, separator),
            expected);
    }

    void bcfCommentMapWithoutVerbalStatusOrCommentText()
    {
        ViewpointStatus status = sampleEntry();
        // An empty verbal status uses up no number, so each later key moves down by one: Status
        // from 1 to 0, Comment from 5 to 4.
        status.verbalStatus.clear();
        // With a null annotation, even version 10 falls back to the entry's own comment.
        const QVariantMap map = status.toBcfCommentMap("t", "v", QString(), 10, "__");
        QVERIFY(!map.contains("00000__VerbalStatus"));
        QCOMPARE(map.value("00000__Status").toString(), QStringLiteral("Warning"));
        QCOMPARE(map.value("00004__Comment").toString(), QStringLiteral("own comment"));
    }
};

VELMAR_TEST(TestViewpointStatus)
#include "tst_viewpointstatus.moc"
