/*
 * Drives the property type bookmark model and the filter bookmark model through creating, finding,
 * activating, updating and removing bookmarks, and through XML files both well-formed and damaged.
 * Domains builds a tree over two small domains; tests switch types off in that tree, let a
 * bookmark record the state, and compare what comes back from the model, the tree or a file. The
 * filter tests need no tree and flatten a model into text lines for comparison. Types are
 * registered through static calls, so the singletons are reset before each test function.
 */
#include <model/bookmarkfiles.h>
#include <model/bookmarkmodels.h>
#include <model/propertytypetree.h>
#include <model/resourceicons.h>

#include <basic/identifiers.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/typeprovider.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using model::FilterBookmarkModel;
using model::KeysPerDomain;
using model::PropertyTypeBookmarkModel;
using model::PropertyTypeKey;
using Tester = QAbstractItemModelTester;

constexpr int Geometry = model::DomainGeometry;
constexpr int Activities = model::DomainActivities;

// Fixes the data type to double, so the name "a" gives the key that the files below spell as
// "a##xs:double".
PropertyTypeKey key(const QString& name)
{
    return PropertyTypeKey(name, model::DataTypeDouble);
}

QSet<PropertyTypeKey> keys(const QStringList& names)
{
    QSet<PropertyTypeKey> result;
    for (const QString& name : names)
        result.insert(key(name));
    return result;
}

// QIcon has no equality operator, so the cache keys are compared. They match when both icons share
// the same data; two icons loaded separately from one path would differ. Two null icons would
// match as well, since both have key 0.
bool showsIcon(const QVariant& value, const QString& path)
{
    return qvariant_cast<QIcon>(value).cacheKey() == model::resourceIcon(path).cacheKey();
}

// Gives one line per bookmark in row order, as name|type|key=pattern,key=pattern. A bookmark
// without filters ends in a bare separator, as in "Done|2|".
QStringList filterLines(const FilterBookmarkModel& bookmarks)
{
    QStringList lines;
    for (int row = 0; row < bookmarks.bookmarkCount(); ++row) {
        const model::FilterBookmark* bookmark = bookmarks.bookmarkAt(row);
        QStringList filters;
        for (const model::Filter& filter : bookmark->getFilters())
            filters.append(filter.getKey().toString() + QLatin1Char('=') + filter.getPattern());
        // The three texts go into a single arg() call, which replaces the markers in one pass.
        // With chained calls a "%1" inside a bookmark name would be taken for a marker.
        lines.append(QStringLiteral("%1|%2|%3")
                         .arg(bookmark->getName(), QString::number(bookmark->getType()),
                             filters.join(QLatin1Char(','))));
    }
    return lines;
}

// The property type tree over two domains: geometry with a, b, c and activities with t, u.
struct Domains
{
    // The types are registered first, then the providers are filled, attached and announced, so
    // the tree receives type models whose providers have already announced their types.
    Domains()
    {
        for (const char* name : {"a", "b", "c"})
            model::PropertyType::registerType(name, model::DataTypeDouble, Geometry, {}, true, {});
        for (const char* name : {"t", "u"})
            model::PropertyType::registerType(
                name, model::DataTypeDouble, Activities, {}, true, {});
        geometryTypes.setTypes({key("a"), key("b"), key("c")});
        activityTypes.setTypes({key("t"), key("u")});
        geometry.getPropertyTypeModel()->addPropertyProvider(&geometryTypes, false);
        activities.getPropertyTypeModel()->addPropertyProvider(&activityTypes, false);
        geometryTypes.announce();
        activityTypes.announce();
        tree.addPropertyTypeModel(geometry.getPropertyTypeModel());
        tree.addPropertyTypeModel(activities.getPropertyTypeModel());
    }

    PropertyTypeBookmarkModel* bookmarks() { return tree.getBookmarkModel(); }

    modelTestSupport::TestProject geometry {nullptr, Geometry};
    modelTestSupport::TestProject activities {nullptr, Activities};
    modelTestSupport::TypeProvider geometryTypes;
    modelTestSupport::TypeProvider activityTypes;
    model::PropertyTypeModel_Model tree;
    // Declared last because its initializer needs the finished tree. Members are destroyed in
    // reverse order, so the tester goes before the model it watches, and the tree goes before the
    // two projects whose type models it was given.
    Tester tester {tree.getBookmarkModel(), Tester::FailureReportingMode::QtTest};
};

} // namespace

