// Numbers from outside and the program's own, as the numbers check must tell them apart.
#include <basic/filenumbers.h>

#include <QDataStream>
#include <QImage>
#include <QLineEdit>
#include <QSettings>
#include <QString>

#include <cstring>

int fromAFile(const QString& text)
{
    return text.toInt(); // expect: QString::toInt
}

double fromARow(const QVariant& value)
{
    return value.toDouble(); // expect: QVariant::toDouble
}

int throughTheParser(const QString& text)
{
    return basic::plainInteger(text);
}

int typedIntoAWidget(const QLineEdit& edit)
{
    return edit.text().toInt();
}

int fromOwnSettings(const QSettings& settings)
{
    return settings.value(QStringLiteral("count")).toInt();
}

int written(const QString& text)
{
    return QByteArray("12").toInt() + QLocale::c().toInt(text); // expect: QLocale::toInt
}

int streamed(QDataStream& stream)
{
    int read = 0;
    stream >> read; // expect: QDataStream >> int
    return read;
}

quint32 bitsOf(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bytesAsNumber(const char* bytes)
{
    return *reinterpret_cast<const float*>(bytes); // expect: bytes cast to const float *
}

QRgb firstPixel(const QImage& image)
{
    return *reinterpret_cast<const QRgb*>(image.constScanLine(0));
}
