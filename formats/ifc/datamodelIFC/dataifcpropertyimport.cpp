// The property import: the values of an IFC file written onto the objects of the open project
// that carry the GlobalIds of the file's products.

#include "dataifc.h"

#include "factory.h"
#include <ifcShared/ifchelper.h>

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometryproject.h>
#include <model/basedbmodel.h>
#include <model/propertydatabase.h>
#include <model/projectstatus.h>

#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>

#include <QDebug>
#include <QTextStream>

#include <algorithm>
#include <exception>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using IfcParse::IfcEntity;
using IfcParse::IfcException;

namespace {

void writeLogLine(QTextStream* log, const QString& line)
{
    // The stream is optional: importProperties hands on the pointer it was given, and without one
    // the line is dropped.
    if (log)
        *log << line << '\n';
}

// The passes over the collected products, each reporting about a hundred steps. False when
// cancelled.
class PropertyPasses
{
public:
    // Members are initialised in the order of their declaration: m_count reads m_numbers and
    // m_stride reads m_count, so the fields must keep that order. The stride is at least 1 because
    // it serves as a divisor: 1234 products give 12, while 40 products give 1 and a report for
    // each of them.
    explicit PropertyPasses(DataIFC& data)
        : m_data(data)
        , m_numbers(data.importedEntities.keys())
        , m_count(m_numbers.size())
        , m_stride(qMax(m_count / 100, 1))
    {
        // A later value of a property replaces an earlier one: products that share a
        // GlobalId must write in the same order on every run.
        std::sort(m_numbers.begin(), m_numbers.end());
    }

    // A cancel ends the run at once and skips the remaining passes; values written for earlier
    // products are not taken back here. Without products the loops do not run and the result is
    // true.
    bool run()
    {
        m_data.progressMessage(DataIFC::tr("Reading Default Properties ..."));
        // Counting starts at 1 so that the reported share includes the current product, hence the
        // - 1 on access. With 1234 products the last report comes at 1224, and importProperties
        // sets the full 1.0 afterwards.
        for (int i = 1; i <= m_count; ++i) {
            if (i % m_stride == 0) {
                report(i);
                if (m_data.progressCanceled())
                    return false;
            }
            m_data.importDefaultPropertiesFromEntity(m_numbers.at(i - 1));
        }
        if (!emptyPass(DataIFC::tr("Reading Product Specific Properties ...")))
            return false;
        if (!emptyPass(DataIFC::tr("Reading Type Properties ...")))
            return false;

        m_data.progressMessage(DataIFC::tr("Reading Element Quantities ..."));
        for (int i = 1; i <= m_count; ++i) {
            if (m_data.progressCanceled())
                return false;
            if (i % m_stride == 0) {
                report(i);
                if (m_data.progressCanceled())
                    return false;
            }
            QList<IfcEntity*> quantities;
            m_data.ifcHelper->getIfcElementQuantities(m_numbers.at(i - 1), quantities);
        }

        m_data.progressMessage(DataIFC::tr("Reading Property Sets ..."));
        for (int i = 1; i <= m_count; ++i) {
            if (m_data.progressCanceled())
                return false;
            if (i % m_stride == 0)
                report(i);
            // The sets are looked up by instance number but written by GlobalId, which is why both
            // are needed here.
            const unsigned int number = m_numbers.at(i - 1);
            const QString globalId = m_data.importedEntities.value(number);
            QList<IfcEntity*> sets;
            m_data.ifcHelper->getIfcPropertySets(number, sets);
            for (const IfcEntity* set : sets)
                m_data.importPropertiesFromPropertySet(globalId, set, true);
        }
        return true;
    }

private:
    // A pass that reads nothing but reports and can be cancelled.
    bool emptyPass(const QString& message)
    {
        m_data.progressMessage(message);
        for (int i = 1; i <= m_count; ++i) {
            if (m_data.progressCanceled())
                return false;
            if (i % m_stride == 0)
                report(i);
        }
        return true;
    }

    // The cast keeps the fraction, which an integer division would cut to 0 before the last
    // product. The loops call this only when there are products, so m_count is not 0.
    void report(int i) const { m_data.progressValue(static_cast<double>(i) / m_count); }

