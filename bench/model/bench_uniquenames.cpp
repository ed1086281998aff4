/*
 * Times filling three kinds of containers with many entries: property-type indices with distinct
 * keys, then property records and bookmarks that share one name. Every iteration fills a fresh
 * container, so building and destroying it is part of the time. Each benchmark runs at two sizes a
 * factor of ten apart: work that grows linearly takes about ten times as long, quadratic work
 * about a hundred times.
 */
#include <model/bookmarkmodels.h>
#include <model/propertymodel.h>
#include <model/repository.h>

#include <benchmark/benchmark.h>

namespace {

// New property-type indices of a repository: every key is new.
void BM_RepositoryNewTypeIndices(benchmark::State& state)
{
    const int count = int(state.range(0));
    QStringList keys;
    // Built before the timed loop, so that formatting the strings does not count.
    for (int i = 0; i < count; ++i)
        keys << QStringLiteral("Key%1##xs:string").arg(i);
    for (auto _ : state) {
        model::Repository repository;
        for (const QString& key : keys)
            benchmark::DoNotOptimize(repository.getPropertyTypeIndex(key));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RepositoryNewTypeIndices)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Records of one name, as a crafted records section holds them.
void BM_PropertyRecordsOfOneName(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        model::PropertyModel records(nullptr);
        for (int i = 0; i < count; ++i)
            records.addNewProperty(QStringLiteral("Same"), model::DataTypeString);
        benchmark::DoNotOptimize(records.itemCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PropertyRecordsOfOneName)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Bookmarks of one name, as a crafted bookmark file holds them.
void BM_BookmarksOfOneName(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        model::PropertyTypeBookmarkModel bookmarks(nullptr);
        // The first argument differs from bookmark to bookmark, 0 to count - 1; only the name
        // repeats.
        for (int i = 0; i < count; ++i)
            bookmarks.addBookmark(new model::PropertyTypeBookmark(
                QString::number(i), QStringLiteral("Same"), model::ITypedBookmark::KindGlobal));
        benchmark::DoNotOptimize(bookmarks.bookmarkCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BookmarksOfOneName)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
