/*
 * Guesses up axis and unit of an OBJ file ahead of the import and turns them into import options.
 * One pass over the text collects hints from the comments of the header and measures the box
 * around the vertices. applyTo then writes the findings into the options and returns a sentence
 * for each change, so it has to follow ofFile or ofText. A unit found in the header takes
 * precedence over one guessed from the size of the box.
 */
#include "importproposal.h"

#include "objtokens.h"

#include <domainBim/importoptions.h>

#include <basic/unitcatalog.h>

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace datamodelOBJ {

namespace {

// The longest side in metres beyond which a file read in metres cannot be a building.
constexpr double longestBuildingSide = 1000.0;
// Beyond this, centimetres would still leave more than a kilometre: millimetres are meant.
constexpr double longestInCentimetres = 10000.0;

// The name is compared whole with a lowercased word, so new entries must be in lower case.
struct UnitName
{
    const char* name;
    const char* code;
};

// The names a header gives its unit, with the unit catalogue's codes.
const UnitName unitNames[] = {{"mm", "mm"}, {"millimeter", "mm"}, {"millimeters", "mm"},
    {"millimetre", "mm"}, {"millimetres", "mm"}, {"cm", "cm"}, {"centimeter", "cm"},
    {"centimeters", "cm"}, {"centimetre", "cm"}, {"centimetres", "cm"}, {"m", "m"},
    {"meter", "m"}, {"meters", "m"}, {"metre", "m"}, {"metres", "m"}, {"in", "in"},
    {"inch", "in"}, {"inches", "in"}, {"ft", "ft"}, {"foot", "ft"}, {"feet", "ft"}};

// The name may stand anywhere in a comment and in any case; the first entry that fits is taken.
struct ProducerAxes
{
    const char* name;
    ImportProposal::UpAxis upAxis;
};

// Writers whose OBJ files have known axes, as their own header comments name them: Blender's
// and SketchUp's exports turn their Z up into Y up, 3ds Max's Max2Obj writes Max's Z up.
const ProducerAxes producers[] = {{"Blender", ImportProposal::UpAxis::Y},
    {"SketchUp", ImportProposal::UpAxis::Y}, {"Max2Obj", ImportProposal::UpAxis::Z}};

// Matches "Up axis: +Z" or "up_axis=y" through the first group and "Z up" or "y-up" through the
// second, so callers have to look at both. A minus before the letter gives no match.
const QRegularExpression& upAxisPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\bup[\\s_-]*axis\\s*[:=]?\\s*\\+?([yz])\\b|\\b([yz])[\\s_-]+up\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The colon or equals sign is required: "Units: mm" matches, while "units mm" in running text does
// not.
const QRegularExpression& unitPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\bunits?\\s*[:=]\\s*([a-z]+)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Empty for a word not in the table; readHeaderComment then still accepts a unit from a later
// comment.
QString unitCodeOf(const QString& name)
{
    const QString lower = name.toLower();
    for (const UnitName& unit : unitNames) {
        if (lower == QLatin1String(unit.name))
            return QLatin1String(unit.code);
    }
    return QString();
}

// The factor turns a length in the unit into metres, as applyTo multiplies the file's extent by
// it.
double unitFactor(const QString& code)
{
    // The built-in units are registered with the default catalogue.
    basic::UnitCatalog::instance();
    return basic::UnitCatalog::scaleFactor(code);
}

// The text of the line up to its line end.
std::string_view lineAt(std::string_view text, std::size_t& position)
{
    const std::size_t end = std::min(text.find('\n', position), text.size());
    std::string_view line = text.substr(position, end - position);
    // After a last line without line end this lies one past the text's size, so callers must test
    // with "<" before calling again; substr throws for such a start.
    position = end + 1;
    return line;
}

} // namespace

ImportProposal ImportProposal::ofFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return ImportProposal();
    const qint64 size = file.size();
    if (size <= 0)
        return ImportProposal();
    // Mapped rather than read: the proposal reads every vertex before the reader does.
    if (const uchar* data = file.map(0, size)) {
        // The array borrows the mapped bytes without copying them, so it must not outlive the file
        // object. Its length is an int: of a larger file only the first 2147483647 bytes are
        // looked at.
        const QByteArray text
            = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(std::min<qint64>(
                                                                                size, std::numeric_limits<int>::max())));
        return ofText(text);
    }
    // Reached when the file cannot be mapped; the result is the same at the cost of a copy in
    // memory.
    return ofText(file.readAll());
}

