/*
 * Works out what the columns of a plain text point cloud mean and turns its colour and intensity
 * values into levels of 0 to 255. Lines from the file's start go to sample; decide then fixes the
 * separator and gathers figures (range, decimal points) for each number of values. After that,
 * split takes a line apart and layout gives the meaning of its columns, decided once per number of
 * values from those figures and then kept. Calling split before decide uses the separator as it
 * was asked for.
 */
#include "textcolumns.h"

#include <basic/filenumbers.h>

#include "readerframe.h"

#include <algorithm>
#include <cmath>

namespace datamodelLaserScan {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Judges the spelling, not the value: "1.0" and "1e5" count as written with a point, "255" does
// not. Decimal commas have already become points in splitAt.
bool writtenWithPoint(const QString& field)
{
    return field.contains(QLatin1Char('.')) || field.contains(QLatin1Char('e'))
        || field.contains(QLatin1Char('E'));
}

// The values of a line apart by the separator, or by runs of blanks and tabs.
QStringList splitPlain(const QString& line, QChar separator, bool blanks)
{
    // Empty fields are dropped, so "1;;2;3" has three values, not four.
    if (!blanks)
        return line.trimmed().split(separator, Qt::SkipEmptyParts);
    QStringList fields;
    const int size = line.size();
    int i = 0;
    while (i < size) {
        while (i < size && isBlank(line.at(i)))
            ++i;
        const int begin = i;
        while (i < size && !isBlank(line.at(i)))
            ++i;
        if (i > begin)
            fields.append(line.mid(begin, i - begin));
    }
    return fields;
}

} // namespace

// Needs a layout of at least three columns, since x, y and z are written without a test. An
// intensity beside a colour stays "(not read)": seven columns with intensity 3 and colour 4 give
// "x y z (not read) red green blue".
QString ColumnLayout::description() const
{
    QStringList names;
    for (int i = 0; i < fields; ++i)
        names.append(trLaserScan("(not read)"));
    if (position == 1)
        names[0] = trLaserScan("id");
    names[position] = QStringLiteral("x");
    names[position + 1] = QStringLiteral("y");
    names[position + 2] = QStringLiteral("z");
    if (colour >= 0) {
        names[colour] = trLaserScan("red");
        names[colour + 1] = trLaserScan("green");
        names[colour + 2] = trLaserScan("blue");
    } else if (intensity >= 0) {
        names[intensity] = trLaserScan("intensity");
    }
    return names.join(QLatin1Char(' '));
}

int ColumnLayout::grey(double value) const
{
    double grey = value;
    switch (intensityScale) {
    case UnitRange:
        grey = value * 255.0;
        break;
    case ByteRange:
        break;
    // -2047 gives 0, 0 gives 127 and 2048 gives 255.
    case SignedRange:
        // The range of the scanners' 12-bit intensities, as PTS files hold them.
        grey = 255.0 * (value + 2047.0) / 4095.0;
        break;
    // 257 is 65535 / 255, so the largest 16-bit value gives exactly 255.
    case WordRange:
        grey = value / 257.0;
        break;
    case SampleRange:
        // A column with one and the same value in the evidence has no range to divide by and gets
        // a middle grey. Later values outside the range are held at 0 or 255 below.
        grey = intensityMaximum > intensityMinimum
            ? 255.0 * (value - intensityMinimum) / (intensityMaximum - intensityMinimum)
            : 127.0;
        break;
    }
    return boundedGrey(grey);
}

int ColumnLayout::channel(double value) const
{
    return boundedChannel(colourScale == Fractions ? value * 255.0 : value);
}

int boundedChannel(double value)
{
    // Negated on purpose: a NaN fails every comparison and ends here as 0, whereas a test for
    // value <= 0.0 would let it through to 255.
    if (!(value > 0.0))
        return 0;
    return value < 255.0 ? qRound(value) : 255;
}

int boundedGrey(double grey)
{
    if (!(grey > 0.0))
        return 0;
    // The bound comes before the cast because converting a double too large for an int is
    // undefined. 254.9 gives 254 here, but 255 in boundedChannel.
    return grey < 255.0 ? int(grey) : 255;
}

TextColumns::TextColumns(QChar separator)
    : m_separator(separator)
    , m_blanks(isBlank(separator))
{
}

void TextColumns::sample(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty())
        m_samples.append(trimmed);
}

int TextColumns::numericLines(QChar separator, bool blanks, bool decimalComma) const
{
    int count = 0;
    for (const QString& line : m_samples) {
        const QStringList fields = splitAt(line, separator, blanks, decimalComma);
        bool numbers = fields.size() >= 3;
        // Each call overwrites the flag, so the loop must stop at the first field that is no
        // number; otherwise a later good field would hide it.
        for (int i = 0; numbers && i < fields.size(); ++i)
            basic::plainNumber(fields.at(i), &numbers);
        count += numbers ? 1 : 0;
    }
    return count;
}

