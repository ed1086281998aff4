/*
 * Checks the offered languages, their order, their English and native names, and the look-up by
 * code. The look-up runs once per table row; it must ignore case and answer with an "undefined"
 * language when nothing matches.
 */
#include <basic/language.h>

#include <testSupport/testregistry.h>

#include <QtTest>

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void offeredLanguagesInOrder()
    {
        const QVector<const basic::Language*> list = basic::languages();
        QStringList codes;
        for (const basic::Language* language : list)
            codes << language->code;
        QCOMPARE(codes, (QStringList {"en", "de", "fr", "es", "it", "pl", "nl"}));
        // The literal is split because a hex escape takes in every hex digit after it: unsplit,
        // the "a" of "ais" would join \xa7. The "o" after \xb1 below is no hex digit, so that name
        // needs no split.
        QCOMPARE(list.at(2)->nativeName,
            QString::fromUtf8("Fran\xc3\xa7"
                              "ais"));
        QCOMPARE(list.at(3)->nativeName, QString::fromUtf8("Espa\xc3\xb1ol"));
        QCOMPARE(list.at(1)->name, QStringLiteral("German"));
        QCOMPARE(list.at(1)->nativeName, QStringLiteral("Deutsch"));
        // Pointers are compared here, not values: a second call must hand out the same object.
        QCOMPARE(basic::languages().at(0), list.at(0));
    }

    void languageByCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower case") << "nl"
                                    << "Dutch";
        QTest::newRow("capitals") << "DE"
                                  << "German";
        QTest::newRow("na is not offered") << "na"
                                           << "undefined";
        QTest::newRow("not trimmed") << " de"
                                     << "undefined";
        QTest::newRow("empty") << ""
                               << "undefined";
    }

    void languageByCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        const basic::Language& language = basic::languageByCode(code);
        QCOMPARE(language.name, expected);
        // The fallback has the code "na", yet looking up "na" is expected to end here too.
        if (expected == QLatin1String("undefined")) {
            QCOMPARE(language.nativeName, QStringLiteral("undefined"));
            QCOMPARE(language.code, QStringLiteral("na"));
        }
    }
};

VELMAR_TEST(TestLanguage)
#include "tst_language.moc"
