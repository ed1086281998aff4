/*
 * Supplies default mapping files for component properties, parses such files into entries, and
 * keeps the times of the last upload and download in a small XML file. The mapping files are
 * line-based text in the system code page, and both parsers take their lines from one helper, then
 * drop rows of the wrong shape without reporting them. The default contents follow the column
 * layouts that the parsers expect, so the two must be changed together.
 */
#include "componentmappingfiles.h"

#include <basic/platform.h>
#include <model/propertytype.h>

#include <QDateTime>
#include <basic/wholefile.h>

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velmarCore {
namespace componentfiles {

// Each name begins with a slash, so it is appended to a folder path that has none at its end.
const char* const readComponentsFile = "/propMappingReadComponents.csv";
const char* const writeComponentsFile = "/propMappingWriteComponents.csv";
const char* const customFieldsFile = "/propCustomFieldsWriteComponents.csv";
const char* const precastExtFieldsFile = "/caldrixPrecastParts_ext_fields.csv";
const char* const syncInfoFile = "/componentsSyncInfo.xml";

namespace {

QTextCodec* codePage()
{
    // Qt returns null for a code page name it does not know; the fallback keeps the files readable
    // on such systems.
    QTextCodec* codec = QTextCodec::codecForName(basic::systemCodePage());
    return codec ? codec : QTextCodec::codecForName("Windows-1252");
}

QStringList readLines(QFile& file)
{
    const QString text = codePage()->toUnicode(file.readAll());
    // Splitting at the line feed and dropping one carriage return makes both line-end styles read
    // alike. A final line feed yields an empty last line, which the parsers discard.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

} // namespace

bool writeDefaultFile(const QString& path, const QByteArray& content)
{
    // An existing file is never replaced, so edits made to it survive. False therefore means
    // either that the file was there already or that writing failed.
    if (QFileInfo::exists(path))
        return false;
    basic::WholeFile file(path);
    // The commit is reached only when every byte was accepted.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size()
        && file.commitWhole();
}

QByteArray defaultReadComponentsMapping()
{
    // Four columns: property, key, second key and type. The last row leaves the second key empty
    // but keeps its comma, without which the row would have three fields and be skipped.
    return QByteArrayLiteral("fiDB,completion_date_actual,completion_reg_date,xs:dateTime\n"
                             "liDB,supply_date_actual,supply_reg_date,xs:dateTime\n"
                             "TF_Coating_date_actual,coating_date_actual,,xs:dateTime\n");
}

QByteArray defaultWriteComponentsMapping()
{
    // Three columns: property, key and type, to be read with a column count of 3.
    return QByteArrayLiteral("TF_Achslage,axial_position,xs:string\n"
                             "TF_Baugruppenbauart,construction_type,xs:string\n"
                             "TF_Baugruppen-Positionsnummer,plan_position,xs:string\n"
                             "TF_Baugruppen-Positionsnummer-SeqNr,seq_number,xs:long\n"
                             "TF_Baugruppen_Plantnummer,plant_number,xs:string\n"
                             "TF_Baugruppen_Ordernummer,order_number,xs:string\n");
}

QByteArray defaultPrecastExtFields()
{
    // The umlauts are spelled as UTF-8 bytes, so the text does not depend on the encoding of the
    // source file. Rows without a unit still end in a semicolon, which gives them the fourth field
    // that the parser requires.
    const QString text = QString::fromUtf8(
        "# Diese Konfigurationsdatei beschreibt das Mapping von Caldrix \"ext_fields\" auf "
        "VELMAR-Eigenschaften.\n"
        "# Vier durch Semikolon getrennte Spalten m\xc3\xbcssen angegeben werden:\n"
        "# Name (Quelle Webservice) ; Name (Ziel VELMAR) ; Datentyp (xs-Format) ; "
        "Einheitencode (optional)\n"
        "# Eigenschaften, die nicht importiert werden sollen, entweder aus der Liste "
        "l\xc3\xb6schen oder mit # oder // auskommentieren!\n"
        "\n"
        "mile_stone;TF_ExtFields_mile_stone;xs:long;\n"
        "production_site;TF_ExtFields_production_site;xs:string;\n"
        "form;TF_ExtFields_form;xs:string;\n"
        "place_number;TF_ExtFields_place_number;xs:long;\n"
        "plan_index;TF_ExtFields_plan_index;xs:string;\n"
        "plan_number;TF_ExtFields_plan_number;xs:string;\n"
        "length;TF_ExtFields_length;xs:double;\n"
        "width;TF_ExtFields_width;xs:double;\n"
        "height;TF_ExtFields_height;xs:double;\n"
        "volume;TF_ExtFields_volume;xs:double;\n"
        "weight_to;TF_ExtFields_weight_to;xs:double;t\n"
        "area_sqm;TF_ExtFields_area_sqm;xs:double;m2\n"
        "round_steel_kg;TF_ExtFields_round_steel_kg;xs:double;kg\n"
        "stress_steel_kg;TF_ExtFields_stress_steel_kg;xs:double;kg\n"
        "mats_kg;TF_ExtFields_mats_kg;xs:double;kg\n");
    // Encoded with the same codec that readLines decodes with. The other two defaults are plain
    // ASCII and need no conversion.
    return codePage()->fromUnicode(text);
}

QString serviceTypeOf(int dataType)
{
    switch (dataType) {
    case model::DataTypeLong:
    case model::DataTypeInt:
        return QStringLiteral("INTEGER");
    case model::DataTypeDouble:
        return QStringLiteral("DOUBLE");
    case model::DataTypeDate:
    case model::DataTypeDateTime:
        return QStringLiteral("DATE");
    default:
        return QStringLiteral("STRING");
    }
}

QList<PropertyMappingEntry> readMappingFile(const QString& path, int columns)
{
    QList<PropertyMappingEntry> entries;
    QFile file(path);
    // A file that cannot be opened gives the same empty list as one without a usable row.
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    for (const QString& line : readLines(file)) {
        const QStringList fields = line.split(QLatin1Char(','));
        // The count must match exactly. There is no quoting, so a comma inside a name makes the
        // row too long and drops it; fields are not trimmed either.
        if (fields.size() != columns)
            continue;
        PropertyMappingEntry entry;
        entry.propertyName = fields.at(0);
        // Two columns hold name and type, three add a key between them, four a second key. With 4,
        // "liDB,supply_date_actual,supply_reg_date,xs:dateTime" gives property liDB, the two keys
        // in that order and the type from index 3. Only the two-column form fills serviceType, and
        // only the others fill the keys.
        if (columns == 2) {
            entry.dataType = model::stringToDataType(fields.at(1));
            entry.serviceType = serviceTypeOf(entry.dataType);
        } else {
            entry.sourceKey = fields.at(1);
            if (columns == 4)
                entry.secondSourceKey = fields.at(2);
            entry.dataType = model::stringToDataType(fields.at(columns - 1));
        }
        // A type that is not recognised is stored as 0 and the row is kept, whereas
        // readPrecastExtFields drops such rows.
        if (entry.dataType < 0)
            entry.dataType = 0;
        entries.append(entry);
    }
    return entries;
}

bool readPrecastExtFields(const QString& path, QHash<QString, PrecastExtField>& fields)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QString& line : readLines(file)) {
        // Comment marks count only in the first column of the line, as the line is not trimmed
        // before this test.
        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("//"))
            || line.trimmed().isEmpty())
            continue;
        QStringList parts = line.split(QLatin1Char(';'));
        if (parts.size() != 4)
            continue;
        for (QString& part : parts)
            part = part.trimmed();
        const int dataType = model::stringToDataType(parts.at(2));
        // Source name, target name and a type above 0 are required; the unit may be empty.
        if (parts.at(0).isEmpty() || parts.at(1).isEmpty() || dataType <= 0)
            continue;
        // For a source name that occurs twice the later row wins. The hash is not cleared first,
        // so entries the caller already had remain unless a row replaces them. The row
        // "weight_to;TF_ExtFields_weight_to;xs:double;t" is stored under weight_to with unit t.
        fields.insert(parts.at(0), PrecastExtField {parts.at(1), dataType, parts.at(3)});
    }
    return true;
}

