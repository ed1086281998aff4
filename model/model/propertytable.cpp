/*
 * Compares the properties of the selected elements and renders the result as an HTML table, equal
 * values first and differing ones below. The html method fills the caches through collect, sorts
 * the common keys and turns each value into cell text with the helpers here. The caches share the
 * key text as their key and outlive a call, so a new filter or sort order can be shown without
 * collecting again. They are not checked against the elements passed in: after a change of
 * selection or of compared types the caller has to ask for a fresh run.
 */
#include "propertytable.h"

#include "commonproperties.h"
#include "globalproject.h"
#include "project.h"

#include <basic/serializable.h>
#include <basic/textutils.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegExp>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace model {

namespace {

// Progress goes through the global project; a project that has none reports nothing and the work
// goes on.
void reportMessage(IProject* project, const QString& text)
{
    if (IGlobalProject* global = project->getGlobalProject())
        global->progressMessage(text);
}

void reportStatus(IProject* project, const QString& text)
{
    if (IGlobalProject* global = project->getGlobalProject())
        global->progressStatus(text);
}

// A measured number as every cell shows it: four decimals in the reader's locale.
QString measureText(double number)
{
    // The L in the place marker selects the default locale, which also sets the decimal sign and
    // digit grouping: 0.2 reads "0.2000" in an English locale and "0,2000" in a German one.
    return QStringLiteral("%L1").arg(number, 0, 'f', 4);
}

// A text of measured numbers (a list of layer thicknesses "0.2;0.1") in the form of the number
// cells; empty when the text is anything else.
QString measuresText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QString();
    // All parts or none: "0.2;0.1" becomes "0.2000;0.1000", while "0.2;abc" gives an empty text,
    // which makes valueText fall back to showing the text itself.
    QStringList numbers;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        bool ok = false;
        const double number = basic::plainNumber(part.trimmed(), &ok);
        if (!ok || !std::isfinite(number))
            return QString();
        numbers << measureText(number);
    }
    return numbers.join(QLatin1Char(';'));
}

// The value of a common property as it stands in its cell; a text of numbers with a unit
// shows its numbers as the number cells do.
QString valueText(const QVariant& value, int dataType, bool measured)
{
    // Integers are shown as their plain text, without the four decimals of the floating-point
    // types.
    switch (dataType) {
    case DataTypeLong:
    case DataTypeInt:
        return htmlText(value.toString());
    case DataTypeDouble:
    case DataTypeFloat: {
        // A value that does not convert to a number is shown as its escaped text instead of a
        // misleading 0.
        bool ok = false;
        const double number = basic::plainNumber(value, &ok);
        return ok ? measureText(number) : htmlText(value.toString());
    }
    case DataTypeAnyURI: {
        const QString link = value.toString();
        // Only addresses with an accepted scheme become links; other URI values appear as plain
        // text, shortened in the same way.
        if (!isLinkAddress(link))
            return htmlText(basic::elideMiddle(link, 50));
        // The address stands inside quoted attributes, so its quotes need escaping too. The link
        // target and the tooltip carry the whole address, and only the visible text is cut to 50.
        const QString attribute = htmlAttribute(link);
        return QStringLiteral("<a href=\"") + attribute + QStringLiteral("\" title=\"") + attribute
            + QStringLiteral("\">") + htmlText(basic::elideMiddle(link, 50))
            + QStringLiteral("</a>");
    }
    default: {
        // Without a unit the numbers stay empty and the text takes the general path below, so
        // "0.2;0.1" is reformatted only when the property is measured.
        if (const QString numbers = measured ? measuresText(value.toString()) : QString();
            !numbers.isEmpty())
            return numbers;
        // Shortened before escaping, so that no entity and no line break is cut in two.
        const QStringList lines
            = basic::elideMiddle(readableListText(value.toString()), 300).split(QLatin1Char('\n'));
        // Lines are escaped one by one and joined afterwards, because escaping the joined text
        // would turn the line break tags into visible text.
        QStringList escaped;
        escaped.reserve(lines.size());
        for (const QString& line : lines)
            escaped.append(basic::xmlEscape(line));
        return escaped.join(QStringLiteral("<br>"));
    }
    }
}

