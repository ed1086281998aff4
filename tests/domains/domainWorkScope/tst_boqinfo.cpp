/*
 * Checks how a BoQInfo turns one part of an ordinal number into padded text. A structure is a list
 * of levels, each with a kind, a width and an alignment, and a fill character. The test takes
 * either the default structure or one put together by the helpers, and compares the formatted text
 * with the expected one in a table of rows.
 */
#include <domainWorkScope/boqinfo.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainWorkScope::BoQInfo;

namespace {

// Makes one level; parts are filled from the left unless alignLeft is set.
BoQInfo::Level level(int kind, int width, bool alignLeft = false)
{
    BoQInfo::Level made;
    made.kind = kind;
    made.width = width;
    made.alignLeft = alignLeft;
    return made;
}

// A lot of width 1, a left-aligned section of width 3, an item level of width 3 and, unless
// told otherwise, an index level of width 2; filled with "_".
BoQInfo lotStructure(bool withIndex)
{
    BoQInfo info;
    // A new BoQInfo already has the default levels, so they have to go before the lot structure is
    // appended. Otherwise the new levels would follow the default ones and the depths in the rows
    // would meet the wrong widths.
    info.clear();
    info.setFillChar(QLatin1Char('_'));
    info.appendLevel(level(BoQInfo::Level::Lot, 1));
    info.appendLevel(level(BoQInfo::Level::Section, 3, true));
    info.appendLevel(level(BoQInfo::Level::Item, 3));
    if (withIndex)
        info.appendLevel(level(BoQInfo::Level::Index, 2));
    return info;
}

} // namespace

class TestBoQInfo : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    // Runs once after the last row, while init runs before each of them.
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // In the rows, kind 1 is a category, 2 an item and 3 a markup item. The depth counts from 1
    // and matters for categories; the item rows pass 0.
    void formatOrdinalNumber_data()
    {
        QTest::addColumn<bool>("lots");
        QTest::addColumn<bool>("withIndex");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("expected");
        // The default structure: sections of width 2 and 2, an item of 4, an index of 1.
        QTest::newRow("empty category part") << false << true << 1 << 1 << ""
                                             << ""
                                             << "";
        // An empty part gives empty text even when there is an index, so no lone ".A" appears.
        QTest::newRow("empty item part") << false << true << 2 << 0 << ""
                                         << "A"
                                         << "";
        QTest::newRow("main section") << false << true << 1 << 1 << "1"
                                      << ""
                                      << "01";
        QTest::newRow("sub section") << false << true << 1 << 2 << "2"
                                     << ""
                                     << "02";
        // Depth 3 lies just past the two sections and falls on the item level, whose width of 4
        // turns "7" into "0007". Depth 4 in the next row finds no level, and "7" stays unpadded.
        QTest::newRow("level after the sections") << false << true << 1 << 3 << "7"
                                                  << ""
                                                  << "0007";
        QTest::newRow("deeper category") << false << true << 1 << 4 << "7"
                                         << ""
                                         << "7";
        // The part is padded to 4 and the index follows after a dot: "10" and "A" give "0010.A".
        // Without an index the dot is left out too.
        QTest::newRow("item with index") << false << true << 2 << 0 << "10"
                                         << "A"
                                         << "0010.A";
        QTest::newRow("item without index") << false << true << 2 << 0 << "10"
                                            << ""
                                            << "0010";
        QTest::newRow("markup item") << false << true << 3 << 0 << "5"
                                     << ""
                                     << "0005";
        // A kind outside the known ones gets no padding.
        QTest::newRow("other kind") << false << true << 4 << 0 << "5"
                                    << ""
                                    << "5";
        // A lot, a left-aligned section, an item of 3 and an index of 2, filled with "_".
        QTest::newRow("lot") << true << true << 1 << 1 << "2"
                             << ""
                             << "2";
        // A left-aligned part is not filled up, so "A" stays one character long although the level
        // is 3 wide.
        QTest::newRow("left-aligned section") << true << true << 1 << 2 << "A"
                                              << ""
                                              << "A";
        QTest::newRow("item level after lot and section") << true << true << 1 << 3 << "4"
                                                          << ""
                                                          << "__4";
        // Both parts are padded to their own level: "4" to three characters and "3" to two, which
        // gives "__4._3".
        QTest::newRow("index padded") << true << true << 2 << 0 << "4"
                                      << "3"
                                      << "__4._3";
        // Without an index level the given index "3" is dropped together with its dot.
        QTest::newRow("no index level") << true << false << 2 << 0 << "4"
                                        << "3"
                                        << "__4";
    }

    void formatOrdinalNumber()
    {
        QFETCH(bool, lots);
        QFETCH(bool, withIndex);
        QFETCH(int, kind);
        QFETCH(int, depth);
        QFETCH(QString, part);
        QFETCH(QString, index);
        QFETCH(QString, expected);
        // withIndex has an effect just for the lot structure; the default structure always comes
        // with its index level.
        const BoQInfo info = lots ? lotStructure(withIndex) : BoQInfo();
        QCOMPARE(info.formatOrdinalNumber(kind, depth, part, index), expected);
    }
};

VELMAR_TEST(TestBoQInfo)
#include "tst_boqinfo.moc"
