/*
 * Loads and saves bills of quantities, one XML file per model plus a list of them. listDomain
 * describes this kind of model to the shared ModelList code, which reaches readModelFile and
 * writeListedModel through the callbacks set there. The tree model file helpers handle the XML
 * frame, while the callbacks here deal with the structure, the items and the property values. The
 * model's metadata carries the file name and the modified state from one read or save to the next.
 */
#include "persistenceboq.h"

#include "modellist.h"
#include "projectsidefiles.h"
#include "treemodelfile.h"

#include <domainBim/bimproject.h>
#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainWorkScope/boqinfo.h>
#include <domainWorkScope/workscopefile.h>
#include <domainWorkScope/workscopeitem.h>
#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>

#include <basic/progress.h>
#include <model/containerutils.h>
#include <model/idmapping.h>
#include <model/propertysections.h>
#include <model/xmlreading.h>

#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>

namespace domainBim {

using domainWorkScope::WorkScopeModel;
using domainWorkScope::WorkScopeProject;

namespace {

// writeBoQInfo and writeBoQItem are given no element names, so "BoQInfo" and "item" here must
// agree with what they write, or saved files would not read back.
const QString rootElement = QStringLiteral("billofquantities");
const QString infoElement = QStringLiteral("BoQInfo");
const QString elementSectionElement = QStringLiteral("elementSection");
const QString itemElement = QStringLiteral("item");
const QString repositoryElement = QStringLiteral("repository");
const QString idAttribute = QStringLiteral("ID");
const QString wbsAttribute = QStringLiteral("wbs");
const QString commentAttribute = QStringLiteral("cmt");

// `infoRead` turns false when a "BoQInfo" cannot be read.
WorkScopeModel* readBoqModel(QXmlStreamReader& reader, WorkScopeProject* project, bool& infoRead)
{
    // Collected apart from the model because the structure is written before the items: when it is
    // read, the model does not exist yet.
    domainWorkScope::BoQInfo info;
    auto* model = static_cast<WorkScopeModel*>(readTreeModelFile(
        reader, rootElement, itemElement,
        [](QXmlStreamReader& reader, const QString& modelId, const QString& modelName,
            const model::IdMapping& mapping) -> model::IModel* {
            auto* model = new WorkScopeModel(
                modelId, modelName, model::mappedAttribute(reader, idAttribute, mapping));
            domainWorkScope::WorkScopeItem* root = model->getRootItem();
            const QString wbs = model::attributeText(reader, wbsAttribute);
            // Without a value in the file the root keeps the one it was built with.
            if (!wbs.isEmpty())
                root->setWbs(wbs);
            root->setComment(model::attributeText(reader, commentAttribute));
            domainWorkScope::readBoQElements(reader, model, mapping);
            return model;
        },
        [&](QXmlStreamReader& reader, const model::IdMapping& mapping, model::IModel*) {
            if (model::isStartOf(reader, infoElement)) {
                // The read stands left of && so that it runs even after an earlier failure. One
                // failure sticks: false followed by a good read gives true && false, so false.
                infoRead = domainWorkScope::readBoQInfo(reader, info) && infoRead;
            } else if (model::isStartOf(reader, repositoryElement)) {
                // The values go to the project, which lists them with its own.
                int repositoryStatus = 0;
                model::readRepository(reader, domainWorkScope::WorkScopeDomain, mapping,
                    *project->getRepository(), repositoryStatus);
            }
        }));
    // A file without a root item gives no model, and the structure read from it is dropped.
    if (model)
        model->setBoQInfo(info);
    return model;
}

} // namespace

PersistenceBoq::PersistenceBoq(BimProject* project)
    : m_project(project)
{
}

// The callbacks hold this object, the project and the progress as plain pointers, so the
// description must not outlive them.
ModelListDomain PersistenceBoq::listDomain(basic::IProgress* progress)
{
    WorkScopeProject* project = m_project->getDomainBoq()->getProject();
    ModelListDomain domain;
    domain.bimProject = m_project;
    domain.project = project;
    domain.relationTarget = m_project->getDomainGeometry()->getProject();
    domain.listSuffix = domainBim::sideFiles::billModels;
    domain.rootElement = QStringLiteral("domainBOQ");
    domain.fileNamePattern = QStringLiteral("%1.modBOQ.xml");
    domain.readingLine = tr("Reading BoQ Model List from [%1] ...");
    domain.repositoryBit = domainWorkScope::WorkScopeDomain;
    domain.entryForm = ModelListDomain::EntryForm::BillOfQuantities;
    domain.naming = ModelListDomain::Naming::KeepStored;
    domain.writesMetadata = true;
    domain.otherModelIsError = false;
    domain.isDomainModel = [](const model::IModel* model) {
        return dynamic_cast<const WorkScopeModel*>(model) != nullptr;
    };
    domain.readModelFile
        = [this, project](const basic::FolderPath& path, int& status) -> model::IModel* {
        return readModelFile(path, project, status);
    };
    // The cast is unchecked: it relies on the model being one that isDomainModel accepts.
    domain.writeModelFile = [project, progress](
                                const QString& folder, model::IModel* model, int& status) {
        writeListedModel(folder, static_cast<WorkScopeModel*>(model), project, progress, status);
    };
    domain.modelAdded = [this](model::IModel* model) {
        auto* document = new Document;
        document->kind = Document::KindWorkScope;
        document->model = model;
        m_project->getDocumentModel()->addDocument(document);
    };
    return domain;
}

int PersistenceBoq::readProject(const QString& folder)
{
    return ModelList::readProject(listDomain(nullptr), folder);
}

int PersistenceBoq::writeProject(const QString& folder, basic::IProgress* progress)
{
    return ModelList::writeProject(listDomain(progress), folder);
}

void PersistenceBoq::writeListedModel(const QString& folder, WorkScopeModel* model,
    WorkScopeProject* project, basic::IProgress* progress, int& status)
{
    const QString name = model->getName();
    if (isModelFileCurrent(folder, model)) {
        if (progress) {
            progress->message(QStringLiteral("<font color=\"#4d82b8\">")
                + tr("BoQ model <b>%1</b> is up to date.").arg(name)
                + QStringLiteral("</font><br/>"));
        }
        // Tells a file left alone from one just written, which gives 1.
        status = 2;
        return;
    }
    if (progress)
        progress->message(tr("Write BoQ model <b>%1</b> ...").arg(name) + QStringLiteral("<br/>"));
    writeModelFile(folder, model, project, status);
    // Only the line depends on the progress: without one, a failure still reaches the caller
    // through the status.
    if (status < 0 && progress) {
        progress->message(QStringLiteral("<font color=\"#f00\">")
            + tr("Could not write BoQ model <b>%1</b> ...").arg(name)
            + QStringLiteral("<br/></font>") + tr("(ErrCode: [%1]) <br/>").arg(status));
    }
}

void PersistenceBoq::writeModelFile(const QString& folder, WorkScopeModel* model,
    WorkScopeProject* project, int& status, bool visibleOnly)
{
    // Stays null for a full save, and the item writer then gets a null pointer in place of a
    // filter.
    std::unique_ptr<model::VisibleObjectsCollector> visible;
    if (visibleOnly)
        visible = std::make_unique<model::VisibleObjectsCollector>(project);
    const SourceIdOf sourceIdOf = [](const model::IObject* object) {
        const auto* item = dynamic_cast<const domainWorkScope::WorkScopeItem*>(object);
        return item ? item->getSourceId() : QString();
    };
    status = writeTreeModelFile(
        folder, model, rootElement, model->getName(),
        [model, &visible](QXmlStreamWriter& writer, const model::IdIndexMapper& mapper) {
            domainWorkScope::writeBoQInfo(writer, model->getBoQInfo());
            QSet<model::IObject*> written;
            writer.writeStartElement(elementSectionElement);
            domainWorkScope::writeBoQItem(
                writer, model->getRootItem(), mapper, written, visible.get());
            writer.writeEndElement();
        },
        [model, &sourceIdOf](model::IdIndexMapper& mapper) {
            // Source identifiers get numbers in the file's table as well, so that one that looks
            // like a number, say "12", is not taken for entry 12 on reading. This is done here
            // because the writing callback gets the mapper only as const.
            registerSourceIds(model->getRootContainer(), mapper, sourceIdOf);
        });
    // After -1 the old file is still in place, so the model stays modified and a later save tries
    // again.
    if (status != -1)
        model->getMetaData().clearModified();
}

WorkScopeModel* PersistenceBoq::readModelFile(
    const QString& path, WorkScopeProject* project, int& status)
{
    bool infoRead = true;
    auto* model = static_cast<WorkScopeModel*>(readXmlModelFile(
        path, m_project, QString(), QString(),
        [project, &infoRead](QXmlStreamReader& reader) -> model::IModel* {
            return readBoqModel(reader, project, infoRead);
        },
        status));
    // Only an otherwise good read is turned into -3. An XML error keeps its own code, so -2 stays
    // -2 even when the structure failed too.
    if (status == 1 && !infoRead) {
        status = -3;
        m_project->progressError(
            tr("The structure (BoQInfo) of the bill of quantities in [%1] cannot be read.")
                .arg(path));
    }
    // Filling a model may mark it modified; left so, the next save would write it again. Only the
    // bare file name is kept, since saving takes the folder separately: "/p/a.modBOQ.xml" gives
    // "a.modBOQ.xml".
    if (model) {
        model->getMetaData().clearModified();
        model->getMetaData().setProjectFileName(QFileInfo(path).fileName());
    }
    return model;
}

} // namespace domainBim
