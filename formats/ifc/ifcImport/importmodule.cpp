/*
 * Gives access to the IFC reader through the ImportModule interface, obtained from one exported C
 * function. Exceptions from importing models or properties are caught here and turned into
 * results, so they don't cross the module boundary.
 */
#include <ifcShared/importmodule.h>
#include <ifcShared/prescan.h>

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>
#include <datamodelIFCGui/importifcdialog.h>

#include <domainGeometry3D/geometrymodel.h>

#include <exception>
#include <utility>

namespace datamodelIFC {

namespace {

class ReaderModule : public ImportModule
{
public:
    ModelRead importModel(const QString& path, const domainBim::ImportOptions& options,
        bool interactive, basic::IProgress* progress, basic::ErrorCode& status) override
    {
        Factory factory;
        factory.options = options;
        ModelRead read;
        // A thrown exception sets read.thrown; the failure text stays empty if it isn't a
        // std::exception.
        try {
            if (interactive) {
                datamodelIFCGui::showImportDialog(status, &factory, path);
            } else {
                DataIFC reader;
                reader.importFile(status, &factory, path, progress);
            }
        } catch (const std::exception& exception) {
            read.thrown = true;
            read.failure = QString::fromLocal8Bit(exception.what());
        } catch (...) {
            read.thrown = true;
        }
        // Takes the model out of the factory, leaving null there, so that read becomes its owner.
        // This also happens after an exception, so whatever model was set by then is handed over.
        read.model.reset(std::exchange(factory.model, nullptr));
        // Copied back because the dialog may have changed the options.
        read.options = factory.options;
        return read;
    }

    int importProperties(domainBim::BimProject* project,
        const domainBim::ImportOptionsProperties& options, basic::IProgress* progress,
        QTextStream* log) override
    {
        int status = 0;
        try {
            DataIFC reader;
            reader.importProperties(project, options, status, progress, log);
        } catch (...) {
            // Replaces any status set before the exception.
            status = -5;
        }
        return status;
    }

    bool readSiteTranslation(const QString& fileName, geometry3D::Point& point) override
    {
        return readSiteTranslationFromIfc(fileName, point);
    }
};

} // namespace

} // namespace datamodelIFC

extern "C" Q_DECL_EXPORT datamodelIFC::ImportModule* velmarIfcImportModule()
{
    static datamodelIFC::ReaderModule module;
    return &module;
}
