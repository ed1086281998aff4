#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>

namespace datamodelLaserScan {

// What the columns of the lines with one number of values mean.
struct ColumnLayout
{
    enum ColourScale { Bytes, Fractions };
    enum IntensityScale { UnitRange, ByteRange, SignedRange, WordRange, SampleRange };

    int fields = 0;
    // Column of x (y and z follow); 1 when the line begins with a point id.
    int position = 0;
    // Column of red (green and blue follow), -1 without colour.
    int colour = -1;
    ColourScale colourScale = Bytes;
    // Column of the intensity, -1 without; used for grey only when there is no colour.
    int intensity = -1;
    IntensityScale intensityScale = ByteRange;
    double intensityMinimum = 0.0;
    double intensityMaximum = 255.0;

    bool isPoint() const { return fields >= 3; }
    // The columns in words, those not read named as such: "x y z red green blue (not read)".
    QString description() const;
    // The grey level 0 to 255 of an intensity read in this layout.
    int grey(double intensity) const;
    // A colour channel 0 to 255 of a value read in this layout.
    int channel(double value) const;
};

// A colour channel 0 to 255 of a value read as one: held at its bounds before it is rounded,
// so that a value far beyond them (or no number) gives 0 or 255.
int boundedChannel(double value);
// A grey level 0 to 255 of a value on that scale, its fraction dropped; held at its bounds
// before the cast in the same way.
int boundedGrey(double grey);

// Decides the columns of a plain text point cloud from its lines, as the readers of other
// programs do: by the number of values, whether a first column of integers is a point id,
// whether three columns hold colours (0 to 255, or fractions 0 to 1 written with a decimal
// point) and whether a fourth column is an intensity. The lines given to sample are those at
// the file's start; a number of values that they do not show is decided from its first line.
// Only lines whose every value is a number are evidence.
class TextColumns
{
public:
    // Blanks and tabs both separate when the separator is a blank. The separator asked for
    // holds unless the sample lines read as numbers in more lines apart by blanks, commas
    // (with blanks after them or not), semicolons or tabs, with decimal points, or with decimal
    // commas where commas do not separate.
    explicit TextColumns(QChar separator);

    void sample(const QString& line);
    // Ends the sampling: fixes the separator.
    void decide();

    QStringList split(const QString& line) const;
    // The layout for lines of that many values (fields below 3: no point).
    const ColumnLayout& layout(const QStringList& fields);
    // The layouts used so far, by number of values.
    QVector<ColumnLayout> usedLayouts() const;
    // The layout already decided for lines of that many values, or none.
    const ColumnLayout* decidedLayout(int fields) const;
    // Whether blanks and tabs separate the values; the separator otherwise.
    bool splitsAtBlanks() const { return m_blanks; }
    QChar separator() const { return m_separator; }

private:
    struct ColumnFigures
    {
        bool integers = true;
        bool decimalPoint = false;
        double minimum = 0.0;
        double maximum = 0.0;
    };
    struct Figures
    {
        int lines = 0;
        QVector<ColumnFigures> columns;
        // Whether the fourth to sixth values of every line form a vector of length 1.
        bool unitVectorsAt3 = true;
    };

    static QStringList splitAt(
        const QString& line, QChar separator, bool blanks, bool decimalComma = false);
    // How many sample lines split into three or more values that are all numbers.
    int numericLines(QChar separator, bool blanks, bool decimalComma) const;
    static void add(Figures& figures, const QStringList& fields);
    static ColumnLayout decideLayout(const Figures& figures);

    QChar m_separator;
    bool m_blanks = false;
    // The values are written with a decimal comma (the columns apart by semicolons or blanks).
    bool m_decimalComma = false;
    QStringList m_samples;
    std::map<int, Figures> m_figures;
    std::map<int, ColumnLayout> m_layouts;
    ColumnLayout m_none;
    ColumnLayout m_assumed;
};

} // namespace datamodelLaserScan
