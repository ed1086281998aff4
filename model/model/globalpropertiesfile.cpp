#include "globalpropertiesfile.h"

#include "listsections.h"

#include <basic/serializable.h>

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace model {

void writeGlobalPropertiesFile(const PropertyModel& records, const QString& fileName, int& status)
{
    status = 0;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        status = -1;
        return;
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("GlobalProperties"));
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), basic::xmlSchemaInstanceNamespace());
    writePropertyRecords(writer, records);
    writer.writeEndElement();
    writer.writeEndDocument();
    status = !writer.hasError() && file.commit() ? 1 : -1;
}

void readGlobalPropertiesFile(PropertyModel& records, const QString& fileName, int& status)
{
    status = 0;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        status = -1;
        return;
    }
    QXmlStreamReader reader(&file);
    readPropertyRecords(reader, records, status);
}

} // namespace model
