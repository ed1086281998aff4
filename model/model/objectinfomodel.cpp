/*
 * Keeps a list of HTML templates, read from and written to XML files, and turns them or a plain
 * property table into HTML for the project's objects. Rendering extracts the "[[...]]"
 * placeholders from a template, works out a text for each from the project and puts the texts in
 * at the end. Object values are escaped on their way into the markup, while the template's own
 * HTML is left as it is. The list owns its templates as heap copies. The project is a borrowed
 * pointer that may be null; values are then empty and the property table has just its title row.
 */
#include "objectinfomodel.h"

#include "commonproperties.h"
#include "element.h"
#include "formula.h"
#include "globalproject.h"
#include "project.h"
#include "property.h"
#include "propertytable.h"
#include "propertytype.h"

#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/serializable.h>
#include <basic/textutils.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace model {

namespace {

const char* const TranslationContext = "model::ObjectInfoModel";
const QString PlaceholderOpen = QStringLiteral("[[");
const QString PlaceholderClose = QStringLiteral("]]");
const QString PartSeparator = QStringLiteral("##");
const QString GlobalProjectName = QStringLiteral("GlobalProject");
const QString LinkColor = QStringLiteral("#62ed62");
const QString TitleBackground = QStringLiteral("#555555");
constexpr int DefaultPlaceholderWidth = 80;
constexpr int LinkTextLength = 30;

QString htmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The L in the place marker asks for the default locale's separators: 1234.5 becomes "1,234.5000"
// under an English one.
QString fixedNumber(double value)
{
    return QStringLiteral("%L1").arg(value, 0, 'f', 4);
}

// A link to the address showing the text; the text alone, escaped, for an address that may
// not become a link.
QString link(const QString& address, const QString& shown, bool withTitle)
{
    if (!isLinkAddress(address))
        return htmlEscaped(shown);
    const QString escaped = htmlEscaped(address);
    QString html = QStringLiteral("<a href=\"%1\"").arg(escaped);
    if (withTitle)
        html += QStringLiteral(" title=\"%1\"").arg(escaped);
    // The finished part is joined with + instead of being run through arg() again, because an
    // address with "%20" would be taken for a place marker.
    return html
        + QStringLiteral("><font color=\"%1\">%2</font></a>").arg(LinkColor, htmlEscaped(shown));
}

// The label of a key in the property table: the registered type's display name, else the
// key's name.
QString labelOf(const PropertyTypeKey& key)
{
    const PropertyType* type = PropertyType::lookupByKey(key);
    return type ? type->getDisplayName() : key.getName();
}

// The unit the shown values share; values in several units name theirs in the range text.
QString unitSuffix(const QString& unit)
{
    return unit.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(htmlEscaped(unit));
}

// The cases go from narrow to broad: a floating-point key whose value is no number, or a URI key
// whose text may not become a link, falls through to plain text.
QString tableValue(const PropertyTypeKey& key, const QVariant& value)
{
    const int dataType = key.getDataType();
    if ((dataType == DataTypeDouble || dataType == DataTypeFloat) && isNumber(value))
        return fixedNumber(basic::plainNumber(value));
    if (dataType == DataTypeAnyURI && isLinkAddress(value.toString()))
        return link(value.toString(), value.toString(), false);
    // Escaping comes first; done after the replacement it would turn the inserted line break tags
    // into visible text.
    return htmlEscaped(value.toString()).replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

// Common keys by the lower-cased display names of their registered types; keys without a
// registered type go last. Ties fall back to the key text, so that the order never depends on
// the hash order of the collected values.
void sortByDisplayName(QStringList& keyTexts)
{
    // False sorts before true, which puts registered types first. Unregistered keys share an empty
    // name, so among themselves they are ordered by key text.
    const auto rank = [](const QString& keyText) {
        const PropertyType* type = PropertyType::lookup(keyText);
        return std::make_pair(type == nullptr, type ? type->getDisplayName().toLower() : QString());
    };
    std::sort(keyTexts.begin(), keyTexts.end(), [&rank](const QString& a, const QString& b) {
        const auto rankA = rank(a);
        const auto rankB = rank(b);
        return rankA != rankB ? rankA < rankB : a < b;
    });
}

// The parts of a placeholder ("name##type##width"), empty parts kept.
QStringList placeholderParts(const QString& placeholder)
{
    // Keeping empty parts holds the positions fixed: "##xs:string" still has its type at index 1.
    // "Width##xs:double##40" gives three parts and a bare "Width" one, which the callers skip.
    return placeholder.split(PartSeparator);
}

// The CDATA sections of the current element up to its end, joined: a writer splits a text
// containing "]]>" into several sections. Other text is ignored.
QString readCdata(QXmlStreamReader& reader)
{
    QString text;
    // The caller has just read the start tag, and this loop consumes the matching end tag. A parse
    // error also makes atEnd() true, so broken input returns what was gathered before it.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Nested elements are skipped whole further down, so the first end tag met here belongs to
        // the element itself.
        if (token == QXmlStreamReader::EndElement)
            break;
        // Without the CDATA test, the line breaks and indentation around the sections would become
        // part of the text.
        if (token == QXmlStreamReader::Characters && reader.isCDATA())
            text += reader.text();
        else if (token == QXmlStreamReader::StartElement)
            reader.skipCurrentElement();
    }
    return text;
}

} // namespace

