/*
 * Writes the property values of one model's objects into the project's open database. The export
 * gathers the property types the providers offer and handles them one by one: it collects the
 * objects that have a value, creates their rows in batches and then writes each object's value.
 * All writes lie in one transaction. The first failure is remembered while the work goes on, and
 * it decides the result at the end.
 */
#include "navigatorproject.h"

#include <datamodelZri/exportoptions.h>

#include <domainBimGui/exportingdialog.h>

#include <domainBim/document.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/exportproviders.h>

#include <domainDB/databasemodel.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/domainmask.h>
#include <model/propertytypemodel.h>
#include <model/repository.h>

#include <basicGui/promptservice.h>

#include <QMap>
#include <QMessageBox>

#include <algorithm>

namespace velmarCore {

namespace {

// Rows are created for at most this many objects per call.
constexpr int CreateBatchSize = 5000;

// Status lines and abort checks for the first ten objects, then for every tenth.
bool isReportedStep(int index)
{
    // Works for counts from 0 and from 1: the first gives 0 to 9, 10, 20 and so on, the second 1
    // to 10, 20.
    return index < 10 || index % 10 == 0;
}

// One export's hold on the providers' value caches: each provider keeps what it computed until
// the export ends, so that every look-up after the first hits memory.
class ExportCaches
{
public:
    explicit ExportCaches(const QList<model::IPropertyProvider*>& providers)
    {
        // Null entries and repeated providers are skipped, so a provider listed twice still gets
        // one beginUpdate and one endUpdate.
        for (model::IPropertyProvider* provider : providers) {
            if (provider && !m_providers.contains(provider)) {
                provider->beginUpdate();
                m_providers.append(provider);
            }
        }
    }
    ~ExportCaches()
    {
        for (model::IPropertyProvider* provider : qAsConst(m_providers))
            provider->endUpdate();
    }
    // A copy would call endUpdate a second time for the same providers.
    ExportCaches(const ExportCaches&) = delete;
    ExportCaches& operator=(const ExportCaches&) = delete;

private:
    QList<model::IPropertyProvider*> m_providers;
};

// The repository behind a provider that holds the model's or the project's own values; null
// for computed and database providers.
model::Repository* ownRepository(model::IPropertyProvider* provider, domainGeometry3D::Model& model,
    domainGeometry3D::Project& project)
{
    // The model can be listed as a provider itself or through its repository; both lead to the
    // same values.
    if (provider == &model || provider == model.getRepository())
        return model.getRepository();
    if (provider == project.getRepository())
        return project.getRepository();
    return nullptr;
}

} // namespace

int databaseDataType(int dataType)
{
    switch (dataType) {
    case model::DataTypeUnknown:
    case model::DataTypeVoid:
    case model::DataTypeID:
    case model::DataTypeIDREF:
        return model::DataTypeString;
    case model::DataTypeInt:
        return model::DataTypeLong;
    case model::DataTypeFloat:
        return model::DataTypeDouble;
    default:
        return dataType;
    }
}

// Trims first, so that outer spaces do not turn into underscores. With the prefix "bim_", " Fire
// Rating/A$ " becomes "bim_Fire_Rating-A". The prefix itself is added unchanged.
QString databasePropertyName(const QString& name, const QString& prefix)
{
    QString text = name.trimmed();
    text.replace(QLatin1Char(' '), QLatin1Char('_'));
    text.replace(QLatin1Char('/'), QLatin1Char('-'));
    text.remove(QLatin1Char('$'));
    text.remove(QLatin1Char('?'));
    text.remove(QChar(0x00A7));
    return prefix + text;
}

// On return, result holds the code of the first failure, -2 after an abort, and otherwise the code
// of the last write, or 0 if no value was written. The checks for model and connection come before
// the dialog opens, so their early returns need no endExportDialog.
void NavigatorProject::exportDocumentToDb(
    domainBim::Document* document, const datamodelZri::ExportOptions& options, int& result)
{
    domainGeometry3D::Model* model = exportedModel(document);
    if (!model) {
        result = m_lastExportResult.code;
        return;
    }
    result = 0;
    domainDB::DataBaseModel* database = getDataBaseModel();
    if (!database || !database->isOpen()) {
        m_lastExportResult = basic::ErrorCode(
            -1, tr("The project is not connected to a database.\nPlease connect first."));
        result = m_lastExportResult.code;
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
            tr("Export to Database"), m_lastExportResult.message(), QMessageBox::Ok,
            QMessageBox::Ok);
        return;
    }
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    beginExportDialog(true);
    domainBimGui::ExportingDialog* dialog = m_exportDialog;
    dialog->message(tr("Exporting Properties of Model '%1' to:").arg(model->getName()));
    const db::ConnectionData& connection = database->getConnectionData();
    const QString databaseName = connection.DbType == db::ConnectionData::DbTypeSqlServer
        ? connection.DbName + QStringLiteral(" [") + connection.ServerName + QLatin1Char(']')
        : connection.FileName;
    dialog->message(QStringLiteral("<b>Database %1</b><br>").arg(databaseName.toHtmlEscaped()));
    // Declared before the scope below and therefore destroyed after it; both last until the method
    // returns, after the dialog has been closed.
    const ExportCaches held(options.propertyProviders);
    const auto caches = prepareExportCaches(options.propertyProviders);