class TestBookmarkModels : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    // init() runs before each test function but not after the last one, so this clears what the
    // last test leaves behind.
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // Covers the bookmark life cycle in memory: "Both" records the tree's state, "g" is built by
    // hand, and activating them in turn must switch the tree between the two states.
    void propertyTypeBookmarks()
    {
        Domains d;
        PropertyTypeBookmarkModel* bookmarks = d.bookmarks();
        // Switched off before the bookmark is created, because createBookmark records the tree's
        // state at that moment: b for geometry and u for activities.
        d.tree.setPropertyTypeActive(key("b"), Geometry, false);
        d.tree.setPropertyTypeActive(key("u"), Activities, false);
        // An empty name is refused with a null result. An empty ID, as in the next call, is
        // accepted and replaced by a generated GUID.
        QVERIFY(!bookmarks->createBookmark(QString(), 1, QString()));
        model::PropertyTypeBookmark* both = bookmarks->createBookmark("Both", 1, QString());
        QVERIFY(both);
        QVERIFY(basic::isGuid(both->getID()));
        // createBookmark refuses a name already in use, even with another type and ID. addBookmark
        // below accepts the same clash and renames the newcomer to "Both~(2)" instead.
        QVERIFY(!bookmarks->createBookmark("Both", 2, "x"));
        QCOMPARE(both->getInactiveKeys().value(Geometry), keys({"b"}));

        auto* geometryOnly = new model::PropertyTypeBookmark("g", "Both", 2);
        geometryOnly->setInactiveKeys(Geometry, keys({"a", "c"}));
        bookmarks->addBookmark(geometryOnly);
        QCOMPARE(bookmarks->bookmarkNames(), (QStringList {"Both", "Both~(2)"}));
        QCOMPARE(bookmarks->findByName("Both"), both);
        QCOMPARE(bookmarks->findById("g"), geometryOnly);
        QVERIFY(showsIcon(bookmarks->index(1, 0).data(Qt::DecorationRole), model::icons::users));

        // A domain the bookmark does not list keeps all its types active.
        QSignalSpy changed(
            d.geometry.getPropertyTypeModel(), &model::PropertyTypeModel::setActiveChanged);
        // Geometry goes from b inactive to a and c inactive. All three types flip, yet the type
        // model signals one change. The bookmark has no entry for activities, so u becomes active
        // again.
        QVERIFY(bookmarks->activateBookmarkById("g"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(d.tree.getInactiveKeysPerDomain(),
            (KeysPerDomain {{Geometry, keys({"a", "c"})}, {Activities, {}}}));
        QVERIFY(bookmarks->activateBookmark("Both"));
        QCOMPARE(d.tree.getInactiveKeysPerDomain(),
            (KeysPerDomain {{Geometry, keys({"b"})}, {Activities, keys({"u"})}}));
        QVERIFY(!bookmarks->activateBookmark("none"));

        // The active keys are the domain's types minus the stored inactive ones: a, b, c without
        // a, c leaves b. They come from the bookmark and not from the tree, where "Both" is the
        // active state at this point.
        int status = 0;
        QCOMPARE(bookmarks->getActiveKeysById("g", status),
            (KeysPerDomain {{Geometry, keys({"b"})}, {Activities, keys({"t", "u"})}}));
        QCOMPARE(status, 1);
        QVERIFY(bookmarks->getActiveKeysById("none", status).isEmpty());
        QCOMPARE(status, -1);
        // Unlike the calls above, this one returns the stored inactive keys and not their
        // complement. The status follows the same pattern: 1 for a bookmark that was found, -1
        // with an empty result for an unknown one.
        QCOMPARE(
            bookmarks->getBookmarkKeysByName("Both~(2)", status).value(Geometry), keys({"a", "c"}));
        QCOMPARE(status, 1);
        QVERIFY(bookmarks->getBookmarkKeysByName("none", status).isEmpty());
        QCOMPARE(status, -1);

        QVERIFY(bookmarks->removeBookmarkById("g"));
        QVERIFY(!bookmarks->removeBookmarkById("g"));
        bookmarks->clear();
        QCOMPARE(bookmarks->rowCount(), 0);
    }

    // Writes three bookmarks, reads them back, then feeds the reader unusual and truncated input.
    // The return codes seen here are 1 for success, -1 for a file that cannot be opened and -2 for
    // XML that breaks off.
    void propertyTypeBookmarkFile()
    {
        Domains d;
        PropertyTypeBookmarkModel* bookmarks = d.bookmarks();
        d.tree.setPropertyTypeActive(key("a"), Geometry, false);
        bookmarks->createBookmark("Mine", 1, "m");
        // The name holds characters that XML reserves, so it survives the round trip only if the
        // writer escapes them.
        bookmarks->createBookmark("Shared & <all>", 2, "s");
        bookmarks->addBookmark(new model::PropertyTypeBookmark("e", "Empty", 2));

        testSupport::TempFolder folder;
        const QString all = folder.filePath("all.xml");
        // The last argument selects the bookmark type: 0 writes all three bookmarks, while 2 below
        // leaves out "Mine", which has type 1.
        QCOMPARE(model::writePropertyTypeBookmarkFile(*bookmarks, all, 0).code, 1);
        const QString global = folder.filePath("global.xml");
        QCOMPARE(model::writePropertyTypeBookmarkFile(*bookmarks, global, 2).code, 1);
        QCOMPARE(
            model::writePropertyTypeBookmarkFile(*bookmarks, folder.filePath("no/x.xml"), 0).code,
            -1);

        QFile file(all);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        // Its complement lists every type of every domain.
        QVERIFY(written.contains("<bkm ID=\"e\" name=\"Empty\" type=\"2\">\n"
                                 "      <ptlist domain=\"geometry\" state=\"active\">\n"
                                 "        <pt>a##xs:double</pt>\n"
                                 "        <pt>b##xs:double</pt>\n"
                                 "        <pt>c##xs:double</pt>\n"
                                 "      </ptlist>\n"
                                 "      <ptlist domain=\"activities\" state=\"active\">\n"));
        QVERIFY(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<proptypeBkm"));

        bookmarks->clear();
        // Reading appends to the model and does not replace its content. The second file therefore
        // meets two names already present and brings them in as "Shared & <all>~(2)" and
        // "Empty~(2)".
        QCOMPARE(model::readPropertyTypeBookmarkFile(*bookmarks, global), 1);
        QCOMPARE(bookmarks->bookmarkNames(), (QStringList {"Shared & <all>", "Empty"}));
        QCOMPARE(model::readPropertyTypeBookmarkFile(*bookmarks, all), 1);
        QCOMPARE(bookmarks->bookmarkNames(),
            (QStringList {"Shared & <all>", "Empty", "Mine", "Shared & <all>~(2)", "Empty~(2)"}));
        const model::PropertyTypeBookmark* mine = bookmarks->findById("m");
        QCOMPARE(mine->getType(), 1);
        QCOMPARE(
            mine->getInactiveKeys(), (KeysPerDomain {{Geometry, keys({"a"})}, {Activities, {}}}));
        // The file lists the types of this bookmark as active, and the reader turns full lists
        // back into no inactive keys.
        QVERIFY(bookmarks->findById("e")->getInactiveKeys().isEmpty());

        // Shows how lenient the reader is. The wrapping element names do not matter, a missing ID
        // becomes a GUID and a missing type becomes 2. The domain list is split at the semicolon
        // and the unknown domain is dropped. A key without a data type gets the undefined one, and
        // the second list, for "all", adds nothing to the result.
        const QString odd = folder.writeFile("odd.xml",
            "<x><y><bkm name='Odd'><ptlist domain='geometry;nowhere' state='inactive'>"
            "<pt>b##xs:double</pt><pt>plain</pt></ptlist>"
            "<ptlist domain='all' state='active'><pt>c##xs:double</pt></ptlist></bkm></y></x>");
        QCOMPARE(model::readPropertyTypeBookmarkFile(*bookmarks, odd), 1);
        const model::PropertyTypeBookmark* read = bookmarks->findByName("Odd");
        QVERIFY(basic::isGuid(read->getID()));
        QCOMPARE(read->getType(), 2);
        QCOMPARE(read->getInactiveKeys(),
            (KeysPerDomain {
                {Geometry, {key("b"), PropertyTypeKey("plain", model::DataTypeUndefined)}}}));

        // Remembered so that the last check can show that none of the three failing reads changed
        // the model.
        const int rows = bookmarks->rowCount();
        const QString cut = folder.writeFile("cut.xml", "<proptypeBkm><bkmList><bkm name='Cut'>");
        QCOMPARE(model::readPropertyTypeBookmarkFile(*bookmarks, cut), -2);
        // Cut inside its second bookmark: the first, read whole, does not come in either.
        const QString cutSecond = folder.writeFile("cut2.xml",
            "<proptypeBkm><bkmList><bkm name='Whole'/><bkm name='Half'><ptlist domain='all' ");
        QCOMPARE(model::readPropertyTypeBookmarkFile(*bookmarks, cutSecond), -2);
        QVERIFY(!bookmarks->findByName("Whole"));
        QCOMPARE(model::readPropertyTypeBookmarkFile(*bookmarks, folder.filePath("none.xml")), -1);
        QCOMPARE(bookmarks->rowCount(), rows);
    }

    // A file of many bookmarks of one name, some holding "%" placeholders of arg().
    void manyBookmarksOfOneName()
    {
        testSupport::TempFolder folder;
        QByteArray xml = "<proptypeBkm><bkmList>";
        for (int i = 0; i < 1500; ++i)
            xml += "<bkm name='Same'/><bkm name='Lot %1 %2'/>";
        xml += "</bkmList></proptypeBkm>";
        PropertyTypeBookmarkModel bookmarks(nullptr);
        QCOMPARE(
            model::readPropertyTypeBookmarkFile(bookmarks, folder.writeFile("many.xml", xml)), 1);

        QStringList expected;
        for (int i = 1; i <= 1500; ++i) {
            // The first bookmark keeps the bare name and counting starts at 2, so the names run
            // "Same", "Same~(2)" and on to "Same~(1500)".
            const QString counter = i == 1 ? QString() : QStringLiteral("~(%1)").arg(i);
            expected << QStringLiteral("Same") + counter << QStringLiteral("Lot %1 %2") + counter;
        }
        QCOMPARE(bookmarks.bookmarkNames(), expected);

        // A name freed by a removal is the first free one again.
        QVERIFY(bookmarks.removeBookmarkById(bookmarks.findByName("Same~(7)")->getID()));
        // The gap at 7 is filled before the numbering goes on. After that 1 to 1500 are taken
        // again, so the next unique name is "Same~(1501)".
        auto* again = new model::PropertyTypeBookmark("x", "Same", 2);
        bookmarks.addBookmark(again);
        QCOMPARE(again->getName(), QStringLiteral("Same~(7)"));
        QCOMPARE(bookmarks.makeUniqueBookmarkName("Same"), QStringLiteral("Same~(1501)"));
    }

    // Filter bookmarks follow other rules than property type bookmarks: equal names may stand side
    // by side, and rows are addressed by index, with the ID telling equal names apart.
    void filterBookmarks()
    {
        FilterBookmarkModel bookmarks;
        // Attached while the model is still empty, so it sees the signals of each change that
        // follows.
        Tester tester(&bookmarks, Tester::FailureReportingMode::QtTest);
        const model::Filter height("> 2", key("Height"));
        bookmarks.addFilterBookmark("Tall", 1, {height});
        bookmarks.addFilterBookmark("Tall", 2, {});
        QCOMPARE(bookmarks.bookmarkNames(), (QStringList {"Tall", "Tall"}));
        QVERIFY(bookmarks.bookmarkAt(0)->getID() != bookmarks.bookmarkAt(1)->getID());
        QCOMPARE(bookmarks.itemText(0), QString("Tall"));
        // The flags mark the row as editable, but setData refuses the text. The name is changed
        // through updateFilterBookmark.
        QVERIFY(bookmarks.flags(bookmarks.index(0, 0)) & Qt::ItemIsEditable);
        QVERIFY(!bookmarks.setData(bookmarks.index(0, 0), "Other"));

        // Replaces name, type and filters of row 1 together. Type 5 has no icon, so the decoration
        // is an empty value.
        bookmarks.updateFilterBookmark(1, "Named", 5, {height, height});
        QCOMPARE(bookmarks.index(1, 0).data().toString(), QString("Named"));
        QCOMPARE(bookmarks.index(1, 0).data(Qt::DecorationRole), QVariant());
        // Row 7 does not exist; the call changes nothing, and the row count is still 2 below.
        bookmarks.updateFilterBookmark(7, "None", 1, {});

        QSignalSpy resets(&bookmarks, &QAbstractItemModel::modelReset);
        // Row 5 does not exist either. No row goes, but the model still emits one reset, so a
        // reset is no proof that something was removed.
        bookmarks.removeFilterBookmark(5);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(bookmarks.rowCount(), 2);
        QVERIFY(!bookmarks.bookmarkAt(2));

        model::FilterBookmark copy(*bookmarks.bookmarkAt(0));
        QCOMPARE(copy.getFilters().size(), 1);
        QCOMPARE(model::FilterBookmark("id").getType(), 0);
        bookmarks.clearFilterBookmarks();
        QCOMPARE(bookmarks.rowCount(), 0);
    }

    void filterBookmarkFile()
    {
        FilterBookmarkModel bookmarks;
        Tester tester(&bookmarks, Tester::FailureReportingMode::QtTest);
        // Quotes, an ampersand and angle brackets in a pattern must survive being stored in an XML
        // attribute.
        bookmarks.addFilterBookmark("Mine", 1,
            {model::Filter("\"a & b\" <x>", key("Height")),
                model::Filter("W*", PropertyTypeKey("Name", model::DataTypeString))});
        bookmarks.addFilterBookmark("Shared", 2, {});

        testSupport::TempFolder folder;
        int status = 0;
        bookmarks.writeFile(status, folder.filePath("user.xml"), 1);
        QCOMPARE(status, 1);
        bookmarks.writeFile(status, folder.filePath("all.xml"), 0);
        QCOMPARE(status, 1);
        bookmarks.writeFile(status, folder.filePath("no/all.xml"), 0);
        QCOMPARE(status, -1);

        FilterBookmarkModel read;
        Tester readTester(&read, Tester::FailureReportingMode::QtTest);
        read.readFile(folder.filePath("user.xml"), status);
        QCOMPARE(status, 1);
        QCOMPARE(filterLines(read),
            QStringList {"Mine|1|Height##xs:double=\"a & b\" <x>,Name##xs:string=W*"});
        // Appended to the one bookmark from user.xml, which held type 1 alone: 1 + 2 gives 3 rows.
        // "Mine" is now there twice, and each read gives it a new ID.
        read.readFile(folder.filePath("all.xml"), status);
        QCOMPARE(filterLines(read).size(), 3);
        QVERIFY(read.bookmarkAt(0)->getID() != bookmarks.bookmarkAt(0)->getID());
        QVERIFY(read.bookmarkAt(0)->getID() != read.bookmarkAt(1)->getID());

        // A damaged file gives the bookmarks completed before the damage, and stays as it is
        // when the bookmarks are written again.
        const QByteArray cutText
            = "<filterlist><filterBM name='Done' bkmType='2'/><filterBM name='Cut'><filter ";
        const QString cut = folder.writeFile("cut.xml", cutText);
        // In contrast to the property type reader, this one keeps "Done", which was complete
        // before the text broke off, and reports -1.
        read.readFile(cut, status);
        QCOMPARE(status, -1);
        QCOMPARE(filterLines(read).last(), QString("Done|2|"));
        // Status 1 does not mean that the file was rewritten: after the damaged read its bytes
        // stay the same.
        read.writeFile(status, cut, 0);
        QCOMPARE(status, 1);
        QCOMPARE(testSupport::readFile(cut), cutText);
        // Both bookmarks are closed before the mismatched end tag, so both are kept and the status
        // is -2. A missing type and the unreadable "q" both give type 0.
        const QString broken = folder.writeFile("broken.xml",
            "<filterlist><filterBM name='Done'/><filterBM name='x' bkmType='q'></filterBM>"
            "</wrong>");
        read.readFile(broken, status);
        QCOMPARE(status, -2);
        read.readFile(folder.filePath("none.xml"), status);
        QCOMPARE(status, -1);
        // Skips the three rows from the earlier reads. One row comes from the cut file, two from
        // the broken one and none from the missing one.
        QCOMPARE(filterLines(read).mid(3),
            (QStringList {"Done|2|", "Done|0|", "x|0|"}));

        // Values that cannot be understood do not fail the read: the type falls back to 0 and the
        // data type to the unknown one, while name and pattern are kept.
        const QString loose = folder.writeFile("loose.xml",
            "<filterlist><filterBM name='Kind' bkmType='q'>"
            "<filter pName='H' pDatatype='xs:nothing' pattern='1'/></filterBM></filterlist>");
        read.readFile(loose, status);
        QCOMPARE(status, 1);
        QCOMPARE(filterLines(read).last(), QString("Kind|0|H##datatype_unknown=1"));
    }
};

VELMAR_TEST(TestBookmarkModels)
#include "tst_bookmarkmodels.moc"
