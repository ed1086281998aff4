#pragma once

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace domainWorkScope {

// The structure of a bill of quantities: its name, label and date, the character that fills
// ordinal numbers up to a level's width, and its ordinal-number levels in order.
class BoQInfo
{
public:
    struct Level
    {
        enum Kind { Unknown = 0, Lot = 1, Section = 2, Item = 3, Index = 4 };
        // Wider than any ordinal number has a level: the widest a file may give, since the
        // number of every element is filled up to its level's width.
        static constexpr int maximumWidth = 64;

        int kind = Unknown;
        QString label;
        int width = 1;
        bool isNum = true;
        bool alignLeft = false;

        bool operator==(const Level& other) const;
    };

    // Dated today, named "BoQ", labelled "Default BoQ", filled with "0", with two section
    // levels of width 2, an item level of width 4 and a non-numeric index level of width 1.
    BoQInfo();

    // No date, empty name and label, fill character "0", no levels.
    void clear();
    void appendLevel(const Level& level) { m_levels.append(level); }

    const QString& getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& getLabel() const { return m_label; }
    void setLabel(const QString& label) { m_label = label; }
    const QDate& getDate() const { return m_date; }
    void setDate(const QDate& date) { m_date = date; }
    QChar getFillChar() const { return m_fillChar; }
    void setFillChar(QChar fillChar) { m_fillChar = fillChar; }
    const QList<Level>& getLevels() const { return m_levels; }

    // True when the last level is an index level.
    bool hasIndexLevel() const;
    // Number of "lot" and section levels.
    int sectionLevelCount() const;
    // The ordinal number cut into consecutive pieces of the level widths, joined by ".", blanks
    // replaced by the fill character; characters beyond the defined levels are dropped.
    QString insertLevelDots(const QString& number) const;
    // A mask such as "1122PPPPI" (dots ignored, any case) that holds a "P" replaces the levels
    // by one numeric, right-aligned level per run of equal characters: "P" an item level, "I"
    // an index level, any other character a section level. Without "P" nothing changes.
    void parseOrdinalNumber(const QString& mask);
    // The own part of an element's ordinal number, empty for an empty part. A category (kind 1)
    // of `depth` (from 1) takes the level at position depth - 1 of the list, up to the level
    // just after the "lot" and section levels; deeper categories keep the part as it stands.
    // Items (kinds 2 and 3) take the item level, followed by "." and the index formatted by the
    // index level when the structure ends with one and the index is not empty. A level pads
    // the text on the left with the fill character to its width unless it is left-aligned.
    QString formatOrdinalNumber(
        int kind, int depth, const QString& part, const QString& index) const;

    bool operator==(const BoQInfo& other) const;
    bool operator!=(const BoQInfo& other) const { return !(*this == other); }

private:
    QString formatLevel(const Level& level, const QString& text) const;

    QString m_name;
    QString m_label;
    QDate m_date;
    QChar m_fillChar;
    QList<Level> m_levels;
};

// "lot", "boqlevel", "item" and "index" in any case; Unknown for other texts.
int parseLevelKind(const QString& text);

// Writes the structure as "BoQInfo": "name", "label", "date" (ISO 8601, only when set) and
// "fillChar", with one "level" ("kind", "label", "width", "isNum", "alignLeft") per level.
void writeBoQInfo(QXmlStreamWriter& writer, const BoQInfo& info);
// Reads a "BoQInfo" element, the reader standing on its start tag, up to its end tag. False,
// leaving the structure as it was, when the element ends early or holds a date, a fill
// character, a level kind or a width that cannot be read.
bool readBoQInfo(QXmlStreamReader& reader, BoQInfo& info);

} // namespace domainWorkScope
