/*
 * Checks that the pool hands back one shared buffer for equal texts, and which values it does not
 * store. Sharing shows in the addresses returned by constData(), since equal content alone would
 * not prove it.
 */
#include <datamodelIFC/textpool.h>

#include <testSupport/testregistry.h>

#include <QtTest>

using datamodelIFC::TextPool;

// The pool that lets equal texts of an import share one copy.
class TestTextPool : public QObject
{
    Q_OBJECT

private slots:
    void equalTextsShareTheFirstCopy()
    {
        TextPool pool;
        // Put together at run time so that the text has a buffer of its own, different from that
        // of the equal text asked for next.
        QString built = QStringLiteral("Swept");
        built += QStringLiteral("Solid");
        const QString first = pool.shared(built);
        const QString second = pool.shared(QString::fromLatin1("SweptSolid"));
        QCOMPARE(second, QStringLiteral("SweptSolid"));
        QCOMPARE(second.constData(), first.constData());
        const QString other = pool.shared(QStringLiteral("Brep"));
        QCOMPARE(other, QStringLiteral("Brep"));
        QVERIFY(other.constData() != first.constData());
        QCOMPARE(pool.size(), 2);
        // Forgetting the texts leaves those handed out as they are.
        pool.clear();
        QCOMPARE(first, QStringLiteral("SweptSolid"));
        // The variable first still keeps the old buffer alive, so the newly stored copy must have
        // another address.
        QVERIFY(pool.shared(QStringLiteral("SweptSolid")).constData() != first.constData());
    }

    void emptyAndLongTextsPassThrough()
    {
        TextPool pool;
        // One character above the limit: the text is returned with its own buffer and not stored.
        const QString longText(TextPool::MaxLength + 1, QLatin1Char('x'));
        const QString given = pool.shared(longText);
        QCOMPARE(given.constData(), longText.constData());
        QVERIFY(pool.shared(QString()).isNull());
        QVERIFY(pool.shared(QStringLiteral("")).isEmpty());
        QCOMPARE(pool.size(), 0);
        // A text of exactly MaxLength characters is still stored.
        const QString longest(TextPool::MaxLength, QLatin1Char('y'));
        pool.shared(longest);
        QCOMPARE(pool.size(), 1);
    }

    void variantsShareOnlyTheirTexts()
    {
        TextPool pool;
        const QString first = pool.shared(QStringLiteral("Concrete"));
        // A text inside a variant is looked up in the same pool as plain strings, so it gets the
        // buffer of first.
        const QVariant text = pool.shared(QVariant(QString::fromLatin1("Concrete")));
        QCOMPARE(text.type(), QVariant::String);
        QCOMPARE(text.toString().constData(), first.constData());
        QCOMPARE(pool.shared(QVariant(2.5)), QVariant(2.5));
        QCOMPARE(pool.shared(QVariant(7)).type(), QVariant::Int);
        QVERIFY(!pool.shared(QVariant()).isValid());
        QCOMPARE(pool.size(), 1);
    }
};

VELMAR_TEST(TestTextPool)
#include "tst_ifctextpool.moc"
