/*
 * Finds the import configuration, turns its "postprocess" elements into merge and delete
 * operators, and runs these on the elements of the model or project. The constructor does the
 * finding and reading, so the operators exist before a model is known. setModel and setProgress
 * later hand their values on to each operator. run gives every operator a fresh candidate list and
 * one shared set of created elements. The operators belong to this object and are deleted in its
 * destructor.
 */
#include "postprocessor.h"

#include <domainBim/bimtexts.h>
#include <domainBim/objectdeleter.h>
#include <domainBim/objectmerger.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <basicGui/promptservice.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <memory>

namespace domainBim {

namespace {

const QString postProcessElement = QStringLiteral("postprocess");

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

// The operator of an element name, or null for any other element.
std::unique_ptr<ObjectSelector> createRuleKind(
    const QStringRef& name, domainGeometry3D::Project* project)
{
    // These names are the element names in the configuration. An operator without a branch here is
    // passed over when the file is read.
    if (name == QLatin1String("merge"))
        return std::make_unique<ObjectMerger>(project);
    if (name == QLatin1String("delete"))
        return std::make_unique<ObjectDeleter>(project);
    return nullptr;
}

// Reads the operators inside one "postprocess" element, up to its end element.
void readPostProcess(QXmlStreamReader& reader, domainGeometry3D::Project* project,
    std::vector<std::unique_ptr<ObjectSelector>>& kinds)
{
    // On entry the reader stands on the start element, so the first step goes inside. An element
    // that is no operator is skipped, but its children are still looked at.
    while (!(reader.isEndElement() && reader.name() == postProcessElement)) {
        reader.readNext();
        // Reached when the XML breaks off or is malformed inside the element. The operators
        // collected so far stay in the list, and readConfiguration discards them when it sees the
        // reader's error.
        if (reader.atEnd())
            return;
        if (!reader.isStartElement())
            continue;
        if (std::unique_ptr<ObjectSelector> kind = createRuleKind(reader.name(), project)) {
            // Moves the reader to the operator's end element, so its rule groups are not met by
            // this loop. An operator that lost an invalid group is kept with the remaining ones.
            kind->readRules(reader);
            kinds.push_back(std::move(kind));
        }
    }
}

} // namespace

PostProcessor::PostProcessor(domainGeometry3D::Project* project, const QString& formatKey)
    : PostProcessor(project, formatKey, configurationFolders())
{
}

PostProcessor::PostProcessor(
    domainGeometry3D::Project* project, const QString& formatKey, const QStringList& folders)
    : m_project(project)
    , m_formatKey(formatKey)
{
    // Needs m_formatKey for the file name and m_project for the operators, so both must be set
    // before.
    locateConfiguration(folders);
}

PostProcessor::~PostProcessor()
{
    // An import that ends early must not leave the project reading a model that its caller
    // may delete next.
    if (m_project && m_model && m_project->getPostProcessModel() == m_model)
        m_project->setPostProcessModel(nullptr);
    qDeleteAll(m_ruleKinds);
}

QString PostProcessor::configurationFileName(const QString& formatKey)
{
    // The key "ifc" gives "ConfigImport.ifc.xml".
    return formatKey.isEmpty() ? QStringLiteral("ConfigImport.xml")
                               : QStringLiteral("ConfigImport.%1.xml").arg(formatKey);
}

QStringList PostProcessor::configurationFolders()
{
    // The order is the precedence: a readable file in the program's folder hides one of the same
    // name in the user's folder. Qt needs the application object to exist for the first path.
    return {QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
}

void PostProcessor::locateConfiguration(const QStringList& folders)
{
    const QString fileName = configurationFileName(m_formatKey);
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        // A file that is missing, cannot be opened or is damaged lets the search go on to the next
        // folder. The first one read to its end stops it, even when it holds no operator, so files
        // of two folders are never combined.
        if (QFileInfo(path).isFile() && readConfiguration(path)) {
            m_configurationPath = path;
            return;
        }
    }
}

bool PostProcessor::readConfiguration(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Operators wait here until the whole file has been read, and are freed with the vector on the
    // early return below.
    std::vector<std::unique_ptr<ObjectSelector>> kinds;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        // Several "postprocess" elements add up in document order, and that order is the order in
        // which run works.
        if (reader.isStartElement() && reader.name() == postProcessElement)
            readPostProcess(reader, m_project, kinds);
    }
    // Also true for an empty or truncated file, which Qt reports as a premature end of the
    // document.
    if (reader.hasError()) {
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Critical,
            BimTexts::tr("Reading config file ..."),
            BimTexts::tr("QXmlStreamReader has encountered an error code = %1\nErrorString: "
                         "%2\nLine Number: %3\nColumn Number:%4\nCharacter Offset:%5")
                .arg(int(reader.error()))
                .arg(reader.errorString())
                .arg(reader.lineNumber())
                .arg(reader.columnNumber())
                .arg(reader.characterOffset()),
            QMessageBox::Abort, QMessageBox::Abort);
        // A damaged file contributes no operator: half a rule set would act on the model.
        return false;
    }
    for (std::unique_ptr<ObjectSelector>& kind : kinds) {
        // While the constructor reads the file no model is set yet; setModel supplies it later.
        kind->setProgress(progress());
        kind->setModel(m_model);
        // Ownership passes from the unique_ptr to the plain list, which the destructor empties
        // with qDeleteAll.
        m_ruleKinds.append(kind.release());
    }
    return true;
}