void TextColumns::decide()
{
    struct Candidate
    {
        QChar separator;
        bool blanks;
        bool decimalComma;
    };
    // The separator asked for first: it holds where another reads no more lines.
    const Candidate candidates[] = {{m_separator, m_blanks, false}, {QLatin1Char(' '), true, false},
        {QLatin1Char(','), false, false}, {QLatin1Char(';'), false, false},
        {QLatin1Char('\t'), false, false}, {QLatin1Char(';'), false, true},
        {QLatin1Char(' '), true, true}, {QLatin1Char('\t'), false, true}};
    // The starting mark is what the separator asked for reads. Only a strictly higher count
    // replaces it, so ties go to the earlier candidate: for "1;2;3" with a blank asked for, the
    // semicolon wins with decimal points, and the later semicolon with decimal commas only equals
    // it.
    int best = numericLines(m_separator, m_blanks, false);
    for (const Candidate& candidate : candidates) {
        const int lines
            = numericLines(candidate.separator, candidate.blanks, candidate.decimalComma);
        if (lines > best) {
            best = lines;
            m_separator = candidate.separator;
            m_blanks = candidate.blanks;
            m_decimalComma = candidate.decimalComma;
        }
    }
    if (best == 0) {
        // Nothing reads as numbers: the columns are those the lines split into.
        const auto splits = [this](QChar separator, bool blanks) {
            return std::any_of(m_samples.cbegin(), m_samples.cend(),
                [&](const QString& line) { return splitAt(line, separator, blanks).size() >= 3; });
        };
        // Blanks take over only if no sample line gives three fields at the separator asked for
        // and some line does at blanks. m_separator keeps its value, but splitting ignores it once
        // m_blanks is set.
        if (!m_blanks)
            m_blanks = !splits(m_separator, false) && splits(m_separator, true);
    }
    // Gathered only now, because the fields depend on the separator just chosen. Lines with
    // different numbers of values are judged apart.
    for (const QString& line : qAsConst(m_samples)) {
        const QStringList fields = split(line);
        if (fields.size() >= 3)
            add(m_figures[int(fields.size())], fields);
    }
    m_samples.clear();
}

