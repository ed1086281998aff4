/*
 * Checks text, number, version, texture corner and folder helpers of the basic library, one test
 * class for each group. Most tests are tables: a _data slot lists inputs with expected results,
 * and the slot of the same name runs once for each row. The expected texts fix the exact behaviour
 * at the edges, such as rounding, empty input and sizes of zero. The number formatter is also
 * compared with Qt's own output over many generated values, and the folder tests work on a small
 * tree built anew for each test.
 */
#include <basic/fileutils.h>
#include <basic/textutils.h>
#include <basic/triangleuv.h>
#include <basic/versionnumber.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

class TestTextUtils : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test and every data row, also after a failure. The default
    // locale holds for the whole process, so the German row of stationToString() would otherwise
    // put a comma into the rows after it.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void toBool_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("TRUE with spaces") << "  TRUE " << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("1 with spaces") << " 1\t" << true;
        // "yes" is not a true value here; that word is left to isYes(), which in turn refuses
        // "true".
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("on") << "on" << false;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("empty") << "" << false;
    }

    void toBool()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(basic::toBool(text), expected);
    }

    void booleanWords()
    {
        QCOMPARE(basic::boolToString(true), QStringLiteral("true"));
        QCOMPARE(basic::boolToString(false), QStringLiteral("false"));
        QCOMPARE(basic::boolToYesNo(true), QStringLiteral("yes"));
        QCOMPARE(basic::boolToYesNo(false), QStringLiteral("no"));
        QVERIFY(basic::isYes(QStringLiteral(" YES ")));
        QVERIFY(!basic::isYes(QStringLiteral("no")));
        QVERIFY(!basic::isYes(QStringLiteral("true")));
    }

    void elideMiddle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        // The mark " ... " takes 5 of the 10 places. Of the 5 left, 2 go to the front and 3 to the
        // end, so an odd place goes to the end.
        QTest::newRow("20 to 10") << "abcdefghijklmnopqrst" << 10 << "ab ... rst";
        // The smallest useful length is 7: the mark and one character on each side. Smaller limits
        // are raised to it.
        QTest::newRow("3 works as 7") << "abcdefghijklmnopqrst" << 3 << "a ... t";
        QTest::newRow("fits") << "abcdefg" << 7 << "abcdefg";
        QTest::newRow("11") << "abcdefghijklmnopqrst" << 11 << "abc ... rst";
    }

    void elideMiddle()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(basic::elideMiddle(text, n), expected);
    }

    void namesAndNamespaces()
    {
        // Only the first qualifier goes, so a nested name keeps its outer class.
        QCOMPARE(basic::removeNamespace(QStringLiteral("ifc::IfcWall::Type")),
            QStringLiteral("IfcWall::Type"));
        QCOMPARE(basic::removeNamespace(QStringLiteral("Wall")), QStringLiteral("Wall"));
        QCOMPARE(basic::qualifiedName(QStringLiteral("Wall"), QStringLiteral("ifc")),
            QStringLiteral("ifc::Wall"));
        // An empty namespace adds no "::" in front.
        QCOMPARE(basic::qualifiedName(QStringLiteral("Wall"), QString()), QStringLiteral("Wall"));
    }

    void trimmingInPlace()
    {
        QString text = QStringLiteral("000100");
        basic::removeLeading(text, QLatin1Char('0'));
        QCOMPARE(text, QStringLiteral("100"));
        // Case counts: the text starts with "x", so the "X" behind it is not leading and nothing
        // is removed.
        text = QStringLiteral("xX");
        basic::removeLeading(text, QLatin1Char('X'));
        QCOMPARE(text, QStringLiteral("xX"));
        // Only the end is trimmed; the blank in front stays.
        text = QStringLiteral(" a b \t\n ");
        basic::chopTrailingSpaces(text);
        QCOMPARE(text, QStringLiteral(" a b"));
        text = QStringLiteral("   ");
        basic::chopTrailingSpaces(text);
        QVERIFY(text.isEmpty());
    }

    void toValidFileName()
    {
        QCOMPARE(basic::toValidFileName(QStringLiteral("a<b>c:d\"e/f\\g|h?i*j\tk\x01l m")),
            QStringLiteral("abcdefghijkl m"));
        // The literal is split because a hex escape takes every hex digit that follows: \xbc would
        // swallow the "c" of "cke". The emoji is a surrogate pair in a QString, so the pair has to
        // survive whole.
        const QString umlautsAndEmoji = QString::fromUtf8("Br\xc3\xbc"
                                                          "cke \xf0\x9f\x8c\x89.ifc");
        QCOMPARE(basic::toValidFileName(umlautsAndEmoji), umlautsAndEmoji);
        // Half of a surrogate pair is no character by itself and is dropped, unlike the full pair
        // above.
        QString loneSurrogate = QStringLiteral("a");
        loneSurrogate.append(QChar(0xD800));
        QCOMPARE(basic::toValidFileName(loneSurrogate), QStringLiteral("a"));
    }

    void splitQuoted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The separator inside the quotes belongs to the part, and the empty part between the two
        // separators is left out.
        QTest::newRow("quoted separator") << "a;\"b;c\";;d" << QStringList {"a", "b;c", "d"};
        // Quotes may open and close in the middle of a part. They are removed and the pieces join:
        // x, y;z and w.
        QTest::newRow("quotes inside a part") << "x\"y;z\"w" << QStringList {"xy;zw"};
        // A quote that is never closed reaches to the end of the text.
        QTest::newRow("unclosed quote") << "a;\"b;c" << QStringList {"a", "b;c"};
        // Quotes do not keep an empty part alive: "" is dropped just like nothing between two
        // separators.
        QTest::newRow("empty quotes") << "\"\";a\"\"" << QStringList {"a"};
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("separators only") << ";;;" << QStringList();
    }

    void splitQuoted()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(basic::splitQuoted(text, QLatin1Char(';')), expected);
    }

    void makeUniqueName()
    {
        const QSet<QString> taken {
            QStringLiteral("Name"), QStringLiteral("Name (2)"), QStringLiteral("Name (3)")};
        // Numbering starts at 2 and takes the first free number; 2 and 3 are taken, so 4 is next.
        QCOMPARE(basic::makeUniqueName(QStringLiteral("Name"), taken, QLatin1Char(' ')),
            QStringLiteral("Name (4)"));
        QCOMPARE(basic::makeUniqueName(QStringLiteral("Other"), taken, QLatin1Char(' ')),
            QStringLiteral("Other"));
        // The separator is part of the name tried: "Name (2)" is taken, "Name_(2)" is not.
        QCOMPARE(basic::makeUniqueName(QStringLiteral("Name"), taken, QLatin1Char('_')),
            QStringLiteral("Name_(2)"));
        // A name may contain "%1" itself, which must stay as it is and not be filled in as a place
        // marker.
        QCOMPARE(basic::makeUniqueName(
                     QStringLiteral("50%1"), {QStringLiteral("50%1")}, QLatin1Char(' ')),
            QStringLiteral("50%1 (2)"));
    }

    void stationToString_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("expected");
        // 12345.6789 is 12 km and 345.6789 m; the metres are rounded to 345.679 and padded with
        // zeros to three whole digits.
        QTest::newRow("km and m") << 12345.6789 << 3 << false << "12+345.679";
        QTest::newRow("below 1 km") << 5.5 << 3 << false << "0+005.500";
        // The sign stands at the kilometres and also takes the place of the plus.
        QTest::newRow("negative") << -1234.5 << 3 << false << "-1-234.500";
        // Zero kilometres carry no sign, so only the separator tells that the station is negative.
        QTest::newRow("small negative") << -5.5 << 3 << false << "0-005.500";
        // Without decimals the metres take four places, so 346 becomes 0346.
        QTest::newRow("no decimals") << 12345.6789 << 0 << false << "12+0346";
        QTest::newRow("German comma") << 12345.6789 << 3 << true << "12+345,679";
        // Rounding has to come before the split: 1999.999 becomes 2000.00 and then 2+000.00. Split
        // first, the metres would round to 1000.00 behind a 1.
        QTest::newRow("metres rounding up to the next km") << 1999.999 << 2 << false << "2+000.00";
        QTest::newRow("rounding up with no decimals") << 999.6 << 0 << false << "1+0000";
        // The rounded value is -2000.000, whose metres are zero, so the separator is a plus.
        QTest::newRow("negative rounding up") << -1999.9996 << 3 << false << "-2+000.000";
    }

    void stationToString()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, german);
        QFETCH(QString, expected);
        // cleanup() sets the locale back, even when the comparison below fails.
        if (german)
            QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(basic::stationToString(value, decimals), expected);
    }

    void toWideChar()
    {
        const char* text = u8"Maß €";
        wchar_t buffer[8];
        // The filler shows which places a call has written; it is renewed where older content
        // would hide the result.
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        basic::toWideChar(text, buffer, 8);
        QCOMPARE(QString::fromWCharArray(buffer), QString::fromUtf8(text));

        std::fill(std::begin(buffer), std::end(buffer), L'#');
        // The size counts the terminating zero: 3 leaves room for "Ma" and the zero, and the
        // fourth place must stay untouched.
        basic::toWideChar(text, buffer, 3);
        QCOMPARE(QString::fromWCharArray(buffer), QStringLiteral("Ma"));
        QCOMPARE(buffer[3], L'#');

        std::fill(std::begin(buffer), std::end(buffer), L'#');
        basic::toWideChar(u8"\U0001F309", buffer, 8);
        // The character fits into one wchar_t, which holds where wchar_t has 32 bits, as on Linux.
        QCOMPARE(buffer[0], wchar_t(0x1F309));
        QCOMPARE(buffer[1], L'\0');

        std::fill(std::begin(buffer), std::end(buffer), L'#');
        // A size of zero or less leaves no room even for the terminator, so nothing may be
        // written.
        basic::toWideChar(text, buffer, 0);
        basic::toWideChar(text, buffer, -1);
        QCOMPARE(buffer[0], L'#');
        // One place holds just the terminator, which gives an empty text.
        basic::toWideChar(text, buffer, 1);
        QCOMPARE(buffer[0], L'\0');
        basic::toWideChar(nullptr, buffer, 8);
        QCOMPARE(buffer[0], L'\0');
    }
};

