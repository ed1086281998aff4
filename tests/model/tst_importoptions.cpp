/*
 * Checks that model::ImportOptionsBase starts out empty and that copying and assigning carry its
 * fields over without tying the two objects together. filled builds the source object and
 * compareAll compares two objects field by field. A field added to the options needs a line in
 * both, or a copy that drops it goes unnoticed.
 */
#include <model/importoptionsbase.h>

#include <testSupport/testregistry.h>

#include <QtTest>

namespace {

// Each field set here differs from what the defaults test expects. A field left at its default
// would compare equal even if the copy had skipped it.
model::ImportOptionsBase filled()
{
    model::ImportOptionsBase options;
    options.applyToAll = 1;
    options.importedBy = QStringLiteral("ann");
    options.nameSpace = QStringLiteral("site_a");
    options.namespaceFromFileName = true;
    options.namespaceForContainersOnly = true;
    options.modelId = QStringLiteral("m-1");
    options.modelName = QStringLiteral("Survey");
    model::FilterBookmark walls(QStringLiteral("b-1"), QStringLiteral("Walls"), 1);
    model::Filter filter;
    filter.setPattern(QStringLiteral("Wall*"));
    walls.addFilter(filter);
    options.filterBookmarks.append(walls);
    return options;
}

// A failing QCOMPARE returns from this function but not from its caller. The sizes are compared
// before the loop because the loop indexes b by the size of a. Bookmarks are compared by name and
// number of filters, not by pattern.
void compareAll(const model::ImportOptionsBase& a, const model::ImportOptionsBase& b)
{
    QCOMPARE(a.applyToAll, b.applyToAll);
    QCOMPARE(a.importedBy, b.importedBy);
    QCOMPARE(a.nameSpace, b.nameSpace);
    QCOMPARE(a.namespaceFromFileName, b.namespaceFromFileName);
    QCOMPARE(a.namespaceForContainersOnly, b.namespaceForContainersOnly);
    QCOMPARE(a.modelId, b.modelId);
    QCOMPARE(a.modelName, b.modelName);
    QCOMPARE(a.filterBookmarks.size(), b.filterBookmarks.size());
    for (int i = 0; i < a.filterBookmarks.size(); ++i) {
        QCOMPARE(a.filterBookmarks.at(i).getName(), b.filterBookmarks.at(i).getName());
        QCOMPARE(a.filterBookmarks.at(i).getFilters().size(),
            b.filterBookmarks.at(i).getFilters().size());
    }
}

} // namespace

class TestImportOptions : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        const model::ImportOptionsBase options;
        QCOMPARE(options.applyToAll, 0);
        QVERIFY(options.importedBy.isEmpty());
        QVERIFY(options.nameSpace.isEmpty());
        QVERIFY(!options.namespaceFromFileName);
        QVERIFY(!options.namespaceForContainersOnly);
        QVERIFY(options.modelId.isEmpty());
        QVERIFY(options.modelName.isEmpty());
        QVERIFY(options.filterBookmarks.isEmpty());
    }

    void copiesAreIndependent()
    {
        const model::ImportOptionsBase source = filled();
        model::ImportOptionsBase copy(source);
        compareAll(copy, source);
        copy.nameSpace = QStringLiteral("other");
        copy.applyToAll = 0;
        QCOMPARE(source.nameSpace, QStringLiteral("site_a"));
        QCOMPARE(source.applyToAll, 1);
        // The copy is changed at two depths, inside its first bookmark and in the list itself. The
        // source must still have one bookmark with one filter.
        copy.filterBookmarks[0].addFilter(model::Filter());
        copy.filterBookmarks.append(model::FilterBookmark(QStringLiteral("b-2")));
        QCOMPARE(source.filterBookmarks.size(), 1);
        QCOMPARE(source.filterBookmarks.at(0).getFilters().size(), 1);

        model::ImportOptionsBase assigned;
        assigned = source;
        compareAll(assigned, source);
        // Self-assignment: an operator that emptied its target before reading the source would
        // lose the data here.
        model::ImportOptionsBase& self = assigned;
        assigned = self;
        compareAll(assigned, source);
    }
};

VELMAR_TEST(TestImportOptions)
#include "tst_importoptions.moc"
