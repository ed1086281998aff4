// Counts made by hand of a text's digits that size an allocation, and conversions of the C
// library taken as a function to call later; beside them their honest neighbours: digits read by
// hand that size nothing or only within a bound, a letter's place, a digit written, a test for a
// digit.
#include <basic/filenumbers.h>

#include <QString>
#include <QVector>

#include <cstdlib>

void countReadDigitByDigit(const char* text)
{
    int count = 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c)
        count = count * 10 + (*c - '0');
    QVector<double> values;
    values.reserve(count); // expect: QVector::reserve sized by a plain read
}

int countOfAText(const QString& text)
{
    int count = 0;
    for (const QChar c : text)
        count = count * 10 + (c.unicode() - '0');
    return count;
}

void sizedByTheTextsCount(const QString& text, qint64 bytesLeft)
{
    QVector<int> values(countOfAText(text)); // expect: QVector(n) sized by a plain read
    if (const auto count = basic::fileCount(countOfAText(text), bytesLeft / 4))
        values.resize(count->toInt());
    const int year = countOfAText(text.left(4));
    values.append(year);
}

double throughAPointer(const char* text)
{
    double (*convert)(const char*, char**) = &std::strtod; // expect: strtod
    return convert(text, nullptr);
}

long throughAnAlias(const char* text)
{
    const auto convert = std::strtol; // expect: strtol
    return convert(text, nullptr, 10);
}

int letterPlace(char c)
{
    return c - 'a';
}

char digitWritten(int value)
{
    return char('0' + value % 10);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

void countThroughTheParser(const QString& text, qint64 bytesLeft)
{
    QVector<int> values;
    if (const auto count = basic::fileCount(basic::plainInteger(text), bytesLeft / 4))
        values.reserve(count->toInt());
}
