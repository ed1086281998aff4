/*
 * Turns a semicolon-separated table of property values into model properties and writes such
 * tables back. On import the file text is decoded as a whole and cut into records: the first gives
 * the column names, the second the datatypes, and later ones yield a property for each usable
 * cell, which goes to the factory. On export the columns are collected first, then the two header
 * lines and the object rows are written. Header and rows walk the same column list, so collecting
 * must come before both. The quoting done on writing is what the record reader undoes.
 */
#include "zricsv.h"

#include <basic/wholefile.h>

#include "datazri.h"
#include "factorybase.h"

#include <domainGeometry3D/geometrymodel.h>

#include <model/domainmask.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertydata.h>
#include <model/propertyprovider.h>
#include <model/propertytypemodel.h>
#include <model/repository.h>

#include <basicGui/promptservice.h>

#include <basic/filenumbers.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>
#include <QtDebug>

#include <algorithm>

namespace datamodelZri {

namespace {

const QChar separator = QLatin1Char(';');
const QChar quote = QLatin1Char('"');
const QString keyColumnName = QStringLiteral("zrID");
const QString keyDataType = QStringLiteral("xs:ID");
// With 120 objects progress is reported at index 0, 50 and 100; with fewer than 50 objects it is
// reported for each one.
constexpr int valueProgressStep = 50;

bool needsQuotes(const QString& text)
{
    // front() and back() need a non-empty text, so this test must come first.
    if (text.isEmpty())
        return false;
    // The record reader trims unquoted blanks at both ends of a data record, so an unquoted " A1"
    // in the first column would come back as "A1".
    if (text.front().isSpace() || text.back().isSpace())
        return true;
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == separator || c == quote || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    });
}

// Line breaks are excluded so that skipping the blanks at the start of a record cannot run over
// its end into the next record.
bool isBlank(QChar c)
{
    return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r');
}

// The system writes UTF-8; a list saved by a Windows program that is no valid UTF-8 is read in
// its code page.
QString decodeText(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    // A byte order mark at the start decides the codec; without one the bytes are taken as UTF-8.
    const QString text = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForName("UTF-8"))
                             ->toUnicode(bytes.constData(), bytes.size(), &state);
    // A single invalid sequence is enough to have the whole text decoded again. The byte E4
    // followed by a plain letter, for instance, is invalid in UTF-8 but is "ä" in the code page.
    if (state.invalidChars == 0)
        return text;
    return QTextCodec::codecForName("Windows-1252")->toUnicode(bytes);
}

} // namespace

QString csvCell(const QString& text)
{
    if (!needsQuotes(text))
        return text;
    QString quoted = text;
    // The inner quotes are doubled before the outer ones are added, otherwise the outer ones would
    // be doubled too: 5" pipe becomes "5"" pipe".
    quoted.replace(quote, QStringLiteral("\"\""));
    return quote + quoted + quote;
}

// Reading ---------------------------------------------------------------------------------------

CsvRecordReader::CsvRecordReader(QStringView text)
    : m_text(text)
{
}

// Collects the text up to the closing quote and leaves the position just behind that quote, where
// readRecord goes on.
QString CsvRecordReader::readQuotedCell()
{
    // The position stands after the opening quote.
    QString cell;
    while (m_position < m_text.size()) {
        const QChar c = m_text.at(m_position++);
        if (c != quote) {
            // Separators and line breaks land here as ordinary text, which is how a quoted value
            // can span several lines.
            cell += c;
        } else if (m_position < m_text.size() && m_text.at(m_position) == quote) {
            // Two quotes in a row stand for one, and the second is skipped so that it does not
            // close the cell.
            cell += quote;
            ++m_position;
        } else {
            return cell;
        }
    }
    // The text ran out, so the cell holds the whole rest of it. The flag stays set until the next
    // readRecord call.
    m_unclosedQuote = true;
    return cell;
}

