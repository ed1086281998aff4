/*
 * Reads link targets from an XML list into a map and answers lookups by document type. Reading
 * first collects finished entries and moves them into the map after parsing, whether or not an
 * error ended it; successive reads add to the same map until it is cleared.
 */
#include "linktypemodel.h"

#include <basicGui/promptservice.h>

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QXmlStreamReader>

#include <vector>

namespace velmarCore {

bool LinkTypeModel::read(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&file);
    std::vector<std::unique_ptr<LinkType>> entries;
    std::unique_ptr<LinkType> entry;
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringRef name = reader.name();
        // Stops at the end of the list, so nothing after it is parsed or can raise an error.
        if (reader.isEndElement() && name == QLatin1String("linkTargetList"))
            break;
        if (reader.isStartElement()) {
            if (name == QLatin1String("linkTarget"))
                entry = std::make_unique<LinkType>();
            else if (entry && name == QLatin1String("docType"))
                entry->docType = reader.readElementText();
            else if (entry && name == QLatin1String("target"))
                entry->target = reader.readElementText();
        } else if (reader.isEndElement() && name == QLatin1String("linkTarget") && entry) {
            if (!entry->docType.isEmpty())
                entries.push_back(std::move(entry));
            // With no entry open, docType and target elements outside a linkTarget are ignored.
            entry.reset();
        }
    }
    file.close();
    // A damaged file gives the targets read whole before the damage.
    for (auto& read : entries) {
        const QString type = read->docType;
        m_types[type] = std::move(read);
    }
    // readElementText also raises an error when docType or target holds a child element, so such a
    // file ends here although its XML is well formed.
    if (reader.hasError()) {
        const QString text = QCoreApplication::translate(
                                 "velmarCore::LinkTypeModel", "Error: %1, line: %2, column: %3")
                                 .arg(reader.errorString())
                                 .arg(reader.lineNumber())
                                 .arg(reader.columnNumber())
            + QLatin1Char('\n')
            + QCoreApplication::translate("velmarCore::LinkTypeModel", "File: %1").arg(fileName);
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Critical,
            QCoreApplication::translate("velmarCore::LinkTypeModel", "XML parse error"), text,
            QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    return true;
}

void LinkTypeModel::clear()
{
    m_types.clear();
}

bool LinkTypeModel::hasLinkType(const QString& docType) const
{
    return m_types.count(docType) > 0;
}

QString LinkTypeModel::targetUrl(const QString& docType) const
{
    const auto it = m_types.find(docType);
    // An empty string can also mean a stored type with an empty target; hasLinkType tells the two
    // apart.
    return it == m_types.end() ? QString() : it->second->target;
}

} // namespace velmarCore
