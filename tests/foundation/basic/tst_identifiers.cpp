/*
 * Checks the making and testing of GUIDs, their conversion to and from the 22-character IFC
 * GlobalId, and the string and password hashes of basic/identifiers.h. Most results are compared
 * with fixed literals, so a change in an algorithm shows up even if its inverse changes along with
 * it. Random ids have no fixed value and are checked by form, uniqueness and round trip. The
 * digests of "geheim" with the salt "salz" recur: the hashing tests establish them and
 * checkPassword_data() feeds them back in.
 */
#include <basic/identifiers.h>

#include <testSupport/testregistry.h>

#include <QtTest>

class TestIdentifiers : public QObject
{
    Q_OBJECT

private slots:
    void createIdIsLowerCaseDashedGuid()
    {
        const QString id = basic::createId();
        // 32 hex digits and 4 dashes. The length also rules out a final line break, which the $ in
        // the pattern below would tolerate.
        QCOMPARE(id.size(), 36);
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-"
                                              "[0-9a-f]{12}$"))
                .match(id)
                .hasMatch());
        QVERIFY(id != basic::createId());
        QVERIFY(basic::isIfcGuid(basic::createIfcGuid()));
    }

    // Each id is a GlobalId of a random UUID (version 4, RFC 4122 variant), and neither one
    // source nor two sources repeat one.
    void ifcGuidSourceDrawsRandomUuids()
    {
        // Two sources live side by side. If both started from the same seed they would draw the
        // same ids, and the set would end with 20000 entries instead of 40000.
        basic::IfcGuidSource first;
        basic::IfcGuidSource second;
        QSet<QString> seen;
        for (int i = 0; i < 20000; ++i) {
            for (basic::IfcGuidSource* source : {&first, &second}) {
                const QString id = QString::fromStdString(source->next());
                QVERIFY2(basic::isIfcGuid(id), qPrintable(id));
                // Version and variant sit at fixed bits of the UUID, so they come out right only
                // if the decoding puts each bit back in its place.
                const QUuid uuid(basic::fromIfcGuid(id));
                QCOMPARE(uuid.version(), QUuid::Random);
                QCOMPARE(uuid.variant(), QUuid::DCE);
                // QUuid::toString() adds braces and lower case, and the conversion back must
                // accept both to reach the same id.
                QCOMPARE(basic::toIfcGuid(uuid.toString()), id);
                seen.insert(id);
            }
        }
        QCOMPARE(seen.size(), 40000);
    }

    void isGuid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("plain") << "3f2504e0-4f89-11d3-9a0c-0305e82c3301" << true;
        QTest::newRow("braces, upper case") << "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}" << true;
        // Each dash is optional on its own, so none or just some of them may be there.
        QTest::newRow("no dashes") << "3f2504e04f8911d39a0c0305e82c3301" << true;
        QTest::newRow("some dashes") << "3f2504e04f89-11d3-9a0c0305e82c3301" << true;
        // The braces are not treated alike: a closing one may stand alone, an opening one needs
        // its partner.
        QTest::newRow("closing brace only") << "3f2504e0-4f89-11d3-9a0c-0305e82c3301}" << true;
        QTest::newRow("opening brace only") << "{3f2504e0-4f89-11d3-9a0c-0305e82c3301" << false;
        QTest::newRow("not hex") << "3f2504e0-4f89-11d3-9a0c-0305e82c330g" << false;
        QTest::newRow("too short") << "3f2504e0-4f89-11d3-9a0c-0305e82c330" << false;
        QTest::newRow("empty") << "" << false;
        // In a regular expression $ also matches before a final line break, so a pattern ending in
        // it would accept this row and the next.
        QTest::newRow("final line break") << "3f2504e0-4f89-11d3-9a0c-0305e82c3301\n" << false;
        QTest::newRow("final line break after brace") << "3f2504e0-4f89-11d3-9a0c-0305e82c3301}\n"
                                                      << false;
    }

    void isGuid()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(basic::isGuid(text), expected);
    }

    // Expected GlobalIds computed independently with the published IFC compression.
    void ifcGuidPairs_data()
    {
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("ifcGuid");
        QTest::newRow("lowest") << "00000000-0000-0000-0000-000000000001"
                                << "0000000000000000000001";
        // 128 bits are 2 + 21 * 6, so the first character carries only two bits and cannot exceed
        // 3, while the other 21 reach $, which is 63.
        QTest::newRow("highest") << "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"
                                 << "3$$$$$$$$$$$$$$$$$$$$$";
        QTest::newRow("version 1") << "3F2504E0-4F89-11D3-9A0C-0305E82C3301"
                                   << "0$9GJWJuaHqveC0mNeB3C1";
        QTest::newRow("version 4") << "7B1D4C2E-9A3F-4E8B-B1D2-0C5E6F7A8B9C"
                                   << "1x7KmkcZzEYx7I35vlUekS";
        // The first byte 0x12 is 00010010. Its top two bits give 0, and the remaining 010010 is
        // 18, which the alphabet 0-9, A-Z, a-z, _, $ writes as I.
        QTest::newRow("counting") << "12345678-9ABC-DEF0-1234-56789ABCDEF0"
                                  << "0ID5PuchpUy18qLdYQlDxm";
    }

    void ifcGuidPairs()
    {
        QFETCH(QString, guid);
        QFETCH(QString, ifcGuid);
        QCOMPARE(basic::toIfcGuid(guid), ifcGuid);
        // Lower case, braces and a QUuid must all lead to the same id. The way back has one form
        // only: upper case with dashes and no braces.
        QCOMPARE(basic::toIfcGuid(guid.toLower()), ifcGuid);
        QCOMPARE(basic::toIfcGuid(QLatin1Char('{') + guid + QLatin1Char('}')), ifcGuid);
        QCOMPARE(basic::toIfcGuid(QUuid(guid)), ifcGuid);
        QCOMPARE(basic::fromIfcGuid(ifcGuid), guid);
        QCOMPARE(basic::ifcGuidToXmlId(ifcGuid), QStringLiteral("ID") + guid);
    }

    void ifcGuidRoundTrip()
    {
        for (int i = 0; i < 50; ++i) {
            const QString guid = basic::createGuid();
            const QString ifcGuid = basic::toIfcGuid(guid);
            QVERIFY2(basic::isIfcGuid(ifcGuid), qPrintable(guid));
            // The letter case of the input is lost in the conversion, hence the comparison with
            // the upper-case text.
            QCOMPARE(basic::fromIfcGuid(ifcGuid), guid.toUpper());
            QCOMPARE(basic::toIfcGuid(basic::fromIfcGuid(ifcGuid)), ifcGuid);
        }
    }

    void toIfcGuidOfNonGuids_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Text of 22 characters is taken for a GlobalId and returned unchanged. The value of its
        // first character is not checked: a stands for 36, more than the 3 a real GUID can give.
        QTest::newRow("22 characters pass") << "abcdefghijklmnopqrstuv"
                                            << "abcdefghijklmnopqrstuv";
        QTest::newRow("other length") << "not a guid"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        // A well-formed GUID can give empty text too, so an empty result does not prove that the
        // input was unreadable.
        QTest::newRow("all zero") << "00000000-0000-0000-0000-000000000000"
                                  << "";
    }

    void toIfcGuidOfNonGuids()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(basic::toIfcGuid(text), expected);
    }

    void badIfcGuidsGiveEmptyText_data()
    {
        QTest::addColumn<QString>("ifcGuid");
        QTest::newRow("21 characters") << "0$9GJWJuaHqveC0mNeB3C";
        QTest::newRow("23 characters") << "0$9GJWJuaHqveC0mNeB3C1A";
        QTest::newRow("dash") << "0$9GJWJuaHqveC0mNeB3C-";
        // The two UTF-8 bytes become one QChar, so the length is a correct 22 and only the check
        // of the alphabet can refuse it.
        QTest::newRow("umlaut") << QString::fromUtf8("0$9GJWJuaHqveC0mNeB3C\xc3\xa4");
        // The explicit length keeps the zero character in the string; without it the text would
        // end there and only repeat the case of 21 characters.
        QTest::newRow("zero character") << QString::fromLatin1("0$9GJWJuaHqveC0mNeB3C\0", 22);
        QTest::newRow("empty") << "";
        QTest::newRow("final line break") << "0$9GJWJuaHqveC0mNeB3C1\n";
    }

    void badIfcGuidsGiveEmptyText()
    {
        QFETCH(QString, ifcGuid);
        QVERIFY(!basic::isIfcGuid(ifcGuid));
        QCOMPARE(basic::fromIfcGuid(ifcGuid), QString());
        // A bad id still gives the bare prefix, so callers cannot detect failure by testing for
        // empty text, and all bad ids share this result.
        QCOMPARE(basic::ifcGuidToXmlId(ifcGuid), QStringLiteral("ID"));
    }

    // Such an id does not survive a round trip: the kept 0xFF is 255 = 3 * 64 + 63 and is written
    // back as "3$", not "$$".
    void firstIfcCharacterKeepsOnlyLowByte()
    {
        // "$" is 63, so the first group is 63 * 64 + 63 = 4095, of which only 0xFF is kept.
        QCOMPARE(basic::fromIfcGuid(QStringLiteral("$$0000000000000000000$")),
            QStringLiteral("FF000000-0000-0000-0000-00000000003F"));
    }

    void randomId()
    {
        QVERIFY(basic::randomId(0).isEmpty());
        QVERIFY(basic::randomId(-3).isEmpty());
        // 70 digits are more than two GUIDs of 32 digits can supply and no multiple of 32, so both
        // joining and cutting are covered.
        const QString id = basic::randomId(70);
        QCOMPARE(id.size(), 70);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]+$")).match(id).hasMatch());
    }

    // The same text must give the same GUID. The digits come without UUID version and variant
    // marks: the fourth groups start with 3 and e, where an RFC 4122 UUID has 8, 9, a or b.
    void hashToGuid()
    {
        QCOMPARE(
            basic::hashToGuid(QString()), QStringLiteral("da39a3ee-5e6b-4b0d-3255-bfef95601890"));
        QCOMPARE(basic::hashToGuid(QStringLiteral("camera 1")),
            QStringLiteral("8e8ef0e4-d5ec-35c5-eb36-7544e33f22af"));
        QVERIFY(basic::isGuid(basic::hashToGuid(QStringLiteral("x"))));
    }

    void hexDigests()
    {
        const QString sha1 = QStringLiteral("ee8a7425f0fed40558e57029bc5dd30016ec27f5");
        const QString sha256
            = QStringLiteral("2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881");
        // isHashHex() takes 40 or 64 hex digits in either case. The 42 digits below consist of hex
        // digits only and fail by their length.
        QVERIFY(basic::isHashHex(sha1));
        QVERIFY(basic::isHashHex(sha1.toUpper()));
        QVERIFY(basic::isHashHex(sha256));
        QVERIFY(!basic::isHashHex(sha1 + QStringLiteral("00")));
        QVERIFY(!basic::isHashHex(sha1.left(39) + QLatin1Char('g')));
        QVERIFY(basic::isSha256Hex(sha256));
        QVERIFY(!basic::isSha256Hex(sha1));
        QVERIFY(!basic::isSha256Hex(sha256.left(63) + QLatin1Char('x')));
    }

    void foldingHashes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("hash37");
        // The stream operator needs the exact column type, which is why the rows cast to quint16
        // and use the u suffix.
        QTest::addColumn<quint16>("shortHash");
        QTest::newRow("empty") << "" << 0u << quint16(56095);
        // Each character is added after multiplying the sum by 37: (97 * 37 + 98) * 37 + 99 =
        // 136518.
        QTest::newRow("abc") << "abc" << 136518u << quint16(65035);
        // Twenty characters exceed 32 bits, so the expected value is the remainder modulo 2^32;
        // wider or signed arithmetic would have to be cut back to it.
        QTest::newRow("wrapping") << QString(20, QLatin1Char('a')) << 2875214796u << quint16(45356);
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // c of "cke" is one.
        QTest::newRow("latin-1 path") << QString::fromUtf8("C:/Projekte/Br\xc3\xbc"
                                                           "cke.db")
                                      << 750182354u << quint16(4086);
    }

    void foldingHashes()
    {
        QFETCH(QString, text);
        QFETCH(quint32, hash37);
        QFETCH(quint16, shortHash);
        QCOMPARE(basic::stringHash37(text), hash37);
        QCOMPARE(basic::shortHash(text), shortHash);
    }

    void hashPassword()
    {
        const basic::PasswordDigest plain = basic::hashPassword(
            QStringLiteral("geheim"), QStringLiteral("salz"), QCryptographicHash::Sha1);
        QCOMPARE(plain.digest, QStringLiteral("ee8a7425f0fed40558e57029bc5dd30016ec27f5"));
        QCOMPARE(plain.salt, QStringLiteral("salz"));

        // With an empty salt the function makes its own and returns it. The digest can be
        // reproduced only with that text, so both must be stored together.
        const basic::PasswordDigest fresh
            = basic::hashPassword(QStringLiteral("geheim"), QString(), QCryptographicHash::Sha1);
        QVERIFY(basic::isSha256Hex(fresh.salt));
        QCOMPARE(fresh.salt, fresh.salt.toLower());
        QCOMPARE(fresh.digest,
            basic::hashPassword(QStringLiteral("geheim"), fresh.salt, QCryptographicHash::Sha1)
                .digest);

        // An empty password gives neither digest nor salt, even though a salt was passed in.
        const basic::PasswordDigest none
            = basic::hashPassword(QString(), QStringLiteral("salz"), QCryptographicHash::Sha1);
        QVERIFY(none.digest.isEmpty() && none.salt.isEmpty());
    }

    void hashPasswordIterated()
    {
        const auto iterated = [](int iterations) {
            return basic::hashPasswordIterated(QStringLiteral("geheim"), QStringLiteral("salz"),
                QCryptographicHash::Sha1, iterations);
        };
        // One iteration is not the same as hashPassword(): the digest differs from the plain one
        // for the same password and salt.
        QCOMPARE(iterated(1).digest, QStringLiteral("d87bfe5a485a46adf97a2c29b363e8dfd646133a"));
        QCOMPARE(iterated(8192).digest, QStringLiteral("cf7177710c6e1e16ad92c0b08b97c86bd76c6840"));
        // Zero iterations give no digest but keep the salt, unlike the empty password above.
        QVERIFY(iterated(0).digest.isEmpty());
        QCOMPARE(iterated(0).salt, QStringLiteral("salz"));
    }

    void checkPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("digest");
        QTest::addColumn<QString>("salt");
        QTest::addColumn<bool>("expected");
        const QString plain = QStringLiteral("ee8a7425f0fed40558e57029bc5dd30016ec27f5");
        const QString iterated = QStringLiteral("cf7177710c6e1e16ad92c0b08b97c86bd76c6840");
        // checkPassword() is told neither method nor iteration count. It accepts the plain SHA-1
        // digest as well as the one of 8192 iterations.
        QTest::newRow("plain digest") << "geheim" << plain << "salz" << true;
        QTest::newRow("iterated digest") << "geheim" << iterated << "salz" << true;
        QTest::newRow("wrong password") << "Geheim" << plain << "salz" << false;
        QTest::newRow("wrong salt") << "geheim" << iterated << "salt" << false;
        // Digests are compared with case, although isHashHex() accepts capitals, so stored digests
        // must be lower case.
        QTest::newRow("upper-case digest") << "geheim" << plain.toUpper() << "salz" << false;
        QTest::newRow("empty password") << "" << plain << "salz" << false;
        QTest::newRow("empty salt") << "geheim" << plain << "" << false;
        // Hashing an empty password yields an empty digest, so a mere comparison of digests could
        // let empty match empty.
        QTest::newRow("empty digest") << "geheim"
                                      << ""
                                      << "salz" << false;
        // Computed with the right password and salt, so the row fails for its algorithm alone.
        const QString sha256 = basic::hashPassword(
            QStringLiteral("geheim"), QStringLiteral("salz"), QCryptographicHash::Sha256)
                                   .digest;
        QTest::newRow("sha-256 digest never verified") << "geheim" << sha256 << "salz" << false;
    }

    void checkPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, digest);
        QFETCH(QString, salt);
        QFETCH(bool, expected);
        QCOMPARE(basic::checkPassword(password, digest, salt), expected);
    }
};

VELMAR_TEST(TestIdentifiers)
#include "tst_identifiers.moc"