ImportProposal ImportProposal::ofText(const QByteArray& bytes)
{
    ImportProposal proposal;
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    std::array<double, 3> minimum;
    std::array<double, 3> maximum;
    // The bounds start inverted, so that the first vertex replaces both on each axis.
    minimum.fill(std::numeric_limits<double>::max());
    maximum.fill(std::numeric_limits<double>::lowest());
    bool inHeader = true;
    bool anyVertex = false;
    ObjTokens tokens;
    for (std::size_t position = 0; position < text.size();) {
        tokens.split(lineAt(text, position));
        if (tokens.isEmpty())
            continue;
        const std::string_view keyword = tokens.at(0);
        if (keyword.front() == '#') {
            if (inHeader) {
                const std::string_view line = tokens.line().substr(1);
                proposal.readHeaderComment(
                    decodeText(line.data(), int(line.size())).trimmed());
            }
            continue;
        }
        if (keyword != "v") {
            // Geometry closes the header for good, while statements such as "mtllib" or "o" leave
            // it open for comments that follow them.
            inHeader = inHeader && keyword != "f" && keyword != "vt" && keyword != "vn";
            continue;
        }
        inHeader = false;
        std::array<double, 3> point;
        // Four tokens are the keyword and three coordinates. A vertex that fails here is left out
        // of the box but has already closed the header.
        if (tokens.size() < 4 || !parseDouble(tokens.at(1), point[0])
            || !parseDouble(tokens.at(2), point[1]) || !parseDouble(tokens.at(3), point[2]))
            continue;
        anyVertex = true;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            minimum[axis] = std::min(minimum[axis], point[axis]);
            maximum[axis] = std::max(maximum[axis], point[axis]);
        }
    }
    // Without a vertex the bounds are still inverted and their difference means nothing; the side
    // then keeps its initial value and leads to no guess.
    if (anyVertex) {
        for (std::size_t axis = 0; axis < 3; ++axis)
            proposal.m_largestSide
                = std::max(proposal.m_largestSide, maximum[axis] - minimum[axis]);
    }
    return proposal;
}

void ImportProposal::readHeaderComment(const QString& comment)
{
    if (comment.isEmpty())
        return;
    const QRegularExpressionMatch up = upAxisPattern().match(comment);
    if (up.hasMatch()) {
        // A comment naming the axis outranks what its producer usually writes.
        const QString axis = up.captured(1).isEmpty() ? up.captured(2) : up.captured(1);
        m_upAxis = axis.compare(QLatin1String("z"), Qt::CaseInsensitive) == 0 ? UpAxis::Z : UpAxis::Y;
        m_upAxisSource = comment;
    } else if (m_upAxisSource.isEmpty()) {
        // Runs only while no source is known, so a producer never displaces an axis found earlier.
        // A "Blender" line followed by "Z up" ends as Z, and so does the reverse order.
        for (const ProducerAxes& producer : producers) {
            if (comment.contains(QLatin1String(producer.name), Qt::CaseInsensitive)) {
                m_upAxis = producer.upAxis;
                m_upAxisSource = QLatin1String(producer.name);
                break;
            }
        }
    }
    const QRegularExpressionMatch unit = unitPattern().match(comment);
    // The first recognised unit stays, unlike the up axis, where a later explicit comment replaces
    // an earlier one.
    if (unit.hasMatch() && m_statedUnit.isEmpty())
        m_statedUnit = unitCodeOf(unit.captured(1));
}

// Options without a finding keep the caller's values, and the list is empty when nothing was
// changed.
QStringList ImportProposal::applyTo(domainBim::ImportOptions& options) const
{
    QStringList lines;
    if (m_upAxis == UpAxis::Z) {
        options.axisIndex[0] = 0;
        options.axisIndex[1] = 1;
        options.axisIndex[2] = 2;
        lines << tr("The file is Z up (%1): its axes are kept as they stand.").arg(m_upAxisSource);
    } else if (m_upAxis == UpAxis::Y) {
        options.axisIndex[0] = 0;
        // The selector -3 takes the negated z, so the file's point (1, 2, 3) becomes (1, -3, 2): a
        // quarter turn about x, which does not mirror the model.
        options.axisIndex[1] = -3;
        options.axisIndex[2] = 1;
        lines << tr("The file is Y up (%1): its Y becomes Z and its Z becomes -Y.")
                     .arg(m_upAxisSource);
    }
    if (!m_statedUnit.isEmpty()) {
        options.unit = m_statedUnit;
        options.scale = unitFactor(m_statedUnit);
        lines << tr("The file states its unit: %1.").arg(m_statedUnit);
    } else if (options.scale == 1.0 && m_largestSide > longestBuildingSide) {
        const QString code = m_largestSide > longestInCentimetres ? QStringLiteral("mm")
                                                                  : QStringLiteral("cm");
        options.unit = code;
        options.scale = unitFactor(code);
        lines << tr("The file states no unit and would be %1 km long in metres: %2 is "
                    "proposed, which makes it %3 m long.")
                     .arg(QString::number(m_largestSide / 1000.0, 'f', 1), code,
                         QString::number(m_largestSide * options.scale, 'f', 1));
    }
    return lines;
}

} // namespace datamodelOBJ