// --- TooltipTemplate -----------------------------------------------------------------------

TooltipTemplate::TooltipTemplate()
    : TooltipTemplate(basic::createId())
{
}

TooltipTemplate::TooltipTemplate(const QString& id)
    : id(id)
    , stylesheet(defaultStylesheet())
{
}

QString TooltipTemplate::defaultStylesheet()
{
    return QStringLiteral("padding: 10px; background: #ffffff; border: 1px solid #aaaaaa;");
}

// --- ObjectInfoModel -----------------------------------------------------------------------

ObjectInfoModel::ObjectInfoModel(QObject* parent)
    : basic::TableModel(parent)
{
}

ObjectInfoModel::~ObjectInfoModel()
{
    // The templates are plain records without a QObject parent, so the list has to delete them
    // itself.
    qDeleteAll(m_templates);
}

QVariant ObjectInfoModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0 || role != Qt::DisplayRole
        || index.row() >= m_templates.size())
        return QVariant();
    return m_templates.at(index.row())->name;
}

const QStringList& ObjectInfoModel::headerLabels() const
{
    // Static because a reference is returned; the label is translated once, at the first call.
    static const QStringList labels {QCoreApplication::translate(TranslationContext, "Name")};
    return labels;
}

void ObjectInfoModel::swapItems(int i, int j)
{
    if (i >= 0 && j >= 0 && i < m_templates.size() && j < m_templates.size())
        m_templates.swapItemsAt(i, j);
}

int ObjectInfoModel::itemCount() const
{
    return m_templates.size();
}

QString ObjectInfoModel::itemText(int) const
{
    return QString();
}

void ObjectInfoModel::appendTemplate(const TooltipTemplate& tooltip)
{
    beginUpdate();
    m_templates.append(new TooltipTemplate(tooltip));
    endUpdate();
}

QStringList ObjectInfoModel::getTemplateNames() const
{
    QStringList names;
    for (const TooltipTemplate* tooltip : m_templates)
        names.append(tooltip->name);
    return names;
}

int ObjectInfoModel::indexOfItem(const QString& name) const
{
    return getTemplateNames().indexOf(name);
}

QString ObjectInfoModel::getTemplateId(int row) const
{
    // Accepts the -1 that indexOfItem() gives for an unknown name, so a failed search can be
    // passed straight on.
    return row >= 0 && row < m_templates.size() ? m_templates.at(row)->id : QString();
}

QString ObjectInfoModel::getTemplateText(int row) const
{
    return row >= 0 && row < m_templates.size() ? m_templates.at(row)->templateText : QString();
}

QString ObjectInfoModel::getTemplateStylesheet(int row) const
{
    return row >= 0 && row < m_templates.size() ? m_templates.at(row)->stylesheet : QString();
}

