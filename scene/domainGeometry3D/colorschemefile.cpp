/*
 * Writes the colour schemes as XML and reads them back. Elements are stored as index numbers, with
 * an ID mapping ahead of the schemes that leads from number to identifier. Reading goes from the
 * document's top level down through scheme list, scheme and mapping to single numbers, which the
 * project turns into elements; the nested readers share one SchemeReading for lookups and the
 * count of skipped mappings. The model's own schemes stay untouched until the input has been
 * walked, then the schemes read take their place.
 */
#include "colorschememodel.h"

#include "geometricelement.h"
#include "geometryproject.h"
#include "material.h"
#include "materialmodel.h"

#include <basic/platform.h>
#include <basic/serializable.h>
#include <basic/textutils.h>
#include <model/idmapping.h>
#include <model/uniquenames.h>

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainGeometry3D {

namespace {

const QString RootElement = QStringLiteral("materialMappingList");
const QString ListElement = QStringLiteral("mmsList");
const QString SchemeElement = QStringLiteral("mms");
const QString MappingElement = QStringLiteral("mm");

// What the schemes of one "mmsList" are read with.
struct SchemeReading
{
    Project& project;
    const MaterialModel& materials;
    // A reference, because readColorSchemes fills the mapping while it reads, after this struct
    // has been set up.
    const model::IdMapping& ids;
    int skippedMappings = 0;
};

QList<GeometricElement*> elementsOfMapping(const QString& text, SchemeReading& reading)
{
    QList<GeometricElement*> elements;
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // A null result or an object of another kind fails the cast, and its number is dropped
        // without being counted as skipped.
        model::Element* object
            = reading.project.findObject(model::mapId(reading.ids, part), nullptr);
        if (auto* element = dynamic_cast<GeometricElement*>(object))
            elements.append(element);
    }
    return elements;
}

// Reads to the end of the "mms" element the reader stands on; false when the input breaks off
// before it.
bool readScheme(QXmlStreamReader& reader, ColorScheme& scheme, SchemeReading& reading)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == SchemeElement)
            return true;
        if (!reader.isStartElement() || reader.name() != MappingElement)
            continue;
        Material* material = reading.materials.getMaterialById(
            reader.attributes().value(QLatin1String("mat")).toString());
        if (!material) {
            ++reading.skippedMappings;
            // Moves on to the end tag of this mapping, so that nothing inside it is taken for a
            // mapping of the scheme.
            reader.skipCurrentElement();
            continue;
        }
        // Two "mm" elements with the same material share one mapping, and their elements are
        // merged.
        MaterialMapping* mapping = scheme.addMapping(material);
        // In an empty mapping this step lands on the end tag instead of text; the mapping then
        // stays without elements.
        if (reader.readNext() == QXmlStreamReader::Characters) {
            for (GeometricElement* element : elementsOfMapping(reader.text().toString(), reading))
                mapping->addElement(element);
        }
    }
    return false;
}

// Reads to the end of the "mmsList" element the reader stands on, appending its schemes with
// names made unique among those read; a scheme the input breaks off in is left out. The number
// of its schemes.
int readSchemeList(QXmlStreamReader& reader, QList<ColorScheme*>& schemes, SchemeReading& reading)
{
    int count = 0;
    model::UniqueNames taken;
    // Schemes of an earlier list in the same document count as taken too; those of the model do
    // not, since they are about to be replaced.
    for (const ColorScheme* scheme : qAsConst(schemes))
        taken.add(scheme->getName());
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == ListElement)
            break;
        if (!reader.isStartElement() || reader.name() != SchemeElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        auto* scheme
            = new ColorScheme(taken.makeUnique(attributes.value(QLatin1String("name")).toString()));
        taken.add(scheme->getName());
        scheme->setLegend(basic::toBool(attributes.value(QLatin1String("legend")).toString()));
        if (!readScheme(reader, *scheme, reading)) {
            delete scheme;
            break;
        }
        schemes.append(scheme);
        ++count;
    }
    return count;
}

} // namespace