QString readSyncInfo(const QString& path, bool uploaded)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString wanted
        = uploaded ? QStringLiteral("LastUploadedOn") : QStringLiteral("LastDownloadedOn");
    QString text;
    QXmlStreamReader reader(&file);
    // A missing element gives an empty text, and a parse error ends the search with whatever was
    // found before it. If the element occurs more than once, the last one counts.
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == wanted)
            text = reader.readElementText();
    }
    return text;
}

bool writeSyncInfo(const QString& path, bool uploaded)
{
    // Local time to the minute, without a time zone.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    // The whole document is written anew, so the stamp of the other direction has to be fetched
    // before the file is opened for writing.
    const QString other = readSyncInfo(path, !uploaded);
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("ComponentsSyncInfo"));
    // After an upload this element gets the current time and the download element keeps its old
    // text; after a download it is the reverse. A direction that has never run is written as an
    // empty element.
    writer.writeTextElement(QStringLiteral("LastUploadedOn"), uploaded ? stamp : other);
    writer.writeTextElement(QStringLiteral("LastDownloadedOn"), uploaded ? other : stamp);
    writer.writeEndElement();
    writer.writeEndDocument();
    // A writer error skips the commit and returns false.
    return !writer.hasError() && file.commitWhole();
}

} // namespace componentfiles
} // namespace velmarCore