class TestNumberTexts : public QObject
{
    Q_OBJECT

private slots:
    void germanFirst_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        QTest::newRow("decimal comma") << "1,5" << true << 1.5;
        // As German grouping a point must be followed by three digits, so "1.5" fails there and is
        // read the plain way.
        QTest::newRow("decimal point") << "1.5" << true << 1.5;
        QTest::newRow("grouped") << "1.234,5" << true << 1234.5;
        QTest::newRow("comma is decimal") << "1,234" << true << 1.234;
        QTest::newRow("point is grouping") << "1.234" << true << 1234.0;
        QTest::newRow("white space") << " \t-2,25 " << true << -2.25;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        QTest::newRow("words") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }

    void germanFirst()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        // Starts as the opposite of the expected flag, so a parser that never writes it fails the
        // check below.
        bool parsed = !ok;
        QCOMPARE(basic::toDoubleGermanFirst(text, &parsed), expected);
        QCOMPARE(parsed, ok);
    }

    void plainFirst_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        QTest::newRow("decimal point") << "1.5" << true << 1.5;
        QTest::newRow("decimal comma") << "1,5" << true << 1.5;
        QTest::newRow("point is decimal") << "1.234" << true << 1.234;
        // The comma is not taken as English grouping, which would give 1234; the plain reading
        // fails and the German one gives 1.234.
        QTest::newRow("comma falls to German") << "1,234" << true << 1.234;
        QTest::newRow("German grouping") << "1.234,5" << true << 1234.5;
        QTest::newRow("white space") << " 2.25\n" << true << 2.25;
        QTest::newRow("words") << "abc" << false << 0.0;
    }

    void plainFirst()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        bool parsed = !ok;
        QCOMPARE(basic::toDoublePlainFirst(text, &parsed), expected);
        QCOMPARE(parsed, ok);
    }

    void okMayBeNull()
    {
        QCOMPARE(basic::toDoubleGermanFirst(QStringLiteral("2,5"), nullptr), 2.5);
        QCOMPARE(basic::toDoublePlainFirst(QStringLiteral("2.5"), nullptr), 2.5);
    }

    void fifteenDigitText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short decimal") << 12.375 << "12.375";
        QTest::newRow("negative") << -2.75 << "-2.75";
        QTest::newRow("whole") << 100.0 << "100";
        // 1e14 has exactly 15 digits and is written out; 1e15 needs 16 and changes to the exponent
        // form.
        QTest::newRow("15 whole digits") << 1e14 << "100000000000000";
        QTest::newRow("16 whole digits") << 1e15 << "1e+15";
        QTest::newRow("rounded whole") << 123456789012345.6 << "123456789012346";
        // The smallest power of ten still written out is 1e-4; 1.5e-5 in the next row takes an
        // exponent of at least two digits.
        QTest::newRow("small fixed") << 0.0001 << "0.0001";
        QTest::newRow("small exponent") << 1.5e-5 << "1.5e-05";
        // The sum is about 0.30000000000000004; the error lies beyond the 15th digit and is
        // rounded away.
        QTest::newRow("sum off the decimal") << 0.1 + 0.2 << "0.3";
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
        // The value is exactly halfway. Rounding to even would give 100000000000000, so this row
        // tells the two rules apart; in the next row both lead to the same text.
        QTest::newRow("halfway rounds up from even") << 100000000000000.5 << "100000000000001";
        QTest::newRow("halfway rounds up to even") << 100000000000001.5 << "100000000000002";
        QTest::newRow("large") << 1e300 << "1e+300";
        QTest::newRow("largest") << std::numeric_limits<double>::max() << "1.79769313486232e+308";
        QTest::newRow("subnormal") << std::numeric_limits<double>::denorm_min()
                                   << "4.94065645841247e-324";
        QTest::newRow("zero") << 0.0 << "0";
        // Qt supplies the expected text, so this row does not settle whether the sign is shown.
        QTest::newRow("negative zero") << -0.0 << QString::number(-0.0, 'g', 15);
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "nan";
    }

    void fifteenDigitText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(basic::fifteenDigitText(value), expected);
        // Ties the table to Qt's own 15 digit form, so a wrong expected text would show up too.
        QCOMPARE(basic::fifteenDigitText(value), QString::number(value, 'g', 15));
    }

    // Values of every magnitude and length of digits, as the stream's own form gives them.
    void fifteenDigitTextFollowsTheStream()
    {
        // A fixed seed gives the same sequence of raw numbers on every run, so a failure can be
        // repeated.
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < 20000; ++i) {
            // Any 64 bits are taken as a double, which covers all exponents and can also give
            // subnormals, infinities and NaN. memcpy() is the defined way to reinterpret them.
            quint64 bits = random();
            double anyBits = 0.0;
            std::memcpy(&anyBits, &bits, sizeof(anyBits));
            // Besides the raw bits these are plain fractions, numbers with up to three decimals,
            // and sixteenths, which a double holds exactly. The shift by 14 leaves 50 bits, so
            // adding 0.5 stays exact and gives halfway cases at 15 digits. The last value scales
            // whole numbers by powers of ten from -20 to 19.
            const double values[] = {anyBits, unit(random) * 1000.0,
                std::round(unit(random) * 1e6) / 1e3, std::round(unit(random) * 1e4) / 16.0,
                double(qint64(random() >> 14)) + 0.5,
                std::round(unit(random) * 1e6) * std::pow(10.0, int(random() % 40) - 20)};
            for (const double value : values) {
                // Compares directly and reports only on failure. The message has 17 digits, enough
                // to restore the exact double, since 15 might not tell neighbours apart.
                if (basic::fifteenDigitText(value) != QString::number(value, 'g', 15))
                    QFAIL(qPrintable(QString::number(value, 'g', 17)));
            }
        }
    }
};

