/*
 * Keeps the level structure of a bill of quantities, formats ordinal numbers by it and stores it
 * as XML. The ordered list of levels carries the work: widths cut and pad the numbers, and kinds
 * tell which level applies. insertLevelDots takes a whole number without dots, while
 * formatOrdinalNumber pads the part of a single element. Reading fills a separate structure and
 * copies it to the caller's only when the end tag is reached and the values read were valid.
 */
#include "boqinfo.h"

#include <algorithm>

#include <basic/serializable.h>
#include <model/xmlreading.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainWorkScope {

namespace {

using model::attributeText;

const QString infoElement = QStringLiteral("BoQInfo");
const QString levelElement = QStringLiteral("level");
const QString nameAttribute = QStringLiteral("name");
const QString labelAttribute = QStringLiteral("label");
const QString dateAttribute = QStringLiteral("date");
const QString fillCharAttribute = QStringLiteral("fillChar");
const QString kindAttribute = QStringLiteral("kind");
const QString widthAttribute = QStringLiteral("width");
const QString isNumAttribute = QStringLiteral("isNum");
const QString alignLeftAttribute = QStringLiteral("alignLeft");

QString translated(const char* text)
{
    return QCoreApplication::translate("domainWorkScope::BoQInfo", text);
}

// Leaves alignLeft at false, so levels made here are padded on the left.
BoQInfo::Level makeLevel(int kind, const QString& label, int width, bool isNum)
{
    BoQInfo::Level level;
    level.kind = kind;
    level.label = label;
    level.width = width;
    level.isNum = isNum;
    return level;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A missing flag keeps the default; any text other than "true" or "false" fails.
bool readFlag(const QXmlStreamReader& reader, const QString& name, bool& flag)
{
    if (!reader.attributes().hasAttribute(name))
        return true;
    const QString text = attributeText(reader, name);
    if (text != QLatin1String("true") && text != QLatin1String("false"))
        return false;
    flag = text == QLatin1String("true");
    return true;
}

bool readLevel(const QXmlStreamReader& reader, BoQInfo::Level& level)
{
    bool kindOk = false;
    level.kind = basic::plainInteger(attributeText(reader, kindAttribute), &kindOk);
    level.label = attributeText(reader, labelAttribute);
    const auto width
        = basic::fileCount(attributeText(reader, widthAttribute), BoQInfo::Level::maximumWidth);
    // Without a usable width the level gets 0, and the test below fails the whole read.
    level.width = width ? width->toInt() : 0;
    // Kinds from Unknown (0) to Index (4) pass, so 5 or -1 fails. The first failure leaves the
    // later flags unread, which does no harm because the caller then drops the structure.
    return kindOk && level.kind >= BoQInfo::Level::Unknown && level.kind <= BoQInfo::Level::Index
        && width
        && readFlag(reader, isNumAttribute, level.isNum)
        && readFlag(reader, alignLeftAttribute, level.alignLeft);
}

} // namespace

bool BoQInfo::Level::operator==(const Level& other) const
{
    return kind == other.kind && label == other.label && width == other.width
        && isNum == other.isNum && alignLeft == other.alignLeft;
}

// Name and labels are translated once, here, and keep the language in force when the object is
// built.
BoQInfo::BoQInfo()
    : m_name(translated("BoQ"))
    , m_label(translated("Default BoQ"))
    , m_date(QDate::currentDate())
    , m_fillChar(QLatin1Char('0'))
    , m_levels({makeLevel(Level::Section, translated("Main Section"), 2, true),
          makeLevel(Level::Section, translated("Sub Section"), 2, true),
          makeLevel(Level::Item, translated("Item"), 4, true),
          makeLevel(Level::Index, translated("Index"), 1, false)})
{
}

void BoQInfo::clear()
{
    m_name.clear();
    m_label.clear();
    m_date = QDate();
    m_fillChar = QLatin1Char('0');
    m_levels.clear();
}

bool BoQInfo::hasIndexLevel() const
{
    return !m_levels.isEmpty() && m_levels.last().kind == Level::Index;
}

// Counts these levels wherever they stand. formatOrdinalNumber uses the count as the position just
// after them, which relies on their coming first in the list.
int BoQInfo::sectionLevelCount() const
{
    return int(std::count_if(m_levels.cbegin(), m_levels.cend(), [](const Level& level) {
        return level.kind == Level::Lot || level.kind == Level::Section;
    }));
}

QString BoQInfo::insertLevelDots(const QString& number) const
{
    QStringList pieces;
    int position = 0;
    for (const Level& level : m_levels) {
        // A short number gives fewer pieces and no trailing dot. With widths 2, 2, 4, 1 and fill
        // character "0", " 1 2  30A" becomes "01.02.0030.A".
        if (position >= number.size())
            break;
        QString piece = number.mid(position, level.width);
        piece.replace(QLatin1Char(' '), m_fillChar);
        pieces.append(piece);
        position += level.width;
    }
    return pieces.join(QLatin1Char('.'));
}

void BoQInfo::parseOrdinalNumber(const QString& mask)
{
    QString text = mask.toUpper();
    text.remove(QLatin1Char('.'));
    // Tested before the levels are cleared, so a mask without an item level leaves the old
    // structure whole.
    if (!text.contains(QLatin1Char('P')))
        return;
    m_levels.clear();
    int start = 0;
    while (start < text.size()) {
        const QChar character = text.at(start);
        // A run of equal characters makes one level, so neighbouring sections need different
        // characters: "1122PPPPI" gives widths 2, 2, 4 and 1, but "1111PPPP" a single section of
        // 4. Dots are already gone and do not part a run, so "11.11PPPP" gives the same.
        int end = start;
        while (end < text.size() && text.at(end) == character)
            ++end;
        int kind = Level::Section;
        QString label = translated("Section");
        if (character == QLatin1Char('P')) {
            kind = Level::Item;
            label = translated("Item");
        } else if (character == QLatin1Char('I')) {
            kind = Level::Index;
            label = translated("Index");
        }
        // Index levels from a mask are numeric too, unlike the index level of the default
        // structure.
        m_levels.append(makeLevel(kind, label, end - start, true));
        start = end;
    }
}

// Pads but never cuts: width 4 with fill character "0" turns "30" into "0030" and leaves "12345"
// as it is.
QString BoQInfo::formatLevel(const Level& level, const QString& text) const
{
    return level.alignLeft ? text : text.rightJustified(level.width, m_fillChar);
}

QString BoQInfo::formatOrdinalNumber(
    int kind, int depth, const QString& part, const QString& index) const
{
    if (part.isEmpty())
        return QString();
    if (kind == 1) {
        // Counted from the start of the list: the "lot" and section levels, then the level just
        // after them; a category deeper than that keeps its part as it stands.
        const int position = depth - 1;
        // With the default levels, depths 1 and 2 take the two sections, depth 3 takes the item
        // level at position 2, and depth 4 returns its part unpadded. The last test keeps at()
        // within the list when no level follows the sections.
        if (position < 0 || position > sectionLevelCount() || position >= m_levels.size())
            return part;
        return formatLevel(m_levels.at(position), part);
    }
    if (kind != 2 && kind != 3)
        return part;
    const auto item = std::find_if(m_levels.cbegin(), m_levels.cend(),
        [](const Level& level) { return level.kind == Level::Item; });
    // The first item level counts. Without one the part stays unpadded but can still get an index.
    // With the default levels, part "30" and index "A" give "0030.A".
    QString own = item == m_levels.cend() ? part : formatLevel(*item, part);
    if (hasIndexLevel() && !index.isEmpty())
        own += QLatin1Char('.') + formatLevel(m_levels.last(), index);
    return own;
}

bool BoQInfo::operator==(const BoQInfo& other) const
{
    return m_name == other.m_name && m_label == other.m_label && m_date == other.m_date
        && m_fillChar == other.m_fillChar && m_levels == other.m_levels;
}

int parseLevelKind(const QString& text)
{
    const QString lower = text.toLower();
    if (lower == QLatin1String("lot"))
        return BoQInfo::Level::Lot;
    if (lower == QLatin1String("boqlevel"))
        return BoQInfo::Level::Section;
    if (lower == QLatin1String("item"))
        return BoQInfo::Level::Item;
    if (lower == QLatin1String("index"))
        return BoQInfo::Level::Index;
    return BoQInfo::Level::Unknown;
}

void writeBoQInfo(QXmlStreamWriter& writer, const BoQInfo& info)
{
    writer.writeStartElement(infoElement);
    writer.writeAttribute(nameAttribute, basic::xmlSafeText(info.getName()));
    writer.writeAttribute(labelAttribute, basic::xmlSafeText(info.getLabel()));
    // An invalid date is left out; readBoQInfo takes the absent attribute as no date.
    if (info.getDate().isValid())
        writer.writeAttribute(dateAttribute, info.getDate().toString(Qt::ISODate));
    writer.writeAttribute(fillCharAttribute, QString(info.getFillChar()));
    for (const BoQInfo::Level& level : info.getLevels()) {
        writer.writeStartElement(levelElement);
        writer.writeAttribute(kindAttribute, QString::number(level.kind));
        writer.writeAttribute(labelAttribute, basic::xmlSafeText(level.label));
        writer.writeAttribute(widthAttribute, QString::number(level.width));
        writer.writeAttribute(isNumAttribute, boolText(level.isNum));
        writer.writeAttribute(alignLeftAttribute, boolText(level.alignLeft));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

bool readBoQInfo(QXmlStreamReader& reader, BoQInfo& info)
{
    if (!model::isStartOf(reader, infoElement))
        return false;
    BoQInfo read;
    // A fresh structure already has four levels and today's date; without clearing, the levels
    // read would be appended to those four.
    read.clear();
    read.setName(attributeText(reader, nameAttribute));
    read.setLabel(attributeText(reader, labelAttribute));
    const QString dateText = attributeText(reader, dateAttribute);
    read.setDate(QDate::fromString(dateText, Qt::ISODate));
    // Errors are only noted from here on, and reading continues, so the reader reaches the end tag
    // even when a value is bad.
    bool valid = dateText.isEmpty() || read.getDate().isValid();
    // Without the attribute the "0" set by clear() stays; an empty text or one of several
    // characters makes the read fail.
    if (reader.attributes().hasAttribute(fillCharAttribute)) {
        const QString fill = attributeText(reader, fillCharAttribute);
        valid = valid && fill.size() == 1;
        if (fill.size() == 1)
            read.setFillChar(fill.at(0));
    }
    while (!reader.atEnd()) {
        reader.readNext();
        if (model::isEndOf(reader, infoElement)) {
            if (valid)
                info = read;
            return valid;
        }
        if (model::isStartOf(reader, levelElement)) {
            BoQInfo::Level level;
            // readLevel stands first in the condition, so it runs even after an earlier error, and
            // valid can never return to true.
            valid = readLevel(reader, level) && valid;
            read.appendLevel(level);
        }
    }
    // Reached when the text ends or breaks before the end tag.
    return false;
}

} // namespace domainWorkScope