// Returns at least one cell: "a;;b" gives three cells with an empty one in the middle, and an
// empty line gives a single empty cell, which emptyRecord() reports.
QStringList CsvRecordReader::readRecord(bool trimRecord)
{
    m_unclosedQuote = false;
    QStringList cells;
    QString cell;
    bool quoted = false;
    if (trimRecord) {
        // This has to happen before the cells are split, since a quote opens a quoted cell only
        // while the cell is still empty.
        while (m_position < m_text.size() && isBlank(m_text.at(m_position)))
            ++m_position;
    }
    while (m_position < m_text.size()) {
        const QChar c = m_text.at(m_position);
        if (c == QLatin1Char('\n')) {
            ++m_position;
            break;
        }
        // A carriage return without a line feed behind it does not end the record; it goes into
        // the cell as text.
        if (c == QLatin1Char('\r') && m_position + 1 < m_text.size()
            && m_text.at(m_position + 1) == QLatin1Char('\n')) {
            m_position += 2;
            break;
        }
        ++m_position;
        if (c == separator) {
            cells.append(cell);
            cell.clear();
            quoted = false;
        } else if (c == quote && cell.isEmpty() && !quoted) {
            // Text after the closing quote (not written by this system) is kept as it stands.
            cell = readQuotedCell();
            quoted = true;
        } else {
            cell += c;
        }
    }
    // `quoted` is reset at each separator, so here it tells about the last cell only.
    if (trimRecord && !quoted) {
        int end = cell.size();
        while (end > 0 && cell.at(end - 1).isSpace())
            --end;
        cell.truncate(end);
    }
    cells.append(cell);
    // A record that consists of "" alone is not empty, because its cell was quoted; neither is a
    // lone ";", which makes two cells.
    m_emptyRecord = cells.size() == 1 && cells.constFirst().isEmpty() && !quoted;
    return cells;
}