class TestVersionNumber : public QObject
{
    Q_OBJECT

private:
    static basic::VersionNumber version(quint32 major, quint32 minor, quint32 patch, quint32 build)
    {
        basic::VersionNumber v;
        v.major = major;
        v.minor = minor;
        v.patch = patch;
        v.build = build;
        return v;
    }

private slots:
    void orderIsNumeric()
    {
        // As text "10" would sort before "3"; as numbers the patch 10 is the higher one and
        // outweighs the lower build.
        const basic::VersionNumber low = version(1, 2, 3, 4);
        const basic::VersionNumber high = version(1, 2, 10, 0);
        QVERIFY(low < high);
        QVERIFY(high > low);
        QVERIFY(high >= low);
        QVERIFY(!(low >= high));
        QVERIFY(!(low < low) && !(low > low) && low >= low);
        // An earlier part decides before any later one. The largest quint32 must also not turn
        // into -1 on the way.
        QVERIFY(version(0, 0, 0, 1) < version(0xffffffffu, 0, 0, 0));
    }

    void toString()
    {
        QCOMPARE(version(1, 2, 3, 4).toString(false), QStringLiteral("1.2.3"));
        QCOMPARE(version(1, 2, 3, 4).toString(true), QStringLiteral("1.2.3.4"));
        // 4000000000 is above the largest signed 32-bit value, 2147483647, so the parts have to be
        // printed as unsigned.
        QCOMPARE(version(4000000000u, 0, 0, 0).toString(false), QStringLiteral("4000000000.0.0"));
    }

    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("four parts") << "1.2.3.4"
                                    << "1.2.3.4";
        // Parts left out at the end count as 0, whereas an empty part between two points makes the
        // whole text invalid.
        QTest::newRow("missing parts") << "2.1"
                                       << "2.1.0.0";
        // A fifth part is not cut off; the whole text is refused and gives the all-zero version.
        QTest::newRow("five parts") << "1.2.3.4.5"
                                    << "0.0.0.0";
        QTest::newRow("letter") << "2.x"
                                << "0.0.0.0";
        QTest::newRow("empty part") << "2..1"
                                    << "0.0.0.0";
        QTest::newRow("negative") << "-1.2"
                                  << "0.0.0.0";
        // This is 2 to the power of 32, one more than a quint32 can hold; it must be refused, not
        // wrapped to 0.
        QTest::newRow("too large") << "4294967296"
                                   << "0.0.0.0";
        QTest::newRow("empty") << ""
                               << "0.0.0.0";
    }

    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const basic::VersionNumber v = basic::VersionNumber::fromString(text);
        QCOMPARE(v.toString(true), expected);
        // The all-zero version doubles as the result of a failed parse, so it is the one that must
        // not be valid.
        QCOMPARE(v.isValid(), expected != QLatin1String("0.0.0.0"));
    }
};

