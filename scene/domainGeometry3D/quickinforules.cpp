/*
 * Saves the rule groups as XML and reads them back. Both functions spell out the same element and
 * attribute names, so a name changed in one must change in the other as well. Groups and rules
 * stand in the file in their list order and are appended in that order again.
 */
#include "quickinforules.h"

#include <basic/serializable.h>

#include <model/propertytype.h>

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainGeometry3D {

bool writeQuickInfoRules(const QString& path, const QList<QuickInfoRuleGroup*>& groups)
{
    return basic::writeXmlDocumentFile(
        path, QStringLiteral("quickInfoRules"), [&](QXmlStreamWriter& writer) {
            for (const QuickInfoRuleGroup* group : groups) {
                writer.writeStartElement(QStringLiteral("ruleGroup"));
                writer.writeAttribute(QStringLiteral("name"), basic::xmlSafeText(group->name));
                for (const QuickInfoRule& rule : group->rules) {
                    // A rule has attributes only, so its element closes itself; the
                    // writeEndElement below belongs to the group.
                    writer.writeEmptyElement(QStringLiteral("rule"));
                    writer.writeAttribute(
                        QStringLiteral("propName"), basic::xmlSafeText(rule.propName));
                    writer.writeAttribute(
                        QStringLiteral("propDt"), model::dataTypeToString(rule.dataType));
                    writer.writeAttribute(
                        QStringLiteral("pattern"), basic::xmlSafeText(rule.pattern));
                    writer.writeAttribute(
                        QStringLiteral("quickInfo"), basic::xmlSafeText(rule.quickInfo));
                }
                writer.writeEndElement();
            }
        });
}

bool readQuickInfoRules(const QString& path, QList<QuickInfoRuleGroup*>& groups)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // Checked as a whole before the first group is made, so a file damaged halfway cannot leave
    // some of its groups in the caller's list.
    if (!basic::isWellFormedXml(data))
        return false;

    QXmlStreamReader reader(data);
    // The group started last. It is not reset at a group's end, so a rule standing between two
    // groups joins the one before it.
    QuickInfoRuleGroup* group = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("quickInfoRules"))
            break;
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QLatin1String("ruleGroup")) {
            group = new QuickInfoRuleGroup;
            group->name = attributes.value(QLatin1String("name")).toString();
            groups.append(group);
        } else if (reader.name() == QLatin1String("rule") && group) {
            QuickInfoRule rule;
            rule.propName = attributes.value(QLatin1String("propName")).toString();
            rule.pattern = attributes.value(QLatin1String("pattern")).toString();
            rule.quickInfo = attributes.value(QLatin1String("quickInfo")).toString();
            // The file holds the type as text, as dataTypeToString wrote it; without the attribute
            // an empty text is converted.
            rule.dataType
                = model::stringToDataType(attributes.value(QLatin1String("propDt")).toString());
            group->rules.append(rule);
        }
    }
    return true;
}

} // namespace domainGeometry3D