    DataIFC& m_data;
    // A copy of the keys taken at construction: importedEntities must be filled before the passes
    // are created.
    QList<unsigned int> m_numbers;
    const int m_count;
    const int m_stride;
};

} // namespace

// Parses the file, collects the GlobalIds of its products and runs PropertyPasses over them. The
// result is 1 when all passes ended, 0 without a project or after a cancel, the parser's own code
// when parsing failed, and -5 when an exception stopped the work.
void DataIFC::importProperties(domainBim::BimProject* targetProject,
    const domainBim::ImportOptionsProperties& options, int& result,
    basic::IProgress* importProgress, QTextStream* log)
{
    result = 0;
    if (!targetProject) {
        qDebug("No Bim Project!");
        return;
    }
    // Paired with popProgress, which the early return after a failed parse has to call as well as
    // the normal end.
    setProgress(importProgress);
    project = targetProject;
    propertyOptions = options;
    logStream = log;

    qDebug("init file %s ...", options.fileName.toLocal8Bit().constData());
    progressMessage(tr("Initializing IFC data from file ..."));
    const basic::ErrorCode parsed = parse(options.fileName, progress());
    if (parsed.code < 1) {
        reportParseFailure(parsed, options.fileName);
        popProgress();
        result = parsed.code;
        return;
    }

    // Declared outside the try so that it is still held when an exception is caught, and released
    // as the last step.
    model::ProjectUpdateLock updates;
    std::unique_ptr<Factory> ownFactory = std::make_unique<Factory>();
    // The member only borrows the factory; ownFactory keeps it alive until the end of this method.
    factory = ownFactory.get();
    ifcHelper = std::make_unique<IfcHelper>(file());

    if (options.target == domainBim::ImportOptionsProperties::TargetDatabase)
        updates.holdDatabaseTransaction(
            dynamic_cast<model::BaseDbModel*>(project->getActiveDatabase()));
    if (project->getDomainGeometry())
        updates.lock(project->getDomainGeometry()->getProject());

    QString failure;
    try {
        // Only the first IfcProject supplies units, and they are read ahead of the passes. A file
        // without one goes on without this step.
        const std::vector<IfcEntity*> projects = file()->instancesByType(Type::IfcProject);
        if (!projects.empty())
            readUnitAssignment(projects.front());

        progressMessage(tr("Collecting objects from file ..."));
        writeLogLine(logStream, tr("Collecting objects ..."));
        // Entries of an earlier run would otherwise be taken for products of this file.
        importedEntities.clear();
        for (const IfcEntity* product : file()->instancesByType(Type::IfcProduct)) {
            QString globalId;
            // The inner try limits the damage to one product. Without it, a single missing
            // GlobalId would reach the outer handlers and end the import with -5.
            try {
                globalId = IfcHelper::decodeStepString(product->getString("GlobalId"));
            } catch (const IfcException&) {
                progressError(tr("ERROR: No GUID defined for entity #%1").arg(product->id()));
                qDebug("<%s> ERROR: NO GLOBAL ID FOR ENTITY #%u !", Q_FUNC_INFO, product->id());
                continue;
            }
            if (!globalId.isEmpty())
                importedEntities.insert(product->id(), globalId);
        }

        progressMessage(tr("Starting import of Properties from IFC..."));
        writeLogLine(logStream, tr("Setting values ..."));
        // After a cancel the result stays 0, and the steps behind the try still run.
        if (PropertyPasses(*this).run()) {
            progressMessage(tr("... done."));
            progressStatus(QString());
            progressValue(1.0);
            progressMessage(tr("... done."));
            progressValue(1.0);
            progressStatus(QString());
            result = 1;
        }
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = tr("unknown error");
    }
    // The test is for null, not for empty, so that an exception with an empty message still counts
    // as a failure.
    if (!failure.isNull()) {
        qWarning("<%s> %s", Q_FUNC_INFO, qUtf8Printable(failure));
        progressError(tr("ERROR: The IFC property import stopped: %1").arg(failure));
        result = -5;
    }

    // Success, cancel and failure all pass through here. The borrowed pointer is cleared before
    // the factory is destroyed, so it does not dangle.
    cleanUp();
    factory = nullptr;
    ownFactory.reset();
    popProgress();
    updates.releaseAll();
}

} // namespace datamodelIFC
