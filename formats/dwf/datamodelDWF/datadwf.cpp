#include "datadwf.h"

#include "customcontentreader.h"
#include "dwftoolkit.h"
#include "factory.h"
#include "pxmlreader.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>

#include <model/metadata.h>

#include <basicGui/promptservice.h>

#include <basic/platform.h>

#include <QDebug>
#include <QFileInfo>

namespace datamodelDWF {

DataDWF::DataDWF() = default;
DataDWF::~DataDWF() = default;

QString DataDWF::companionFileName(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    return (dot > slash ? fileName.left(dot) : fileName) + QStringLiteral(".pxml");
}

bool DataDWF::checkPackageInfo(const DWFToolkit::tPackageInfo& info, QString& versionText)
{
    using DWFToolkit::tPackageInfo;
    const QString version = QStringLiteral("%1").arg(info.nVersion / 100.0, 4, 'f', 2);
    if (info.eType == tPackageInfo::eDWFPackage) {
        versionText = QStringLiteral("DWF Version %1").arg(version);
        return true;
    }
    if (info.eType == tPackageInfo::eDWFXPackage) {
        versionText = QStringLiteral("DWFX Version %1").arg(version);
        return true;
    }
    qDebug("File is not a DWF or DWFx package, but ...");
    qDebug(" W2D Stream       : %d", info.eType == tPackageInfo::eW2DStream);
    qDebug(" DWF Stream < 6.0 : %d", info.eType == tPackageInfo::eDWFStream);
    qDebug(" Zip Archive      : %d", info.eType == tPackageInfo::eZIPFile);
    qDebug(" DWF Package      : %d", info.eType == tPackageInfo::eDWFPackage);
    qDebug(" DWF Package encr.: %d", info.eType == tPackageInfo::eDWFPackageEncrypted);
    qDebug(" Unkown           : %d", info.eType == tPackageInfo::eUnknown);
    qDebug(" DWFx encrypted   : %d", info.eType == tPackageInfo::eDWFXPackageEncrypted);
    versionText.clear();
    return false;
}

bool DataDWF::holdsOnly2DSheets(const DWFToolkit::DWFManifest& manifest)
{
    bool sheets = false;
    for (const auto& section : manifest.getSections()) {
        if (section->type() == QLatin1String(DWFToolkit::DWFEModelSection::kzName))
            return false;
        if (section->type() == QLatin1String(DWFToolkit::kzEPlotSection))
            sheets = true;
    }
    return sheets;
}

void DataDWF::checkManifest(DWFToolkit::DWFManifest* manifest)
{
    progressMessage(QStringLiteral("Manifest Version %1").arg(manifest->version()));
    model::MetaData& metaData = m_factory->model->getMetaData();
    const QList<const DWFToolkit::DWFProperty*> properties = manifest->properties().getProperties();
    for (const DWFToolkit::DWFProperty* property : properties) {
        const QString& name = property->name();
        if (name == QLatin1String("SourceProductName"))
            metaData.setSourceApp(property->value());
        else if (name.toLower() == QLatin1String("author") || name == QLatin1String("Autor"))
            metaData.setExportCreatedBy(property->value());
        qDebug("Property : name     = [%s]", qUtf8Printable(name));
        qDebug("         : value    = [%s]", qUtf8Printable(property->value()));
        if (!property->type().isEmpty())
            qDebug("         : type     = [%s]", qUtf8Printable(property->type()));
        if (!property->units().isEmpty())
            qDebug("         : units    = [%s]", qUtf8Printable(property->units()));
        if (!property->category().isEmpty())
            qDebug("         : category = [%s]", qUtf8Printable(property->category()));
    }
    if (properties.isEmpty())
        qDebug("*** No Properties found!");
    qDebug("Checking Interface of Manifest ...");
    if (manifest->getInterfaces().isEmpty()) {
        qDebug("*** No Interface found!");
    } else {
        const DWFToolkit::DWFInterface& first = manifest->getInterfaces().first();
        qDebug("Interface: name= [\"%s\"]", qUtf8Printable(first.name));
        qDebug("         : href= [\"%s\"]", qUtf8Printable(first.href));
        qDebug("         : objID=[\"%s\"]", qUtf8Printable(first.objectId));
    }
}

int DataDWF::readUserDefinedProperties(
    const DWFToolkit::DWFPropertyContainer& properties, QHash<QString, DwfPropertyData>& result)
{
    int count = 0;
    for (const DWFToolkit::DWFProperty* property : properties.getProperties()) {
        DwfPropertyData record;
        record.name = property->name();
        record.value = property->value();
        record.category = property->category();
        record.type = property->type();
        record.units = property->units();
        getCustomizedAttributes(property, record);
        result.insert(record.name, record);
        ++count;
    }
    return count;
}

void DataDWF::importFile(
    Factory* factory, const QString& fileName, int& status, basic::IProgress* progress)
{
    setProgress(progress);
    m_progress = progress;
    status = 0;
    SectionDef sectionDef;
    const QFileInfo file(fileName);
    if (!file.exists()) {
        status = -1;
        popProgress();
        return;
    }
    m_factory = factory;
    factory->setProgress(progress);
    progressMessage(tr("Starting import of file [%1] ...").arg(file.fileName()));

    const DWFCore::DWFFile package(fileName);
    DWFToolkit::DWFPackageReader reader(package, QString());
    DWFToolkit::tPackageInfo info;
    reader.getPackageInfo(info);
    QString versionText;
    if (!checkPackageInfo(info, versionText)) {
        const bool encrypted = info.eType == DWFToolkit::tPackageInfo::eDWFPackageEncrypted
            || info.eType == DWFToolkit::tPackageInfo::eDWFXPackageEncrypted;
        // What was refused and why, when the package was refused for its size.
        const QString refused = reader.errorText();
        basicGui::critical(nullptr, tr("DWF Import"),
            encrypted            ? tr("Import Error. The package is encrypted and cannot be read!")
                : refused.isEmpty() ? tr("Import Error. Type of package is not supported!")
                                    : tr("Import Error. The package [%1] is refused: %2")
                                          .arg(file.fileName(), refused));
        status = -2;
        factory->popProgress();
        popProgress();
        return;
    }
    const QString version = QStringLiteral("%1").arg(info.nVersion / 100.0, 4, 'f', 2);
    const QString versionLine = info.eType == DWFToolkit::tPackageInfo::eDWFPackage
        ? tr("DWF Package Version %1").arg(version)
        : tr("DWFX Package Version %1").arg(version);
    progressMessage(versionLine);
    qDebug("%s", qUtf8Printable(versionLine));

    PxmlProjectLocation location;
    if (PxmlReader().readProjectLocation(companionFileName(fileName), location))
        factory->setLocation(location);

    DWFToolkit::DWFManifest* manifest = reader.getManifest();
    if (!manifest) {
        progressError(tr("ERROR: The package cannot be read: %1").arg(reader.errorText()));
        status = -2;
        factory->popProgress();
        popProgress();
        return;
    }
    qDebug("%d Content(s) in Manifest found...", manifest->getContentManager()->getContentCount());
    if (holdsOnly2DSheets(*manifest)) {
        basicGui::critical(nullptr, tr("DWF Import"),
            tr("Import Error. The package holds only 2D sheets, which are not imported!"));
        status = -2;
        factory->popProgress();
        popProgress();
        return;
    }

    const QString modelName
        = tr("DWF Model") + QStringLiteral(" [") + file.fileName() + QLatin1Char(']');
    factory->startModel(modelName);
    model::MetaData& metaData = factory->model->getMetaData();
    metaData.setSourceModelID(modelName);
    metaData.setExportFormatVersion(versionText);
    metaData.setExportFormatName(file.suffix());
    metaData.setExportFileName(file.absoluteFilePath());
    metaData.setExportCreated(file.birthTime().isValid() ? file.birthTime() : file.lastModified());
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(basic::currentUserName());

    checkManifest(manifest);
    if (const DWFToolkit::DWFPackageProperties* properties = reader.getDWFProperties()) {
        if (!properties->sourceProductName.isEmpty())
            metaData.setSourceApp(properties->sourceProductName);
    }
    if (const DWFToolkit::DWFPropertyContainer* custom = reader.getCustomProperties()) {
        QHash<QString, DwfPropertyData> userDefined;
        readUserDefinedProperties(*custom, userDefined);
        const QString author = userDefined.value(QStringLiteral("Autor")).value;
        if (!author.isEmpty())
            metaData.setExportCreatedBy(author);
    }

    progressMessage(tr("Checking sections with resources ..."));
    qDebug("Checking sections with resources ...");
    bool treeBuilt = false;
    bool streamRead = false;
    bool anyStreamRead = false;
    bool streamPartial = false;
    bool streamUnread = false;
    int sectionCount = 0;
    for (const auto& sectionPointer : manifest->getSections()) {
        if (progressCanceled())
            break;
        DWFToolkit::DWFSection* section = sectionPointer.get();
        ++sectionCount;
        m_sectionNumber = sectionCount;
        progressMessage(tr("Reading description of section %1:").arg(sectionCount));
        qDebug("Reading description of section %d:", sectionCount);
        try {
            section->readDescriptor();
        } catch (const DWFCore::DWFException& exception) {
            progressError(tr("ERROR: %1").arg(exception.message()));
        }
        sectionDef = readSectionDef(section);
        if (sectionDef.isEModel) {
            factory->clearNodeTable();
            factory->setSectionMatrix(sectionDef.transform);
            factory->createRootContainer(
                factory->model->getID() + QStringLiteral("-root"), file.completeBaseName());
            DWFToolkit::DWFContent* content = manifest->getContentManager()->getContent();
            if (content && !content->isLoaded()) {
                CustomContentReader contentReader(this);
                qDebug("Build object tree from content definition ...");
                progressMessage(tr("Building object tree from content definition ..."));
                try {
                    content->load(&contentReader, 0xFFFF);
                } catch (...) {
                    basicGui::critical(nullptr, tr("DWF Import"),
                        tr("Unkown Error occured during reading of content. Maybe the file is "
                           "corrupt?\nImport will be aborted."));
                    progressMessage(tr("File import failed!"));
                    factory->deleteModel();
                    status = -5;
                    factory->popProgress();
                    popProgress();
                    return;
                }
            }
        }
        if (!sectionDef.creator.isEmpty())
            metaData.setSourceApp(sectionDef.creator);
        if (!sectionDef.author.isEmpty())
            metaData.setExportCreatedBy(sectionDef.author);
        if (sectionDef.created.isValid())
            metaData.setExportCreated(sectionDef.created);
        if (!progressCanceled()) {
            if (sectionDef.isEModel) {
                QList<QSharedPointer<DWFToolkit::DWFContent>> contents;
                try {
                    contents = section->getContentDefinition(nullptr, true, 0xFFFF);
                } catch (const DWFCore::DWFException& exception) {
                    progressError(tr("ERROR: %1").arg(exception.message()));
                }
                if (!contents.isEmpty()) {
                    for (const auto& sectionContent : contents) {
                        if (!buildNodeIDObjectIDHash(sectionContent.data()))
                            qDebug("*** Warning **** DataDWF::buildNodeIDObjectIDHash() - No "
                                   "Instance Nodes!");
                        progressStatus(QString());
                    }
                } else {
                    qDebug("*** No section content. Build tree from object definition ...");
                    treeBuilt = buildObjectTreeFromObjectDef(
                        factory->rootContainer(), sectionDef.eModelSection);
                    progressStatus(QString());
                    if (!treeBuilt)
                        qDebug("*** Warning **** DataDWF::buildObjectTreeFromObjectDef() - Tree "
                               "could not be build");
                }
            } else {
                qDebug("*** Warning *** No EModel found in this section");
                progressMessage(tr("WARNING: No eModel found in this section!"));
                if (sectionCount == 1)
                    status = -2;
            }
        }
        if (sectionDef.has3DGraphics) {
            qDebug("Reading W3D-stream ...");
            progressMessage(tr("Reading W3D-Stream ..."));
            m_streamBytes = 0;
            streamRead = readW3DStream(section);
            if (streamState() == StreamState::Partial)
                streamPartial = true;
            else if (streamState() == StreamState::Unread)
                streamUnread = true;
            if (!streamRead) {
                qDebug("*** Warning **** Error within DataDWF::readW3DStream()");
            } else {
                anyStreamRead = true;
                checkStatedUnits();
                if (treeBuilt)
                    status = 1;
            }
            if (sectionDef.isEModel && !sectionDef.hasContentDefinition
                && !sectionDef.hasObjectDefinition) {
                progressMessage(tr("No object data available!"));
                status = -3;
            }
        }
        if (sectionDef.isEModel && !sectionDef.has3DGraphics) {
            progressMessage(tr("No 3D data available!"));
            status = -2;
        }
        progressValue(1.0);
    }
    // A stream that stopped early keeps what was read before it: the import succeeds in part
    // and its error line has named what was left out. A stream that is none fails the import
    // when nothing else was read.
    if (streamPartial || (streamUnread && (treeBuilt || anyStreamRead)))
        status = 2;
    else if (streamUnread)
        status = -4;
    else if (treeBuilt || streamRead)
        status = 1;

    if (!progressCanceled() && factory->options.importAdditionalProperties) {
        const QString companion = companionFileName(fileName);
        if (QFileInfo::exists(companion)) {
            PxmlReader properties;
            if (properties.importFile(factory, companion, progress))
                factory->options.additionalPropertiesImported = QDateTime::currentDateTime();
            else
                progressMessage(
                    tr("An error (code %1) occured while reading additional properties!")
                        .arg(properties.result().code));
        } else {
            // Most packages come without one: the log says so, nothing asks.
            progressMessage(
                tr("No file with additional properties beside the package: %1").arg(companion));
        }
    }
    if (progressCanceled()) {
        status = 0;
    } else {
        factory->postProcess();
        progressMessage(tr("File imported."));
        progressStatus(QString());
        progressValue(1.0);
    }
    factory->popProgress();
    popProgress();
}

} // namespace datamodelDWF
