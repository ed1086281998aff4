#include <basic/depthfirst.h>
#include <basic/fileutils.h>
#include <basic/zip.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <quazip.h>

#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Runs work on a thread whose stack holds a few dozen calls of a walk that calls itself for each
// folder, no more: a walk whose depth needs the stack crashes there.
void onASmallStack(const std::function<void()>& work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->setStackSize(128 * 1024);
    thread->start();
    thread->wait();
}

// A chain of folders, one file at its end. Deeper than the stack above holds with a call per
// folder, and far below what a path can name.
QString deepChain(const testSupport::TempFolder& temp, const QString& name, int levels)
{
    const QString root = temp.filePath(name);
    QString path = root;
    for (int level = 0; level < levels; ++level)
        path += QStringLiteral("/d");
    if (!QDir().mkpath(path))
        return QString();
    QFile end(path + QStringLiteral("/end.txt"));
    if (!end.open(QIODevice::WriteOnly) || end.write("e") != 1)
        return QString();
    return root;
}

} // namespace

class TestDepthFirst : public QObject
{
    Q_OBJECT

private slots:
    // A tree: 1 has 2 and 5, 2 has 3 and 4. Its walk enters and leaves as a recursion would.
    void walksInTheOrderOfACallPerNode()
    {
        const QMap<int, QVector<int>> tree {{1, {2, 5}}, {2, {3, 4}}};
        QStringList steps;
        QVERIFY(basic::walkDepthFirst(
            1,
            [&](int node, QVector<int>& children) {
                steps.append(QStringLiteral("+%1").arg(node));
                children = tree.value(node);
                return true;
            },
            [&](int node) {
                steps.append(QStringLiteral("-%1").arg(node));
                return true;
            }));
        QCOMPARE(steps.join(QLatin1Char(' ')), QStringLiteral("+1 +2 +3 -3 +4 -4 -2 +5 -5 -1"));
    }

    void anAnswerFalseStopsTheWalk_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("steps");
        QTest::newRow("entering the root") << "+1" << "+1";
        QTest::newRow("entering a child") << "+3" << "+1 +2 +3";
        QTest::newRow("leaving a child") << "-2" << "+1 +2 +3 -3 -2";
        QTest::newRow("leaving the root") << "-1" << "+1 +2 +3 -3 -2 -1";
    }

    void anAnswerFalseStopsTheWalk()
    {
        QFETCH(QString, stop);
        QFETCH(QString, steps);
        QStringList taken;
        const auto step = [&](const QString& text) {
            taken.append(text);
            return text != stop;
        };
        QVERIFY(!basic::walkDepthFirst(
            1,
            [&](int node, QVector<int>& children) {
                if (node < 3)
                    children.append(node + 1);
                return step(QStringLiteral("+%1").arg(node));
            },
            [&](int node) { return step(QStringLiteral("-%1").arg(node)); }));
        QCOMPARE(taken.join(QLatin1Char(' ')), steps);
    }

    void aHundredThousandLevels()
    {
        int deepest = 0;
        int left = 0;
        onASmallStack([&] {
            basic::walkDepthFirst(
                0,
                [&](int node, QVector<int>& children) {
                    deepest = node;
                    if (node < 100000)
                        children.append(node + 1);
                    return true;
                },
                [&](int) {
                    ++left;
                    return true;
                });
        });
        QCOMPARE(deepest, 100000);
        QCOMPARE(left, 100001);
    }

    // The walks over folders on a disk: copying, packing and removing a deep tree, which a walk
    // of a call per folder cannot do on a small stack.
    void deepFoldersOnASmallStack()
    {
        testSupport::TempFolder temp;
        const int levels = 600;
        const QString deep = deepChain(temp, QStringLiteral("deep"), levels);
        QVERIFY(!deep.isEmpty());
        const QString copy = temp.filePath(QStringLiteral("copy"));
        const QString archive = temp.filePath(QStringLiteral("deep.zip"));
        bool copied = false;
        bool packed = false;
        bool removed = false;
        onASmallStack([&] {
            copied = basic::copyDirectory(deep, copy);
            packed = basic::compressFolderToZip(deep, archive, nullptr, true);
            removed = basic::removeDirectoryCompletely(copy);
            basic::removeDirectory(deep);
        });
        QVERIFY(copied);
        QVERIFY(packed);
        QuaZip zip(archive);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        // A folder entry per level below the root, and the file at the end.
        QCOMPARE(zip.getEntriesCount(), levels + 1);
        QVERIFY(removed);
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(!QFileInfo::exists(deep));
    }
};

VELMAR_TEST(TestDepthFirst)
#include "tst_depthfirst.moc"
