#pragma once

#include <datamodelZri/exportoptions.h>

#include <model/idmapping.h>
#include <model/propertytype.h>

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class QTextStream;

namespace model {
class IPropertyProvider;
} // namespace model

namespace domainGeometry3D {
class Model;
} // namespace domainGeometry3D

namespace datamodelZri {

// The property lists are tables of cells separated by ";", one record per line. A cell that
// holds the separator, a quote, a line break or blanks at either end is written in quotes, a
// quote inside doubled, so that every text reads back as it was written.
QString csvCell(const QString& text);

// Splits CSV text into records. A record ends at a line feed (or carriage return and line
// feed) outside quotes; a quoted cell runs to its closing quote across separators and line
// breaks.
class CsvRecordReader
{
public:
    explicit CsvRecordReader(QStringView text);

    bool atEnd() const { return m_position >= m_text.size(); }
    // The cells of the next record, empty ones kept. With trimRecord, blanks before the first
    // cell and after the last one are dropped unless they stand inside quotes.
    QStringList readRecord(bool trimRecord);
    // Whether the last record ended inside a quoted cell (the text ran out before its quote).
    bool unclosedQuote() const { return m_unclosedQuote; }
    // Whether the last record had no text at all (after trimming).
    bool emptyRecord() const { return m_emptyRecord; }

private:
    QString readQuotedCell();

    QStringView m_text;
    int m_position = 0;
    bool m_unclosedQuote = false;
    bool m_emptyRecord = false;
};

// Writes the property values of a geometry model as a CSV property list: line 1 "zrID" and
// the property type names, line 2 "xs:ID" and their datatypes, then one line per object with a
// value. The columns are the property types of the export options' providers.
class CsvWriter : public model::IdIndexMapper, public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(CsvWriter)

public:
    CsvWriter();
    ~CsvWriter() override;

    ExportOptions exportOptions;

    // Writes the table into the stream; false when the stream reports a failed write.
    bool writeDocument(
        domainGeometry3D::Model* model, QTextStream& stream, basic::IProgress* progress);
    // Writes the table as the file (UTF-8, the old file kept on failure). Code 1 on success,
    // -1 with the reason when the file could not be written.
    basic::ErrorCode writeFile(
        domainGeometry3D::Model* model, const QString& fileName, basic::IProgress* progress);

private:
    void collectColumns(domainGeometry3D::Model* model);
    void writeHeader(QTextStream& stream);
    void writeValues(domainGeometry3D::Model* model, QTextStream& stream);

    QList<model::PropertyTypeKey> m_columns;
    QList<model::IPropertyProvider*> m_columnProviders;
};

} // namespace datamodelZri