    // This list is the method's own, so removing hidden objects from it leaves the repository as
    // it is.
    QList<model::Element*> objects = model->getRepository()->getObjects();
    if (options.visibleOnly) {
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                          [geometry](const model::Element* object) {
                              return geometry->isVisible(object) <= 0;
                          }),
            objects.end());
    }

    // By key text, so that the types are written in the same order every time.
    QMap<QString, model::PropertyTypeKey> types;
    QList<model::Repository*> repositories;
    for (model::IPropertyProvider* provider : options.propertyProviders) {
        if (!provider)
            continue;
        if (model::Repository* repository = ownRepository(provider, *model, *geometry))
            repositories.append(repository);
        QHash<QString, model::PropertyTypeKey> offered;
        provider->getPropertyTypes(model::DomainGeometry, offered);
        for (auto it = offered.cbegin(); it != offered.cend(); ++it) {
            if (options.activePropertyTypesOnly
                && !geometry->getPropertyTypeModel()->isActive(it.key()))
                continue;
            // A key offered by several providers is kept once, with the type from the last of
            // them.
            types.insert(it.key(), it.value());
        }
    }

    dialog->message(tr("Creating Properties ..."));
    dialog->setProgress(0.0);
    database->beginTransaction();
    // A positive code stands for no failure yet. The tests on failure.code below let the first
    // failure in and ignore later ones.
    basic::ErrorCode failure(1, QString());
    const int typeCount = types.size();
    int typeNumber = 0;
    for (auto type = types.cbegin(); type != types.cend(); ++type) {
        ++typeNumber;
        const model::PropertyTypeKey& key = type.value();
        const QString name = databasePropertyName(key.getName(), options.columnNamePrefix);
        const int dataType = databaseDataType(key.getDataType());
        if (dialog->isCanceled())
            break;
        dialog->message(
            tr("Saving Property Type [%1] (%2/%3) ... ").arg(name).arg(typeNumber).arg(typeCount));
        // Without the casts the integer division would give 0 until the last type; 3 of 4 has to
        // give 0.75.
        dialog->setProgress(double(typeNumber) / double(typeCount));

        // Formulas are evaluated only for types found in the model's or the project's own
        // repository. Text from other providers that happens to start with "=" is written as it
        // is.
        const bool formulaType = options.evaluateFormulas
            && std::any_of(repositories.cbegin(), repositories.cend(),
                [&type](const model::Repository* repository) {
                    return repository->hasPropertyType(type.key());
                });
        // The two lists run in parallel: values.at(n) belongs to valued.at(n), so they must be
        // appended to together.
        QList<model::Element*> valued;
        QList<QVariant> values;
        for (int i = 0; i < objects.size(); ++i) {
            if (isReportedStep(i)) {
                // This leaves the collecting loop only; the writing loop asks again at its first
                // object, and the type loop before the next type.
                if (dialog->isCanceled())
                    break;
                dialog->status(
                    tr("Collecting Properties of Object %1/%2").arg(i + 1).arg(objects.size()));
            }
            model::Element* object = objects.at(i);
            if (options.visibleOnly
                && ((!dynamic_cast<domainGeometry3D::GeometricElement*>(object)
                        && !dynamic_cast<domainGeometry3D::GenericElement*>(object))
                    || geometry->isVisible(object) < 0))
                continue;
            QVariant value;
            // The order of the providers decides: the first one that has the property wins, even
            // if its value is invalid, in which case the object is skipped.
            for (model::IPropertyProvider* provider : options.propertyProviders) {
                const model::IProperty* property = provider
                    ? provider->getProperty(
                        object, key.getName(), key.getDataType(), options.inheritedValues, nullptr)
                    : nullptr;
                if (property) {
                    value = property->getValue();
                    break;
                }
            }
            if (!value.isValid())
                continue;
            if (formulaType && value.toString().startsWith(QLatin1Char('='))) {
                const QVariant evaluated = geometry->getPropertyValue(
                    object, key, true, options.inheritedValues, nullptr, false, {});
                // A formula that gives no valid result is written as its text.
                if (evaluated.isValid())
                    value = evaluated;
            }
            valued.append(object);
            values.append(value);
        }

        // 12000 objects are created in batches of 5000, 5000 and 2000, since mid() stops at the
        // end of the list. With no objects nothing is created.
        for (int first = 0; first < valued.size(); first += CreateBatchSize) {
            const basic::ErrorCode created
                = database->setPropertyValues(valued.mid(first, CreateBatchSize), name, dataType,
                    model::DomainGeometry, QVariant(), true, true, QString());
            if (created.code < 0 && failure.code > 0)
                failure = basic::ErrorCode(created.code,
                    tr("Property [%1] could not be created (code %2).")
                        .arg(name)
                        .arg(created.code));
        }

        // Each object has its own value, so the writes go one by one. p counts from 1 for the
        // status line, hence the p - 1 in the look-ups.
        for (int p = 1; p <= valued.size(); ++p) {
            if (isReportedStep(p)) {
                if (dialog->isCanceled())
                    break;
                dialog->status(
                    tr("Writing Properties of Object %1/%2 ...").arg(p).arg(valued.size()));
            }
            model::Element* object = valued.at(p - 1);
            const basic::ErrorCode written
                = database->setPropertyValues(QList<model::Element*> {object}, name, dataType,
                    model::DomainGeometry, values.at(p - 1), false, true, QString());
            result = written.code;
            if (written.code < 0 && failure.code > 0)
                failure = basic::ErrorCode(written.code,
                    tr("Property [%1] of object [%2] could not be written (code %3).")
                        .arg(name, object->getID())
                        .arg(written.code));
        }
    }
    // The commit is also reached after an abort or a failed write. Its own failure is recorded
    // only if there was none before, so the earlier cause stays visible.
    if (!database->commitTransaction() && failure.code > 0)
        failure = basic::ErrorCode(-1, tr("The changes could not be committed to the database."));

    // A failure is reported as such, also when later writes went through; an abort after one
    // keeps the failure, since the user has to see it.
    if (failure.code < 0) {
        result = failure.code;
        reportExport(failure, QString());
    } else if (dialog->isCanceled()) {
        result = -2;
        reportExport(basic::ErrorCode(-2, tr("Aborted by user.")), QString());
    } else {
        reportExport(basic::ErrorCode(1, QString()), tr("Properties exported to Database."));
    }
    endExportDialog();
}

} // namespace velmarCore