QString ObjectInfoModel::getActiveTemplateName() const
{
    return m_activeIndex >= 0 && m_activeIndex < m_templates.size()
        ? m_templates.at(m_activeIndex)->name
        : QString();
}

// --- Files ---------------------------------------------------------------------------------

TooltipTemplate ObjectInfoModel::readTemplateFile(const QString& path)
{
    TooltipTemplate tooltip(QFileInfo(path).fileName());
    tooltip.fileName = tooltip.id;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tooltip;
    // Tooltip object lists are stored by template identifier: a file without one gets the
    // same identifier at every read, made from its name.
    tooltip.id = basic::hashToGuid(tooltip.fileName);
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("tooltip"))
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("tooltip")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            tooltip.name = attributes.value(QLatin1String("name")).toString();
            const QString id = attributes.value(QLatin1String("id")).toString();
            if (!id.isEmpty())
                tooltip.id = id;
        } else if (reader.name() == QLatin1String("template")) {
            tooltip.templateText = readCdata(reader);
        } else if (reader.name() == QLatin1String("stylesheet")) {
            // This replaces the default stylesheet even when the element is empty; the default
            // survives if the element is missing.
            tooltip.stylesheet = readCdata(reader);
        } else {
            // Skipping takes the whole subtree, so a "template" element nested in an unknown one
            // is not mistaken for the real one.
            reader.skipCurrentElement();
        }
    }
    return tooltip;
}

void ObjectInfoModel::loadTemplates(const QDir& folder, const QString& filter)
{
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden);
    // One bracket around the loop covers the whole load. The files are added to the rows already
    // there, so loading a folder twice doubles them.
    beginUpdate();
    for (const QString& entry : entries) {
        if (!entry.contains(filter))
            continue;
        TooltipTemplate tooltip
            = readTemplateFile(basic::fileInFolder(folder.absolutePath(), entry));
        // An unreadable file still gets a row, with empty text and a name made here:
        // "info.tool.xml" becomes "info".
        if (tooltip.name.isEmpty())
            tooltip.name = QFileInfo(entry).baseName();
        m_templates.append(new TooltipTemplate(tooltip));
    }
    endUpdate();
}

bool ObjectInfoModel::writeTemplateFile(const QString& path, const TooltipTemplate& tooltip)
{
    return basic::writeXmlDocumentFile(
        path, QStringLiteral("tooltip"), [&](QXmlStreamWriter& writer) {
            // Attributes must be written before the first child, while the root's start tag is
            // still open.
            writer.writeAttribute(QStringLiteral("name"), tooltip.name);
            writer.writeAttribute(QStringLiteral("id"), tooltip.id);
            writer.writeStartElement(QStringLiteral("template"));
            // readCdata() ignores ordinary character data, so text written any other way would be
            // lost at the next read.
            writer.writeCDATA(tooltip.templateText);
            writer.writeEndElement();
            writer.writeStartElement(QStringLiteral("stylesheet"));
            writer.writeCDATA(tooltip.stylesheet);
            writer.writeEndElement();
        });
}

bool ObjectInfoModel::writeTemplateFiles(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    bool written = true;
    for (const TooltipTemplate* tooltip : qAsConst(m_templates)) {
        if (tooltip->fileName.isEmpty())
            continue;
        const QString path = basic::fileInFolder(folder, tooltip->fileName);
        if (path.isEmpty()) {
            written = false;
            continue;
        }
        // The existence test stands first so that a file changed by hand is not overwritten.
        if (!QFileInfo::exists(path) && !writeTemplateFile(path, *tooltip))
            written = false;
    }
    return written;
}

void ObjectInfoModel::clear()
{
    beginUpdate();
    qDeleteAll(m_templates);
    m_templates.clear();
    // A kept index would pick an unrelated template after the next load.
    m_activeIndex = -1;
    endUpdate();
}

// --- Rendering -----------------------------------------------------------------------------

QString ObjectInfoModel::noSelectionText() const
{
    return tr("No elements selected!");
}

