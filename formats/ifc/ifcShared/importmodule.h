#pragma once

#include <domainBim/importoptions.h>

#include <basic/errorcode.h>

#include <geometry/point3d.h>

#include <QString>

#include <memory>

class QTextStream;

namespace basic {
class IProgress;
}

namespace domainBim {
class BimProject;
class ImportOptionsProperties;
}

namespace domainGeometry3D {
class Model;
}

namespace datamodelIFC {

// The IFC import as the program reaches it: the reader and its dialog live in the module
// "ifcImport", loaded at the first import, since their geometry kernel brings OpenCascade's
// libraries. Nothing thrown by the reader leaves the module. The interface is all in this header:
// the program uses it without linking this library.
class ImportModule
{
public:
    // What one file's import gave: the model read (null when none was made), the options it
    // ended with, and the text of an exception that ended it early (thrown then set).
    struct ModelRead
    {
        std::unique_ptr<domainGeometry3D::Model> model;
        domainBim::ImportOptions options;
        bool thrown = false;
        QString failure;
    };

    virtual ~ImportModule() = default;

    // Reads the file into a new model with the options, through the import dialog when
    // interactive; the reader's code and message go to status.
    virtual ModelRead importModel(const QString& path, const domainBim::ImportOptions& options,
        bool interactive, basic::IProgress* progress, basic::ErrorCode& status)
        = 0;

    // Writes the file's property values onto the project's objects (DataIFC::importProperties);
    // the reader's result, -5 when it threw.
    virtual int importProperties(domainBim::BimProject* project,
        const domainBim::ImportOptionsProperties& options, basic::IProgress* progress,
        QTextStream* log)
        = 0;

    // readSiteTranslationFromIfc.
    virtual bool readSiteTranslation(const QString& fileName, geometry3D::Point& point) = 0;
};

} // namespace datamodelIFC

// The module's entry function: its one ImportModule.
extern "C" datamodelIFC::ImportModule* velmarIfcImportModule();
