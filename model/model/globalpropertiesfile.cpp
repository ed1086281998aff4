/*
 * Saves and loads a PropertyModel as an XML file, leaving the records section to the list-section
 * helpers and reporting the outcome through the status argument.
 */
#include "globalpropertiesfile.h"

#include "listsections.h"

#include <basic/serializable.h>

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace model {

void writeGlobalPropertiesFile(const PropertyModel& records, const QString& fileName, int& status)
{
    status = basic::writeXmlDocumentFile(fileName, QStringLiteral("GlobalProperties"),
                 [&](QXmlStreamWriter& writer) { writePropertyRecords(writer, records); })
        ? 1
        : -1;
}

void readGlobalPropertiesFile(PropertyModel& records, const QString& fileName, int& status)
{
    status = 0;
    QFile file(fileName);
    // Opening fails before any record is read, so the model stays unchanged.
    if (!file.open(QIODevice::ReadOnly)) {
        status = -1;
        return;
    }
    QXmlStreamReader reader(&file);
    readPropertyRecords(reader, records, status);
}

} // namespace model