// Works like renderTemplate() for a single object but ignores a width part, and it makes no links.
QString ObjectInfoModel::fillPlaceholders(IContainerObject* node, const QString& templateText)
{
    QHash<QString, QString> replacements;
    const QStringList placeholders
        = extractPlaceholders(templateText, PlaceholderOpen, PlaceholderClose);
    for (const QString& placeholder : placeholders) {
        const QStringList parts = placeholderParts(placeholder);
        if (parts.size() < 2)
            continue;
        const int dataType = stringToDataType(parts.at(1));
        // Without project or node there is no value, and the placeholder's entry becomes an empty
        // text.
        const IProperty* value = m_project && node
            ? m_project->getProperty(node, parts.at(0), dataType, true, nullptr)
            : nullptr;
        QString replacement;
        if (value && (dataType == DataTypeDouble || dataType == DataTypeFloat))
            replacement = fixedNumber(basic::plainNumber(value->getValue()));
        else if (value)
            replacement = htmlEscaped(value->toString());
        replacements.insert(placeholder, replacement);
    }
    return replacePlaceholders(templateText, replacements);
}

QString ObjectInfoModel::renderTemplate(
    const QList<IContainerObject*>& nodes, const QString& templateText)
{
    if (nodes.isEmpty())
        return noSelectionText();
    QHash<QString, QString> replacements;
    const QStringList placeholders
        = extractPlaceholders(templateText, PlaceholderOpen, PlaceholderClose);
    for (const QString& placeholder : placeholders) {
        const QStringList parts = placeholderParts(placeholder);
        if (parts.size() < 2)
            continue;
        // A width that is no number means no shortening.
        const int width
            = parts.size() >= 3 ? basic::plainInteger(parts.at(2)) : DefaultPlaceholderWidth;
        const int dataType = stringToDataType(parts.at(1));
        QString value;
        // For this name the second part is a property name and not a type:
        // "[[GlobalProject##Author]]" asks for the project's text "Author".
        if (parts.at(0) == GlobalProjectName) {
            if (IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr)
                value = global->getProjectPropertyText(parts.at(1));
        } else if (m_project) {
            // The width goes into the lookup, so any shortening by it happens before escaping and
            // cannot cut an entity in half.
            value = m_project->getCommonPropertyValue(nodes, parts.at(0), dataType, width);
        }
        // One address of a linkable scheme becomes a link; the range text of several, and
        // addresses such as "javascript:", stay text.
        const bool singleAddress = dataType == DataTypeAnyURI && !value.contains(QLatin1Char('['))
            && isLinkAddress(value);
        // Both branches deliver escaped text, since link() escapes its own arguments; the visible
        // link text is shortened to 30 characters before that.
        replacements.insert(placeholder,
            singleAddress ? link(value, basic::elideMiddle(value, LinkTextLength), true)
                          : htmlEscaped(value));
    }
    return replacePlaceholders(templateText, replacements);
}

QString ObjectInfoModel::renderTemplateAt(const QList<IContainerObject*>& nodes, int row)
{
    return renderTemplate(nodes, getTemplateText(row));
}