// A bad data record is reported and skipped while the import goes on. False is returned when the
// file cannot be opened, the key column is missing or there is no model.
bool DataZri::importFileCSV(const QString& fileName)
{
    QFile file(fileName);
    // Binary, so that line breaks inside quoted values read back as they were written; the
    // records take both line ends.
    if (!openImportFile(file, QIODevice::ReadOnly))
        return false;
    progressMessage(tr("Reading ZRI CSV file ..."));
    m_filePath = fileName;
    m_fileSize = file.size();
    const QString shortName = QFileInfo(fileName).fileName();
    const QString label = tr("ZRI CSV Model") + QStringLiteral(" [") + shortName + QLatin1Char(']');

    factory()->initModel();
    model::MetaData& metaData = factory()->model->getMetaData();
    metaData.setImportedBy(factory()->options.importedBy);
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setExportFormatVersion(QStringLiteral("1.0"));
    metaData.setExportFormatName(QStringLiteral("ZRI CSV"));
    metaData.setSourceModelID(label);
    metaData.setExportFileName(fileName);
    metaData.setExportCreated(QFileInfo(fileName).lastModified());

    const QString text = decodeText(file.readAll());
    file.close();
    if (file.error() != QFileDevice::NoError) {
        basicGui::critical(nullptr, tr("XML parse error"),
            tr("Error: %1").arg(file.errorString()) + QLatin1Char('\n')
                + tr("File: %1").arg(fileName));
    }

    // The reader keeps only a view of the text, so `text` must live as long as `records`.
    CsvRecordReader records(text);
    const QStringList names = records.readRecord(false);
    // The name must match exactly, including case and blanks, since the header record is read
    // untrimmed. The key column may stand at any position.
    const int keyColumn = names.indexOf(keyColumnName);
    if (keyColumn < 0) {
        fail(-1, tr("No column 'zrID' found."));
        progressMessage(m_result.text);
        return false;
    }
    qDebug("zriId at column %d", keyColumn);
    QStringList dataTypes = records.readRecord(false);
    // A datatype cell of blanks becomes empty, and its column is then skipped below.
    for (QString& dataType : dataTypes)
        dataType = dataType.trimmed();

    const auto reportLine = [&](int line, const QString& reason) {
        progressMessage(tr("Error reading line %1.").arg(line));
        basicGui::warning(nullptr, tr("Error"),
            tr("Error reading file [%1].").arg(shortName) + QLatin1Char('\n') + reason);
    };
    // Counts the records after the two header records, starting at 1. Empty records count too, and
    // a record with line breaks inside quotes counts once.
    int line = 0;
    while (!records.atEnd()) {
        const QStringList cells = records.readRecord(true);
        ++line;
        if (records.emptyRecord())
            continue;
        // Tested before the cell count, because an unclosed quote swallows the following
        // separators and would show up as a wrong number of columns.
        if (records.unclosedQuote()) {
            reportLine(line, tr("Line %1 ends inside a quoted value.").arg(line));
            continue;
        }
        // Once this holds, dataTypes.at(column) is in range for each cell. The names may still be
        // fewer, so they are checked per column.
        if (cells.size() != dataTypes.size()) {
            reportLine(line,
                tr("Number of columns in line %1 does not match number of columns in second "
                   "line (datatypes).")
                    .arg(line));
            continue;
        }
        // The key position comes from the names record, which can be longer than the datatypes
        // record.
        if (keyColumn >= cells.size()) {
            reportLine(line, tr("Line %1 has no cell in the column 'zrID'.").arg(line));
            continue;
        }
        const QString& key = cells.at(keyColumn);
        for (int column = 0; column < cells.size(); ++column) {
            const QString& cell = cells.at(column);
            // A column needs a datatype and a name; an empty cell is no value.
            if (column == keyColumn || dataTypes.at(column).isEmpty() || cell.isEmpty()
                || column >= names.size() || names.at(column).isEmpty()) {
                continue;
            }
            model::zriPropertyData record;
            record.name = names.at(column);
            record.objectId = key;
            record.dataType = model::stringToDataType(dataTypes.at(column));
            // The datatype declared for the column decides how the cell is converted; types not
            // listed here keep the cell's text.
            switch (record.dataType) {
            case model::DataTypeLong:
                record.value = basic::plainLong(cell);
                break;
            case model::DataTypeInt:
                record.value = basic::plainInteger(cell);
                break;
            case model::DataTypeDouble:
            case model::DataTypeFloat:
                record.value = basic::plainNumber(cell);
                break;
            default:
                record.value = cell;
                break;
            }
            factory()->createProperty(record);
        }
    }

    if (!factory()->model) {
        fail(-1, tr("ERROR: No Model!"));
        progressMessage(m_result.text);
        return false;
    }
    progressMessage(tr("Reading CSV. Ok."));
    fail(1, tr("OK"));
    return true;
}

// Writing ---------------------------------------------------------------------------------------

CsvWriter::CsvWriter() = default;

CsvWriter::~CsvWriter() = default;

// The file is committed only after the document was written without a stream error; a failure in
// either step gives code -1.
basic::ErrorCode CsvWriter::writeFile(
    domainGeometry3D::Model* model, const QString& fileName, basic::IProgress* progress)
{
    basic::WholeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return basic::ErrorCode(
            -1, tr("Could not open file [%1] for writing: %2").arg(fileName, file.errorString()));
    }
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    if (!writeDocument(model, stream, progress) || !file.commitWhole()) {
        return basic::ErrorCode(
            -1, tr("Could not write file [%1]: %2").arg(fileName, file.errorString()));
    }
    return basic::ErrorCode(1, tr("OK"));
}

// Without a model or providers nothing is written, and the result still depends only on the
// stream's state.
bool CsvWriter::writeDocument(
    domainGeometry3D::Model* model, QTextStream& stream, basic::IProgress* progress)
{
    setProgress(progress);
    progressMessage(tr("Writing properties ..."));
    if (model && !exportOptions.propertyProviders.isEmpty()) {
        collectColumns(model);
        writeHeader(stream);
        writeValues(model, stream);
        progressValue(1.0);
    }
    // The stream buffers its output, so a failed write may show in the status only after the
    // flush. writeFile also needs the bytes in the file before it commits.
    stream.flush();
    popProgress();
    return stream.status() == QTextStream::Ok;
}