void ColorSchemeModel::writeColorSchemes(
    QXmlStreamWriter& writer, const QList<ColorScheme*>& schemes) const
{
    // The ID mapping has to precede the scheme list, because reading translates each number as
    // soon as it meets it.
    model::IdIndexMapper mapper;
    registerElementIds(mapper);
    mapper.writeIdMapping(writer);

    writer.writeStartElement(ListElement);
    for (const ColorScheme* scheme : schemes) {
        writer.writeStartElement(SchemeElement);
        writer.writeAttribute(QStringLiteral("name"), basic::xmlSafeText(scheme->getName()));
        writer.writeAttribute(QStringLiteral("legend"), basic::boolToString(scheme->hasLegend()));
        for (const MaterialMapping* mapping : scheme->getMaterials()) {
            writer.writeStartElement(MappingElement);
            writer.writeAttribute(
                QStringLiteral("mat"), basic::xmlSafeText(mapping->getMaterial()->getID()));
            QStringList numbers;
            // The set has no fixed order; sorting by identifier keeps the output the same for the
            // same content.
            for (const GeometricElement* element : mapping->sortedElements())
                numbers.append(mapper.indexText(element->getID()));
            writer.writeCharacters(numbers.join(QLatin1Char(' ')));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

int ColorSchemeModel::readColorSchemes(QXmlStreamReader& reader, basic::ErrorCode& result)
{
    result.reset();
    model::IdMapping ids;
    SchemeReading reading {*m_project, *m_materials, ids};
    QList<ColorScheme*> schemes;
    int count = 0;
    bool complete = false;
    while (!complete && !reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == RootElement) {
            complete = true;
        } else if (reader.isStartElement() && reader.name() == model::idMappingElementName()) {
            int status = 0;
            model::readIdMapping(reader, ids, status);
            // Reading goes on after this error. The schemes are still taken, but the text set here
            // keeps a later list result from replacing it.
            if (status < 0)
                result = basic::ErrorCode(-2, tr("Error while reading ID mapping."));
        } else if (reader.isStartElement() && reader.name() == ListElement) {
            reading.skippedMappings = 0;
            count = readSchemeList(reader, schemes, reading);
            basic::ErrorCode listResult(1, QString());
            if (reading.skippedMappings > 0) {
                listResult.text
                    = tr("Skipped a total of %1 material mappings with missing materials.")
                          .arg(reading.skippedMappings);
            }
            // The first message stays: after a list that skipped 2 mappings, a second list that
            // skipped 3 changes nothing in the result.
            if (result.text.isEmpty())
                result = listResult;
        }
    }

    if (!complete) {
        // The schemes whole before the damage are taken; the caller keeps the file as it is.
        result = basic::ErrorCode(-7,
            reader.hasError()
                ? reader.errorString()
                : tr("The color schemes end before \"%1\" is closed.").arg(RootElement));
    } else if (result.code == 0) {
        // A closed document that set no code, such as one without a scheme list, counts as read.
        result.code = 1;
    }
    // Reached after damaged input as well, so with code -7 the former schemes are gone and only
    // those read whole remain.
    qDeleteAll(m_schemes);
    m_schemes = schemes;
    resetModel();
    setModified(false);
    return count;
}

basic::ErrorCode ColorSchemeModel::writeColorSchemeFile(const QString& path)
{
    const bool written
        = basic::writeXmlDocumentFile(path, RootElement, [this](QXmlStreamWriter& writer) {
              // QXmlStreamWriter takes attributes only right after a start element, so the stamp
              // must come before the schemes.
              writer.writeAttribute(QStringLiteral("saved"),
                  QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('#')
                      + basic::currentUserName());
              writeColorSchemes(writer, m_schemes);
          });
    // After a failed write the modified flag keeps its value, so unsaved changes stay marked.
    if (!written)
        return basic::ErrorCode(-1, tr("Could not write to file '%1'.").arg(path));
    setModified(false);
    return basic::ErrorCode(1, QString());
}

basic::ErrorCode ColorSchemeModel::readColorSchemeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return basic::ErrorCode(-1, tr("Could not open file '%1' for reading.").arg(path));
    QXmlStreamReader reader(&file);
    basic::ErrorCode result;
    readColorSchemes(reader, result);
    return result;
}

} // namespace domainGeometry3D