// Collects the values first, then writes a title row, the common values and the differing ones.
// The maps are keyed by key text, which ties together value, unit and type of one property.
QString ObjectInfoModel::buildInfoHtml(
    const QList<IContainerObject*>& nodes, const QString& colorA, const QString& colorB)
{
    if (nodes.isEmpty())
        return noSelectionText();
    QHash<QString, QVariant> equal;
    QHash<QString, QString> differing;
    QHash<QString, QString> units;
    QHash<QString, PropertyTypeKey> keys;
    // Without a project the maps stay empty and only the title row appears.
    if (m_project) {
        CommonPropertiesOptions options;
        options.onlyActiveTypes = true;
        options.maxTextLength = 50;
        m_project->collectAllCommonProperties(nodes, equal, differing, options, &units);
        m_project->getPropertyTypes(m_project->getSupportedDomainMask(), keys);
    }
    QStringList equalKeys = equal.keys();
    // Grouping relies on this order: labels such as "Size:Height" and "Size:Width" become
    // neighbours, and the loop below writes a heading when the prefix changes.
    sortByDisplayName(equalKeys);
    QStringList differingKeys = differing.keys();
    // This section shows key names without groups, so key text order serves; sorting is needed as
    // the order of hash keys is not fixed.
    std::sort(differingKeys.begin(), differingKeys.end());
    const auto keyOf = [&keys](const QString& keyText) {
        return keys.contains(keyText) ? keys.value(keyText) : PropertyTypeKey::fromString(keyText);
    };
    const auto isActive = [this](const QString& keyText) {
        return !m_project || m_project->getPropertyTypeModel()->isActive(keyText);
    };
    const auto rowStart = [&](int i) {
        // Skipped inactive keys still count, so with key 1 inactive the rows of keys 0 and 2 are
        // neighbours in the same colour.
        return QStringLiteral("<tr bgcolor=\"%1\">").arg(i % 2 == 1 ? colorB : colorA);
    };

    QString html = QStringLiteral(
        "<font color=\"#eeeeee\"><table width=\"100%\" cellpadding=\"2\" cellspacing=\"1\">");
    html += QStringLiteral("<tr bgcolor=\"%1\">").arg(TitleBackground);
    if (nodes.size() == 1) {
        IObject* object = nodes.first() ? nodes.first()->getObject() : nullptr;
        html += QStringLiteral("<td><b>%1</b></td><td><b>%2</b></td>")
                    .arg(tr("Name"), htmlEscaped(object ? object->getName() : QString()));
    } else {
        html += QStringLiteral("<td><b></b></td><td><b>%1</b></td>")
                    .arg(tr("%1 Elements/Parts").arg(nodes.size()));
    }
    html += QStringLiteral("</tr>");

    QString currentGroup;
    for (int i = 0; i < equalKeys.size(); ++i) {
        const QString& keyText = equalKeys.at(i);
        if (!isActive(keyText))
            continue;
        const PropertyTypeKey key = keyOf(keyText);
        QString label = labelOf(key);
        QString group;
        const int colon = label.indexOf(QLatin1Char(':'));
        // Only the first colon splits: "A:B:C" becomes group "A" and label "B:C". A label that
        // begins with a colon stays ungrouped.
        if (colon > 0) {
            group = label.left(colon);
            label = label.mid(colon + 1);
        }
        if (group != currentGroup) {
            currentGroup = group;
            if (!group.isEmpty()) {
                html += QStringLiteral("<tr height=\"1.5em\" bgcolor=\"%1\"><td colspan=\"2\"><b>"
                                       "%2</b></td></tr>")
                            .arg(colorA, htmlEscaped(group));
            }
        }
        if (!currentGroup.isEmpty())
            label.prepend(QStringLiteral(" : "));
        // All four values go into one arg() call, which replaces in a single pass; chained calls
        // would take a "%1" inside a value for a place marker.
        html += rowStart(i)
            + QStringLiteral("<td title=\"%1\">%2</td><td>%3%4</td></tr>")
                  .arg(htmlEscaped(key.getName()), htmlEscaped(label),
                      tableValue(key, equal.value(keyText)), unitSuffix(units.value(keyText)));
    }

    if (!differingKeys.isEmpty()) {
        html += QStringLiteral("<tr bgcolor=\"%1\"><td colspan=\"2\"><b>%2</b></td></tr>")
                    .arg(TitleBackground, tr("Different property values"));
        // The count restarts, so this section begins with the first colour if its first key is
        // active, whatever the one above ended on.
        for (int i = 0; i < differingKeys.size(); ++i) {
            const QString& keyText = differingKeys.at(i);
            if (!isActive(keyText))
                continue;
            const PropertyTypeKey key = keyOf(keyText);
            html += rowStart(i)
                + QStringLiteral("<td>%1</td><td>%2%3</td></tr>")
                      .arg(htmlEscaped(key.getName()), htmlEscaped(differing.value(keyText)),
                          unitSuffix(units.value(keyText)));
        }
    }
    html += QStringLiteral("</table></font>");
    return html;
}

} // namespace model