// Fills m_columns and m_columnProviders in step: the same index in both names a property type and
// the provider to ask for it. Two providers with the same type give two columns.
void CsvWriter::collectColumns(domainGeometry3D::Model* model)
{
    m_columns.clear();
    m_columnProviders.clear();
    // A copy, so that reversing the order leaves the export options as they are.
    QList<model::IPropertyProvider*> providers = exportOptions.propertyProviders;
    if (!exportOptions.inheritedValues)
        std::reverse(providers.begin(), providers.end());
    model::IProject* project = model->getProject();
    // Null providers are dropped here, which lets writeValues use the collected ones without a
    // test.
    for (model::IPropertyProvider* provider : qAsConst(providers)) {
        if (!provider)
            continue;
        QHash<QString, model::PropertyTypeKey> types;
        provider->getPropertyTypes(model::DomainGeometry, types);
        // Sorted by key text, so that the columns come in the same order every time.
        QStringList keyTexts = types.keys();
        std::sort(keyTexts.begin(), keyTexts.end());
        for (const QString& keyText : qAsConst(keyTexts)) {
            // Without a project there is nothing to ask about active types, so the filter does not
            // apply.
            if (exportOptions.activePropertyTypesOnly && project
                && !project->getPropertyTypeModel()->isActive(keyText)) {
                continue;
            }
            m_columns.append(types.value(keyText));
            m_columnProviders.append(provider);
        }
    }
}

void CsvWriter::writeHeader(QTextStream& stream)
{
    progressMessage(tr("- Writing property types ..."));
    progressValue(0.0);
    // The key column takes no prefix, since the import looks it up by its exact name.
    QString names = keyColumnName;
    QString dataTypes = keyDataType;
    for (int column = 0; column < m_columns.size(); ++column) {
        progressValue(double(column) / double(m_columns.size()));
        const model::PropertyTypeKey& key = m_columns.at(column);
        QString name = exportOptions.columnNamePrefix + key.getName();
        // Separators are taken out of the name, so "a;b" is written as "ab"; the other special
        // characters are left to csvCell.
        name.remove(separator);
        names += separator + csvCell(name);
        dataTypes += separator + csvCell(model::dataTypeToString(key.getDataType()));
    }
    progressValue(1.0);
    stream << names << '\n' << dataTypes << '\n';
}

void CsvWriter::writeValues(domainGeometry3D::Model* model, QTextStream& stream)
{
    progressMessage(tr("- Writing values ..."));
    progressValue(0.0);
    model::IProject* project = model->getProject();
    const auto* projectProvider = static_cast<model::IPropertyProvider*>(project);
    const QList<model::Element*> objects = model->getRepository()->getObjects();
    for (int index = 0; index < objects.size(); ++index) {
        if (objects.size() < valueProgressStep || index % valueProgressStep == 0)
            progressValue(double(index) / double(objects.size()));
        model::Element* object = objects.at(index);
        // Only a negative visibility leaves the object out; zero is still written.
        if (exportOptions.visibleOnly && project && project->isVisible(object) < 0)
            continue;
        QString row = csvCell(object->getID());
        bool hasValue = false;
        for (int column = 0; column < m_columns.size(); ++column) {
            const model::PropertyTypeKey& key = m_columns.at(column);
            model::IPropertyProvider* provider = m_columnProviders.at(column);
            QVariant value;
            // The project is asked through its own call, which takes the option to evaluate
            // formulas. Other providers return a property or null, and null leaves the value
            // invalid.
            if (project && provider == projectProvider) {
                value = project->getPropertyValue(object, key, exportOptions.evaluateFormulas,
                    exportOptions.inheritedValues, nullptr, false, {});
            } else if (const model::IProperty* property
                = provider->getProperty(object, key.getName(), key.getDataType(),
                    exportOptions.inheritedValues, nullptr)) {
                value = property->getValue();
            }
            // The separator is added even without a value, to keep the cells under their columns:
            // an object with only the second of two values gives "id;;5".
            row += separator;
            if (value.isValid()) {
                row += csvCell(value.toString());
                hasValue = true;
            }
        }
        // Objects without a value in any column get no line.
        if (hasValue)
            stream << row << '\n';
    }
}

} // namespace datamodelZri
