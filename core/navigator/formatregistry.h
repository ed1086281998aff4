#pragma once

#include <domainBim/exportoptions.h>
#include <domainBim/importoptions.h>

#include <basic/errorcode.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace basic {
class IProgress;
}
namespace model {
class IModel;
}
namespace domainGeometry3D {
class Model;
}

namespace velmarCore {

class ProjectBase;

// What one run of a registered importer hands back to the project: the new model (none when
// the import failed or built nothing), the options the import ended with, and its status:
// above 0 the import ran and succeeded, 0 or below it did not (the importer's own lines have
// said why).
struct ModelImport
{
    std::unique_ptr<model::IModel> model;
    domainBim::ImportOptions options;
    int status = 0;
};

// The result of a reader's run on its factory (anything with `options` and a geometry `model`):
// the model only when the reader succeeded; the factory lets go of it either way.
template <typename Factory> ModelImport takeFactoryResult(Factory& factory, int status)
{
    ModelImport result;
    result.options = factory.options;
    result.status = status;
    std::unique_ptr<model::IModel> model(std::exchange(factory.model, nullptr));
    if (status > 0)
        result.model = std::move(model);
    return result;
}

// Reads one file. Interactive importers may show their import dialog; the others run the
// reader at once with the progress (may be null).
using ModelImporter = std::function<ModelImport(ProjectBase& project, const QString& path,
    const domainBim::ImportOptions& options, bool interactive, basic::IProgress* progress)>;

// Writes the models into one file: one model for a document export, several for a project
// export. Code above 0 written; a message beginning with "Aborted" when the user aborted. The
// file is written whole: after an abort or a failure a file that was there stays as it was.
using ModelExporter = std::function<basic::ErrorCode(ProjectBase& project,
    const QList<domainGeometry3D::Model*>& models, const QString& path,
    const domainBim::ExportOptions& options, basic::IProgress* progress)>;

// The importers and exporters of the file formats that live outside the project navigator,
// by format key (lower case, e.g. "ifc", "dwg", "obj"). The program connects each format's
// library once at start-up; a format without an entry is refused with a message that names it.
// Registering a key again replaces its entry.
template <typename Entry> class FormatRegistry
{
public:
    void add(const QString& format, const Entry& entry) { m_entries.insert(format, entry); }
    void remove(const QString& format) { m_entries.remove(format); }
    bool contains(const QString& format) const { return m_entries.contains(format); }
    // An empty function when the format has no entry.
    Entry find(const QString& format) const { return m_entries.value(format); }
    // The keys with an entry, sorted.
    QStringList formats() const
    {
        QStringList keys = m_entries.keys();
        keys.sort();
        return keys;
    }

private:
    QHash<QString, Entry> m_entries;
};

using ImporterRegistry = FormatRegistry<ModelImporter>;
using ExporterRegistry = FormatRegistry<ModelExporter>;

} // namespace velmarCore