// A number of a list as a reader wants it: at most four decimals, no trailing zeros.
QString listNumber(double number)
{
    // For example 0.25 passes through "0.2500" to "0.25", and 100 through "100.0000" and "100." to
    // "100".
    QString text = QString::number(number, 'f', 4);
    // Zeros are chopped only when there is a decimal point, which also stops the loop before it
    // reaches the zeros of the whole part.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative number such as -0.00001 rounds to "-0.0000" and is trimmed to "-0"; the sign
    // is dropped here.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Walks a JSON value that Qt's parser read, which refuses deep nesting
// (QJsonParseError::DeepNesting).
// NOLINTNEXTLINE(misc-no-recursion)
QString jsonText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return listNumber(basic::plainNumber(value));
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QStringList items;
        for (const QJsonValue& item : value.toArray())
            items.append(jsonText(item));
        // Inner arrays get round brackets while readableListText drops the outermost ones, so
        // [[1,2],[3,4]] reads "(1, 2), (3, 4)".
        return QLatin1Char('(') + items.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    case QJsonValue::Object: {
        // The object is held in a local because begin and end must come from the same object; two
        // calls of toObject would give iterators of two temporaries.
        const QJsonObject object = value.toObject();
        QStringList items;
        for (auto it = object.begin(); it != object.end(); ++it)
            items.append(it.key() + QStringLiteral(": ") + jsonText(it.value()));
        return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default:
        // A null entry becomes an empty text but keeps its place between the commas.
        return QString();
    }
}

} // namespace

QString readableListText(const QString& text)
{
    // A cheap look at the brackets spares ordinary texts the JSON parser. Trimming serves the test
    // and the parser only; a text that is no list is returned with its spaces.
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']')))
        return text;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    // Text in brackets that is not valid JSON, such as "[see plan]", stays as it was.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return text;
    // The list ["a", 0.50] becomes "a, 0.5", and an empty list becomes an empty text.
    QStringList items;
    for (const QJsonValue& item : document.array())
        items.append(jsonText(item));
    return items.join(QStringLiteral(", "));
}

namespace {

// The data type in a smaller font on one line, so that it takes little of a narrow panel.
QString dataTypeCell(int dataType)
{
    return QStringLiteral("<td style=\"white-space: nowrap\"><font size=\"-1\">")
        + dataTypeToString(dataType) + QStringLiteral("</font></td>");
}

// A property name whose words run together ("BuildingStoreyName") may break between them in
// a narrow column: a zero-width space stands before each capital that follows a small letter.
QString nameText(const QString& name)
{
    QString text;
    text.reserve(name.size() + 8);
    // Runs of capitals stay together: "IFCWall" gets no break, "BuildingStoreyName" gets one
    // before "Storey" and one before "Name".
    for (int i = 0; i < name.size(); ++i) {
        if (i > 0 && name.at(i).isUpper() && name.at(i - 1).isLower())
            text += QChar(0x200B);
        text += name.at(i);
    }
    return htmlText(text);
}

// The unit the shown values share; values in several units name theirs in the range text.
QString unitSuffix(const QString& unit)
{
    return unit.isEmpty() ? QString() : QStringLiteral(" [") + htmlText(unit) + QStringLiteral("]");
}

QString rowStart(int index)
{
    return index % 2 == 1 ? QStringLiteral("<tr bgcolor=\"#eeeeee\">") : QStringLiteral("<tr>");
}

} // namespace