QStringList TextColumns::splitAt(
    const QString& line, QChar separator, bool blanks, bool decimalComma)
{
    QStringList fields = splitPlain(line, separator, blanks);
    if (decimalComma) {
        for (QString& field : fields)
            field.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return fields;
}

QStringList TextColumns::split(const QString& line) const
{
    return splitAt(line, m_separator, m_blanks, m_decimalComma);
}

void TextColumns::add(Figures& figures, const QStringList& fields)
{
    QVector<double> values;
    values.reserve(fields.size());
    // All values are parsed before the figures are touched, so a line with a single bad field
    // leaves no trace in them.
    for (const QString& field : fields) {
        bool ok = false;
        values.append(basic::plainNumber(field, &ok));
        if (!ok)
            return;
    }
    const bool first = figures.lines == 0;
    if (first)
        figures.columns.resize(fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        ColumnFigures& column = figures.columns[i];
        const bool point = writtenWithPoint(fields.at(i));
        column.decimalPoint = column.decimalPoint || point;
        column.integers = column.integers && !point;
        // The first line sets the range itself; starting from the default 0 would give a column of
        // 500 to 600 a minimum of 0.
        column.minimum = first ? values.at(i) : qMin(column.minimum, values.at(i));
        column.maximum = first ? values.at(i) : qMax(column.maximum, values.at(i));
    }
    if (values.size() >= 6) {
        const double length = std::sqrt(values.at(3) * values.at(3) + values.at(4) * values.at(4)
            + values.at(5) * values.at(5));
        figures.unitVectorsAt3 = figures.unitVectorsAt3 && std::abs(length - 1.0) < 0.01;
    }
    ++figures.lines;
}

ColumnLayout TextColumns::decideLayout(const Figures& figures)
{
    ColumnLayout layout;
    const QVector<ColumnFigures>& columns = figures.columns;
    const int n = int(columns.size());
    layout.fields = n;
    const auto within = [&](int c, double low, double high) {
        return columns.at(c).minimum >= low && columns.at(c).maximum <= high;
    };
    const auto colourAt = [&](int c) {
        return c + 2 < n && within(c, 0, 255) && within(c + 1, 0, 255) && within(c + 2, 0, 255);
    };
    // Three columns of unit vectors: a normal, written with decimal points or, as "0 0 1",
    // without when every line's vector has the length 1.
    const auto normalsAt = [&](int c) {
        for (int k = c; k < c + 3; ++k) {
            if (k >= n || !within(k, -1.0, 1.0)
                || (columns.at(k).integers && !(c == 3 && figures.unitVectorsAt3)))
                return false;
        }
        return true;
    };
    // Three columns match no case and stay x y z. With four or five, the fourth is the intensity
    // whatever its range, and a fifth is not read.
    if (n == 4 || n == 5) {
        layout.intensity = 3;
    } else if (n == 6) {
        // Normals with a negative component fail the lower bound of 0, so only the position is
        // read.
        if (colourAt(3))
            layout.colour = 3;
    } else if (n >= 9 && normalsAt(3) && colourAt(6)) {
        // x y z nx ny nz r g b, as CloudCompare writes a cloud with normals.
        layout.colour = 6;
    } else if (n >= 7) {
        // id x y z r g b whenever the first column holds integers and the last three fit as
        // colours, also where one channel is the same on every line (a single point, blue
        // always 0); x y z r g b a otherwise.
        const bool idFirst = columns.at(0).integers;
        // "1 10.5 20.5 3.2 200 100 50" has an id and its colour at 4. "10.5 20.5 3.2 200 100 50
        // 255" has no integers in front, so its colour is at 3. With -700 as the fourth value
        // instead, 3 cannot be a colour: it becomes the intensity and the colour starts at 4.
        if (idFirst && colourAt(4)) {
            layout.position = 1;
            layout.colour = 4;
        } else if (colourAt(3)) {
            layout.colour = 3;
        } else if (colourAt(4)) {
            layout.intensity = 3;
            layout.colour = 4;
        }
    }
    if (layout.colour >= 0) {
        // The three channels share one scale. "0.5 0.2 1.0" are fractions; "0 1 1" without any
        // point are bytes, and so is "127.0 3.5 0", which goes beyond 1.
        bool fractions = false;
        bool beyondOne = false;
        for (int c = layout.colour; c < layout.colour + 3; ++c) {
            fractions = fractions || columns.at(c).decimalPoint;
            beyondOne = beyondOne || columns.at(c).maximum > 1.0;
        }
        layout.colourScale
            = fractions && !beyondOne ? ColumnLayout::Fractions : ColumnLayout::Bytes;
    }
    if (layout.intensity >= 0) {
        const ColumnFigures& column = columns.at(layout.intensity);
        layout.intensityMinimum = column.minimum;
        layout.intensityMaximum = column.maximum;
        // The order matters, since the narrower ranges lie within wider ones. A column of 0 to 200
        // is ByteRange, -5 to 200 SignedRange, 0 to 3000 WordRange and -3000 to 10 SampleRange.
        if (within(layout.intensity, 0, 1))
            layout.intensityScale = ColumnLayout::UnitRange;
        else if (within(layout.intensity, 0, 255))
            layout.intensityScale = ColumnLayout::ByteRange;
        else if (within(layout.intensity, -2048, 2048))
            layout.intensityScale = ColumnLayout::SignedRange;
        else if (within(layout.intensity, 0, 65535))
            layout.intensityScale = ColumnLayout::WordRange;
        else
            layout.intensityScale = ColumnLayout::SampleRange;
    }
    return layout;
}

// A decided layout is not revised, so the columns keep their meaning to the end of the file. The
// reference to an assumed layout holds only until another line without evidence overwrites
// m_assumed.
const ColumnLayout& TextColumns::layout(const QStringList& fields)
{
    const int n = int(fields.size());
    if (n < 3)
        return m_none;
    const auto known = m_layouts.find(n);
    if (known != m_layouts.end())
        return known->second;
    Figures& figures = m_figures[n];
    // The sample had no numeric line of this length, so this line becomes the only evidence,
    // provided all its values are numbers.
    if (figures.lines == 0)
        add(figures, fields);
    if (figures.lines == 0) {
        // No evidence yet: the line is read as the system's own files are written.
        Figures assumed;
        assumed.lines = 1;
        assumed.columns.resize(n);
        for (ColumnFigures& column : assumed.columns)
            column.maximum = 255.0;
        // Integer columns of 0 to 255 make six values x y z and a colour, and seven an id in front
        // of them. The result stays out of m_layouts, so the next numeric line of this length can
        // still decide.
        m_assumed = decideLayout(assumed);
        return m_assumed;
    }
    return m_layouts.emplace(n, decideLayout(figures)).first->second;
}

// Only looks up and decides nothing; a length that has merely been assumed gives null.
const ColumnLayout* TextColumns::decidedLayout(int fields) const
{
    const auto known = m_layouts.find(fields);
    return known == m_layouts.end() ? nullptr : &known->second;
}

QVector<ColumnLayout> TextColumns::usedLayouts() const
{
    QVector<ColumnLayout> used;
    // The map is sorted, so the layouts come in ascending number of values, without the assumed
    // ones.
    for (const auto& entry : m_layouts)
        used.append(entry.second);
    return used;
}

} // namespace datamodelLaserScan
