#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

namespace model {

// What the export dialogs choose for the hierarchy's HTML, CSV and report writers.
class ExportOptions
{
public:
    ExportOptions() = default;
    ExportOptions(const ExportOptions& other) = default;
    ExportOptions& operator=(const ExportOptions& other) = default;
    virtual ~ExportOptions();

    // Carried along by the dialogs; the writers do not read it.
    QStringList texts;
    // The deepest container level the report shows.
    int depth = 0;
    // Whether the outline number column ("OZ") is written.
    bool numbering = true;
};

// A CSV field as written with the separator: quoted, with its quotes doubled, when it holds
// the separator, a quote or a line break, so that it reads back unchanged. A value that a
// spreadsheet program would run as a formula (starting with "=", "+", "-", "@", a tab or a
// carriage return, and no plain number) is written behind an apostrophe.
QString csvField(const QString& value, QChar separator);

// Runs a writer into a file that is replaced only when the writer succeeds and every byte
// reached the disk; otherwise the former file stays. UTF-8.
bool saveExportFile(const QString& path, const std::function<bool(QTextStream& stream)>& write);

} // namespace model