// Quotes pass unchanged, so the result suits text between tags; attribute values need
// htmlAttribute.
QString htmlText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            escaped += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            escaped += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            escaped += QLatin1String("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

QString htmlAttribute(const QString& text)
{
    // The ampersands are escaped first. Replacing the quotes before that would turn the "&quot;"
    // just made into "&amp;quot;".
    QString escaped = htmlText(text);
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    escaped.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return escaped;
}

bool isLinkAddress(const QString& address)
{
    static const QStringList schemes {QStringLiteral("http"), QStringLiteral("https"),
        QStringLiteral("ftp"), QStringLiteral("file"), QStringLiteral("mailto")};
    // A text without a scheme is refused, and so is a drive path such as "C:/plans", whose scheme
    // would be "c".
    const QUrl url(address.trimmed());
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

// The project pointer is used without a null check while collecting and reporting, so it must stay
// valid as long as the table is used.
PropertyTable::PropertyTable(IProject* project)
    : m_project(project)
{
}

void PropertyTable::clear()
{
    // The four caches are emptied together since they are read by the same key texts; an empty
    // m_equal is also what makes html collect again.
    m_equal.clear();
    m_differing.clear();
    m_units.clear();
    m_types.clear();
}

void PropertyTable::collect(const QList<Element*>& elements, bool onlyComparedTypes)
{
    // The caches describe one comparison; nothing of an earlier one may stay.
    clear();
    reportMessage(m_project, QCoreApplication::translate("model::IProject", "Get properties ..."));
    // A list of Element pointers does not convert to a list of base class pointers, hence the
    // copy.
    QList<IContainerObject*> nodes;
    nodes.reserve(elements.size());
    for (Element* element : elements)
        nodes.append(element);
    CommonPropertiesOptions options;
    options.onlyActiveTypes = onlyComparedTypes;
    options.maxTextLength = 1000;
    CommonProperties(m_project).collect(nodes, m_equal, m_differing, options, &m_units);
    // These types let keyOf find a key by its text without parsing it.
    m_project->getPropertyTypes(m_project->getSupportedDomainMask(), m_types);
}

QStringList PropertyTable::sortedCommonKeys(bool byDisplayName) const
{
    // Sorting by key text first gives a repeatable order, which the stable sorts that follow keep
    // among keys they rank equal.
    QStringList keys = m_equal.keys();
    std::sort(keys.begin(), keys.end());
    if (byDisplayName)
        sortByDisplayName(keys);
    // What an object is comes first, in this order.
    static const QStringList identity {QStringLiteral("ifcType"), QStringLiteral("Name"),
        QStringLiteral("Description"), QStringLiteral("ObjectType"),
        QStringLiteral("PredefinedType"), QStringLiteral("Tag"), QStringLiteral("GlobalId")};
    // The rank is the place in the identity list, so "Name" gets 1 and an unlisted name gets 7,
    // behind all listed ones. It compares the key's own name, not the display name, and therefore
    // works the same in both orders.
    const auto rank = [this](const QString& keyText) {
        const int found = identity.indexOf(keyOf(keyText).getName());
        return found < 0 ? identity.size() : found;
    };
    std::stable_sort(keys.begin(), keys.end(),
        [&rank](const QString& a, const QString& b) { return rank(a) < rank(b); });
    return keys;
}

void PropertyTable::sortByDisplayName(QStringList& keys) const
{

    // Keys without a registered type go last, in key-text order, so that the order stays a
    // strict weak one.
    QHash<QString, QString> names;
    // The lower-case names are gathered once, so the comparison looks up no types and ignores
    // case.
    for (const QString& keyText : qAsConst(keys)) {
        if (const PropertyType* type = PropertyType::lookup(keyText))
            names.insert(keyText, type->getDisplayName().toLower());
    }
    std::stable_sort(keys.begin(), keys.end(), [&names](const QString& a, const QString& b) {
        const auto first = names.constFind(a);
        const auto second = names.constFind(b);
        // Two keys without a type compare false both ways and so count as equal; a key with a type
        // precedes one without.
        if (first == names.cend())
            return false;
        if (second == names.cend())
            return true;
        return *first < *second;
    });
}

PropertyTypeKey PropertyTable::keyOf(const QString& keyText) const
{
    const auto found = m_types.constFind(keyText);
    // Keys missing from the collected types are rebuilt from their text.
    return found != m_types.cend() ? *found : PropertyTypeKey::fromString(keyText);
}

QString PropertyTable::html(const QList<Element*>& elements, int maxCount, bool byDisplayName,
    const QString& filter, bool fresh, bool equalLinks, bool onlyComparedTypes)
{
    // Both refusals come before the caches are touched, so a call with too many or no elements
    // leaves the last comparison in place.
    if (maxCount < elements.size())
        return QCoreApplication::translate("model::IProject", "More than %1 elements selected!")
            .arg(maxCount);
    if (elements.isEmpty())
        return QCoreApplication::translate("model::IProject", "No elements selected!");
    if (fresh)
        clear();
    // The choice of compared types takes effect only when collecting. A comparison that found no
    // equal values looks like an empty cache and is collected again on the next call.
    if (m_equal.isEmpty())
        collect(elements, onlyComparedTypes);

    const QStringList keys = sortedCommonKeys(byDisplayName);
    reportStatus(m_project, QCoreApplication::translate("model::IProject", "Show properties ..."));

    // exactMatch has to cover the whole text, so the stars on both sides make the filter match
    // anywhere: "area" finds "NetArea". Wildcards typed in the filter work as well.
    const QRegExp pattern(
        QLatin1Char('*') + filter + QLatin1Char('*'), Qt::CaseInsensitive, QRegExp::Wildcard);
    const auto shownByFilter
        = [&](const QString& text) { return filter.isEmpty() || pattern.exactMatch(text); };

    // The span of group and section headings: the columns after the row number, which are name,
    // value and data type, plus the link column when shown.
    const int columns = equalLinks ? 4 : 3;
    QString html = QStringLiteral("<table width=\"100%\" cellpadding=\"3\" cellspacing=\"1\">")
        + QStringLiteral("<tr bgcolor=\"#428ecc\">") + QStringLiteral("<td></td>")
        + QStringLiteral("<td width=\"30%\"><font color=\"#fff\">")
        + QCoreApplication::translate("model::IProject", "Property Name")
        + QStringLiteral("</font></td>") + QStringLiteral("<td width=\"40%\"><font color=\"#fff\">")
        + QCoreApplication::translate("model::IProject", "Value") + QStringLiteral("</font></td>")
        + QStringLiteral(
            "<td width=\"25%\" style=\"white-space: nowrap\"><font size=\"-1\" color=\"#fff\">")
        + QCoreApplication::translate("model::IProject", "Data Type")
        + QStringLiteral("</font></td>");
    if (equalLinks)
        html += QStringLiteral("<td width=\"16\"></td>");
    html += QStringLiteral("</tr>");

    const QString equalTitle = htmlAttribute(QCoreApplication::translate(
        "model::IProject", "Show equal objects, check visible objects"));
    QString group;
    for (int i = 0; i < keys.size(); ++i) {
        const QString& keyText = keys.at(i);
        const PropertyTypeKey key = keyOf(keyText);
        const QString& name = key.getName();
        QString shown = name;
        if (byDisplayName) {
            if (const PropertyType* type = PropertyType::lookup(keyText))
                shown = type->getDisplayName();
        }

        QString rowGroup;
        // The search starts at the second character, so a leading colon does not make an empty
        // group. "Walls:Width" gives the group "Walls" and the shown name "Width".
        const int separator = shown.indexOf(QLatin1Char(':'), 1);
        if (separator > 0) {
            rowGroup = shown.left(separator);
            shown = shown.mid(separator + 1);
        }
        // Headings follow the sort order: one is written whenever the group differs from that of
        // the key before. A key without a group resets it silently.
        if (rowGroup != group) {
            group = rowGroup;
            if (!group.isEmpty())
                html += QStringLiteral("<tr bgcolor=\"#fff\">") + QStringLiteral("<td/>")
                    + QStringLiteral("<td colspan=\"%1\"><b>").arg(columns) + htmlText(group)
                    + QStringLiteral("</b></td>") + QStringLiteral("</tr>");
        }

        // A unit in the cache marks the value as measured, which lets valueText format a list of
        // numbers.
        const QString value = valueText(
            m_equal.value(keyText), key.getDataType(), !m_units.value(keyText).isEmpty());
        // The key's own name is searched along with the shown one, so a row is found by either
        // even when display names are listed.
        if (!shownByFilter(shown + name + value))
            continue;

        // The number is the place in the unfiltered list, so a property keeps its number whatever
        // the filter hides.
        html += rowStart(i) + QStringLiteral("<td style=\"white-space: nowrap\">")
            + QString::number(i + 1) + QStringLiteral("</td>") + QStringLiteral("<td title=\"")
            + htmlAttribute(name) + QStringLiteral("\">")
            + (rowGroup.isEmpty() ? QString() : QStringLiteral(" : ")) + nameText(shown)
            + QStringLiteral("</td><td>") + value + unitSuffix(m_units.value(keyText))
            + QStringLiteral("</td>") + dataTypeCell(key.getDataType());
        // The key text travels in the link target after the semicolon and is escaped as an
        // attribute, since it may hold quotes.
        if (equalLinks)
            html += QStringLiteral("<td>") + QStringLiteral("<a title=\"") + equalTitle
                + QStringLiteral("\" href=\"showEqualObjects;") + htmlAttribute(keyText)
                + QStringLiteral("\">")
                + QStringLiteral(" <img src=\":/core/Resources/equal_16x16.png\"/>")
                + QStringLiteral("</a>") + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }

    // Differing values are always in key-text order; the choice of display names affects only the
    // equal ones above.
    QStringList differing = m_differing.keys();
    std::sort(differing.begin(), differing.end());
    if (!differing.isEmpty())
        html += QStringLiteral("<tr bgcolor=\"#428ecc\"><td></td><td colspan=\"%1\"><font "
                               "color=\"#fff\">")
                    .arg(columns)
            + QCoreApplication::translate("model::IProject", "Different property values")
            + QStringLiteral("</font></td></tr>");
    // Numbering and shading start afresh in this section.
    for (int i = 0; i < differing.size(); ++i) {
        const QString& keyText = differing.at(i);
        const PropertyTypeKey key = keyOf(keyText);
        const QString text = m_differing.value(keyText);
        if (!shownByFilter(key.getName() + text))
            continue;
        html += rowStart(i) + QStringLiteral("<td style=\"white-space: nowrap\">")
            + QString::number(i + 1) + QStringLiteral("</td>") + QStringLiteral("<td>")
            + nameText(key.getName()) + QStringLiteral("</td><td>") + htmlText(text)
            + unitSuffix(m_units.value(keyText)) + QStringLiteral("</td>")
            + dataTypeCell(key.getDataType());
        // The empty cell keeps these rows as wide as the rows that have a link.
        if (equalLinks)
            html += QStringLiteral("<td></td>");
        html += QStringLiteral("</tr>");
    }

    html += QStringLiteral("</table>");
    reportMessage(
        m_project, QCoreApplication::translate("model::IProject", "Show properties. Done."));
    return html;
}

// --- The project's entry point ---------------------------------------------------------------

QString IProject::getPropertiesHtml(const QList<Element*>& elements, int maxCount,
    bool byDisplayName, const QString& filter, bool fresh, bool equalLinks, bool onlyComparedTypes)
{
    // The table is a member of the project, so its caches last from one call to the next.
    return m_propertyTable.html(
        elements, maxCount, byDisplayName, filter, fresh, equalLinks, onlyComparedTypes);
}

} // namespace model