class TestTriangleUV : public QObject
{
    Q_OBJECT

private:
    // Corner i gets i and i + 0.5, so all six numbers differ and any exchange shows. Halves are
    // exact as floats and print short.
    static basic::TriangleUV sample()
    {
        basic::TriangleUV uv;
        for (int i = 0; i < 3; ++i)
            uv.corners[i] = {float(i), float(i) + 0.5f};
        return uv;
    }

    static QString corners(const basic::TriangleUV& uv)
    {
        QStringList parts;
        for (const auto& corner : uv.corners)
            parts << QStringLiteral("%1/%2").arg(corner.u).arg(corner.v);
        return parts.join(QLatin1Char(' '));
    }

private slots:
    void swapCorners_data()
    {
        QTest::addColumn<int>("i");
        QTest::addColumn<int>("j");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2 and 0") << 2 << 0 << "2/2.5 1/1.5 0/0.5";
        QTest::newRow("0 and 1") << 0 << 1 << "1/1.5 0/0.5 2/2.5";
        QTest::newRow("same corner") << 1 << 1 << "0/0.5 1/1.5 2/2.5";
        // Corners are numbered 0 to 2; if either index lies outside, nothing is swapped and no
        // memory beyond the array may be touched.
        QTest::newRow("out of range") << 0 << 3 << "0/0.5 1/1.5 2/2.5";
        QTest::newRow("negative") << -1 << 2 << "0/0.5 1/1.5 2/2.5";
    }

