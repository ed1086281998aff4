/*
 * Loads and saves three texts of a CalculationConfig, two roots and a calendar identifier, as
 * attributes of empty XML elements. Reading scans the content that readXmlFile delivers and picks
 * the elements by name; writing passes a callback to writeProjectXmlFile, which is given the path
 * and the root name. Both directions share the name constants below, so changing one means that
 * values in existing files are no longer found.
 */
#include "persistencecalculationconfig.h"

#include "persistencefolders.h"
#include "projectfiles.h"

#include <domainBim/calculationconfig.h>

#include <basic/serializable.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

namespace {

const QString RootElement = QStringLiteral("cfg");
const QString PcRootElement = QStringLiteral("pcRoot");
const QString BsRootElement = QStringLiteral("bsRoot");
const QString CalendarElement = QStringLiteral("calID");
const QString IdAttribute = QStringLiteral("ID");
const QString ValueAttribute = QStringLiteral("v");

} // namespace

void PersistenceCalculationConfig::read(CalculationConfig& config, const QString& path)
{
    CalculationConfig read(config);
    QByteArray content;
    // A damaged file is read up to its error.
    if (readXmlFile(path, content) != -1) {
        QXmlStreamReader reader(content);
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            // The name alone decides, at whatever depth the element stands; when one occurs twice,
            // the later one wins.
            if (reader.name() == PcRootElement)
                read.setPcRoot(attributes.value(IdAttribute).toString());
            else if (reader.name() == BsRootElement)
                read.setBsRoot(attributes.value(IdAttribute).toString());
            else if (reader.name() == CalendarElement)
                read.setCalendarID(attributes.value(ValueAttribute).toString());
        }
    }
    config = read;
}

void PersistenceCalculationConfig::write(
    int& status, const CalculationConfig& config, const QString& path)
{
    const bool written
        = writeProjectXmlFile(path, RootElement, [&config](QXmlStreamWriter& writer) {
              basic::writeUserAndDate(writer);
              // An empty value is written too, so that reading the file later clears the setting
              // instead of keeping an old one.
              writer.writeEmptyElement(PcRootElement);
              writer.writeAttribute(IdAttribute, config.getPcRoot());
              writer.writeEmptyElement(BsRootElement);
              writer.writeAttribute(IdAttribute, config.getBsRoot());
              writer.writeEmptyElement(CalendarElement);
              writer.writeAttribute(ValueAttribute, config.getCalendarID());
          });
    // Touched on failure only, so a status carried through several writes keeps an earlier error.
    if (!written)
        status = -1;
}

} // namespace domainBim