// Hands the progress to the project or the server it reports to, which does not report back.
// NOLINTNEXTLINE(misc-no-recursion)
void PostProcessor::setProgress(basic::IProgress* progress)
{
    basic::IProgressDelegate::setProgress(progress);
    for (ObjectSelector* kind : qAsConst(m_ruleKinds))
        kind->setProgress(progress);
}

void PostProcessor::setModel(domainGeometry3D::Model* model)
{
    // Remembered because the destructor takes the model back from the project only if the project
    // still holds this very one.
    m_model = model;
    if (m_project)
        m_project->setPostProcessModel(model);
    for (ObjectSelector* kind : qAsConst(m_ruleKinds))
        kind->setModel(model);
}

bool PostProcessor::run(bool useRules)
{
    // Shared by the operators of this run, so a later one can tell which elements an earlier one
    // made. The next run starts with an empty set.
    QSet<model::Element*> created;
    bool succeeded = true;
    for (ObjectSelector* kind : qAsConst(m_ruleKinds)) {
        // Collected anew for each operator: the one before may have deleted elements.
        QList<domainGeometry3D::GeometricElement*> elements;
        // With a model only its own tree is searched. With neither model nor project the list
        // stays empty, and the operators are still called.
        if (m_model)
            domainGeometry3D::collectGeometricElements(m_model->getRoot(), elements);
        else if (m_project)
            m_project->getAllGeometricElements(elements);
        QList<model::IObject*> objects;
        for (domainGeometry3D::GeometricElement* element : qAsConst(elements))
            objects.append(element);
        kind->setObjects(objects);
        kind->setModel(m_model);
        // The call stands left of && so that it is made even after a failure. If the merge fails
        // and the delete then succeeds, the answer is false but both have run; with the operands
        // swapped the delete would be skipped.
        succeeded = kind->run(useRules, created) && succeeded;
    }
    return succeeded;
}

QStringList PostProcessor::logRules() const
{
    QStringList lines;
    for (const ObjectSelector* kind : m_ruleKinds) {
        const QString name = kind->getElementName();
        // Only the first letter is raised, so "merge" is listed as "Merge".
        QString line = name.left(1).toUpper() + name.mid(1);
        if (const auto* merger = dynamic_cast<const ObjectMerger*>(kind)) {
            line += QStringLiteral(
                " (Replace Container:%1, Keep Common Properties: %2, Skip Closed Objects:%3)")
                        .arg(yesNo(merger->replaceContainer), yesNo(merger->keepCommonProps),
                            yesNo(merger->skipClosed));
        }
        lines.append(line);
        for (const SelectionRuleGroup& group : kind->getRuleGroups()) {
            lines.append(QStringLiteral("  Rulegroup [%1]").arg(group.name));
            for (const SelectionRule& rule : group.rules) {
                // One arg call with three texts replaces the markers in a single pass. With
                // chained calls a property name containing "%2" would itself be filled with the
                // next text. The datatype is shown as the file spells it, even if the system does
                // not know it.
                lines.append(QStringLiteral("  - Rule: PropertyType ['%1', %2], Pattern='%3'")
                                 .arg(rule.getFilter().getKey().getName(), rule.getDataTypeName(),
                                     rule.getFilter().getPattern()));
            }
        }
    }
    return lines;
}

} // namespace domainBim