    void swapCorners()
    {
        QFETCH(int, i);
        QFETCH(int, j);
        QFETCH(QString, expected);
        basic::TriangleUV uv = sample();
        uv.swapCorners(i, j);
        QCOMPARE(corners(uv), expected);
    }
};

class TestFolderCopy : public QObject
{
    Q_OBJECT

private:
    // A small tree with a hidden file and a subfolder.
    static QString makeTree(const testSupport::TempFolder& temp)
    {
        temp.writeFile(QStringLiteral("source/a.txt"), "a");
        temp.writeFile(QStringLiteral("source/.hidden"), "h");
        temp.writeFile(QStringLiteral("source/sub/b.txt"), "b");
        // An empty folder is a case of its own, since a copy that only follows files would lose
        // it.
        QDir().mkpath(temp.filePath(QStringLiteral("source/sub/empty")));
        return temp.filePath(QStringLiteral("source"));
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    void copiesTreeWithHiddenEntries()
    {
        testSupport::TempFolder temp;
        const QString source = makeTree(temp);
        const QString target = temp.filePath(QStringLiteral("target"));
        QVERIFY(basic::copyDirectory(source, target));
        QCOMPARE(contents(target + QStringLiteral("/a.txt")), QByteArray("a"));
        QCOMPARE(contents(target + QStringLiteral("/.hidden")), QByteArray("h"));
        QCOMPARE(contents(target + QStringLiteral("/sub/b.txt")), QByteArray("b"));
        QVERIFY(QFileInfo(target + QStringLiteral("/sub/empty")).isDir());
    }

    void copiesSingleFile()
    {
        testSupport::TempFolder temp;
        const QString file = temp.writeFile(QStringLiteral("one.txt"), "1");
        QVERIFY(basic::copyDirectory(file, temp.filePath(QStringLiteral("two.txt"))));
        QCOMPARE(contents(temp.filePath(QStringLiteral("two.txt"))), QByteArray("1"));
        // The target exists after the first copy, and an existing file is not overwritten.
        QVERIFY(!basic::copyDirectory(file, temp.filePath(QStringLiteral("two.txt"))));
    }

    void existingTargetFolderFails()
    {
        testSupport::TempFolder temp;
        const QString source = makeTree(temp);
        const QString target = temp.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(target));
        QVERIFY(!basic::copyDirectory(source, target));
        // The filter includes hidden entries, because a copied .hidden would otherwise go
        // unnoticed.
        QVERIFY(QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // Copying a folder into itself would repeat its own copy level after level.
    void targetInsideSourceFails()
    {
        testSupport::TempFolder temp;
        const QString source = makeTree(temp);
        QVERIFY(!basic::copyDirectory(source, source + QStringLiteral("/sub/copy")));
        // The refusal has to come before anything is created, so that the source is left as it
        // was.
        QVERIFY(!QFileInfo::exists(source + QStringLiteral("/sub/copy")));
    }

    void linkBackToAncestorFails()
    {
        testSupport::TempFolder temp;
        const QString source = makeTree(temp);
        // The link makes the tree endless: source/sub/loop/sub/loop and so on. A copy that follows
        // links must notice this and give up.
        QVERIFY(QFile::link(source, source + QStringLiteral("/sub/loop")));
        QVERIFY(!basic::copyDirectory(source, temp.filePath(QStringLiteral("target"))));
    }

    void removesTreeButNotHiddenEntries()
    {
        testSupport::TempFolder temp;
        const QString source = makeTree(temp);
        temp.writeFile(QStringLiteral("outside.txt"), "o");
        // The link points to the folder that holds the source. Removal must delete the link
        // itself; following it would take outside.txt along.
        QVERIFY(QFile::link(temp.path(), source + QStringLiteral("/sub/up")));

        basic::removeDirectory(source);
        // The hidden file is not listed, so the folder itself stays with it alone.
        QCOMPARE(QDir(source).entryList(
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList {QStringLiteral(".hidden")});
        QVERIFY(QFileInfo::exists(temp.filePath(QStringLiteral("outside.txt"))));

        // With its last entry gone the folder is empty, and a second call can remove it as well.
        QVERIFY(QFile::remove(source + QStringLiteral("/.hidden")));
        basic::removeDirectory(source);
        QVERIFY(!QFileInfo::exists(source));
    }
};

VELMAR_TEST(TestTextUtils)
VELMAR_TEST(TestNumberTexts)
VELMAR_TEST(TestVersionNumber)
VELMAR_TEST(TestTriangleUV)
VELMAR_TEST(TestFolderCopy)
#include "tst_textutils.moc"
