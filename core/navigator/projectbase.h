#pragma once

#include <navigator/appconfig.h>
#include <navigator/formatregistry.h>
#include <navigator/linktypemodel.h>

#include <domainBim/bimproject.h>

#include <domainGeometry3D/projectversion.h>

#include <basicGui/desktoplinkcheck.h>

#include <QFont>
#include <QModelIndex>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace model {
class CommonPropertiesOptions;
class Element;
class IModel;
class PropertyTypeKey;
} // namespace model
namespace domainBim {
struct Document;
}
namespace domainGeometry3D {
class Model;
}

namespace velmarCore {

// The global BIM project with the project's own copy of the application configuration and
// the project information answered to the domains. The project navigator builds on it.
class ProjectBase : public domainBim::BimProject, public domainGeometry3D::IProjectVersion
{
    Q_OBJECT
    Q_INTERFACES(domainGeometry3D::IProjectVersion)

public:
    explicit ProjectBase(QObject* parent = nullptr);
    ~ProjectBase() override;

    // Copies the configuration (the whole of it when it is an AppConfig) into the project's
    // own copy and hands that copy to the BIM project.
    void setApplicationConfig(domainBim::ApplicationConfig* config) override;
    const AppConfig& getAppConfig() const { return m_appConfig; }
    // The names of the project commands, in the order they were registered: a link whose
    // first ";"-separated part is one of them is run by runProjectCommand.
    const QStringList& getProjectCommands() const { return m_projectCommands; }

    // --- The project information ---
    QString getProjectId() const override;
    qint64 getVariantNumber() const override;
    QString getNumberCode() const override;
    QString getShortDescription() const override;
    QString getLongDescription() const override;
    QString getProjectDirectory() const override;
    QString getProjectName() const override;
    // The user of the program.
    const QString& getProjectUser() const override;

    // --- The program ---
    // "major.minor.patch", with ".build" appended when asked.
    QString getApplicationVersionText(bool withBuildNumber) const;
    QString getProductName() const;
    int getKeyboardLayout() const override;
    QFont getApplicationFont() const;

    // --- Selection ---
    // Hands the geometry project's selection the element of the identifier with the switch;
    // an identifier that names no element of the geometry project hands it an empty list.
    void selectObject(const QString& id, bool select);
    // Clears the selection of the 3D view (when there is one), then that of the schedules.
    void clearSelection();

    // --- Visibility of single elements in the geometry project ---
    // A null element changes nothing.
    void setElementVisible(model::Element* element, bool visible);
    // An identifier the geometry project does not know changes nothing.
    void setElementVisibleById(const QString& id, bool visible);

    // --- links ---
    // Follows a link of an object, a note or a web form: the registered link handlers first,
    // then a linked document (".zr.json"), a project command, a linked project (".pfs") and
    // finally any file, folder or address through the desktop, when mayOpenOnDesktop lets it.
    // True when it was followed.
    virtual bool openLink(const QString& link);
    // Whether the address may go to the desktop. While the content gate is closed (a project
    // read from a file, not yet unlocked) nothing but the program's own output may, and the
    // user is told why; after that what DesktopLinkCheck finds risky (for content a program or
    // script file, a file out of the project folder, an address of another scheme than file,
    // http and https) may go only when the user says so. It is the gate of
    // basicGui::openOnDesktop, through which every address goes to the desktop.
    bool mayOpenOnDesktop(
        const QUrl& url, basicGui::DesktopSource source = basicGui::DesktopSource::Content);
    // The same for the object model's link opener; the text is not used.
    bool openLink(const QString& link, const QString& text) override;
    // Runs a project command "<name>;<argument>" (empty parts dropped, names case-sensitive):
    // "changeShortDescription" asks for the short description, "vp" activates the first
    // viewpoint of the view's list with the argument's name in any letter case, "cs" applies
    // the colour scheme of the argument, "showEqualObjects" filters
    // the objects whose value of the property key text of the argument equals that of the
    // selected geometry elements (tolerance 0.0001).
    virtual void runProjectCommand(const QString& command);
    // Filters the geometry project's elements by every requested property whose value all the
    // given elements share (one filter per property, by key text order, each narrowing the
    // visible elements; blanks of the value match anything). Reports "Equal objects
    // filtered." with the properties used as a message, or, when none of the requested keys
    // has a common value (no elements among them), a status line saying that nothing was
    // filtered.
    void filterEqualObjects(const model::CommonPropertiesOptions& options,
        const QSet<model::Element*>& elements, const QSet<model::PropertyTypeKey>& keys);
    LinkTypeModel& getLinkTypeModel() { return m_linkTypeModel; }
    // The address a file link stands for: network paths as file addresses, paths without a
    // scheme below the project directory, backslashes in both taken as folder separators,
    // anything else unchanged. Empty for a path of a drive, which names no file here.
    QUrl linkUrl(const QString& link) const;
    // --- end of links ---

    // --- model import ---
    // The format of an ".xml" file by its root element: "LandXML" (version from its
    // "version"), "CityGML" (local name "CityModel"; version "3.0", "2.0" or "1.0" by the
    // CityGML part of its "xsi:schemaLocation", else empty), "MSProject" (a "Project" in the MS
    // Project namespace; version the text of the first "SaveVersion", unchanged without one),
    // "Tilos", "iTWOEquipment", "AlkisXML", "VelmarBoQ", else the root's local name with an
    // empty version. A "Project" of another namespace, an unreadable file and one without any
    // element leave both texts as the caller passed them. Reads no further than it needs.
    static void detectXmlFileType(const QString& path, QString& type, QString& version);
    // The importers and exporters of the formats whose libraries the program connects.
    // The importers of the formats outside the navigator; the schedule readers ("mpx",
    // "tilos", "ppl") are registered from the start.
    ImporterRegistry& getImporters() { return m_importers; }
    ExporterRegistry& getExporters() { return m_exporters; }
    // Whether imports may ask a person (true unless a run without dialogs, such as a script's
    // import with showDialog off, turns it off for its duration).
    bool importsMayAsk() const { return m_importsMayAsk; }
    void setImportsMayAsk(bool mayAsk) { m_importsMayAsk = mayAsk; }
    // The native model imports: the file ("zrixml" or "csv" for importZri, "zr2" for
    // importZr2, "zrb" for importZrb) becomes a geometry model with a document in the document
    // list. Interactive runs the format's import dialog. The status is 1 when the model was
    // added; -1 "File does not exist." for a missing file, -1 "No Model!" when the import built
    // none, otherwise what the reader or the dialog reported (0 cancelled). The answer is the
    // options the import ended with; on failure the options given. Nothing thrown by a reader
    // leaves these calls: it is reported as a failure.
    domainBim::ImportOptions importZri(const QString& file, const domainBim::ImportOptions& options,
        domainGeometry3D::Model*& model, bool interactive, basic::ErrorCode& status);
    domainBim::ImportOptions importZr2(const QString& file, const domainBim::ImportOptions& options,
        domainGeometry3D::Model*& model, bool interactive, basic::ErrorCode& status);
    // An IFC file through the IFC import dialog or its reader, then, with the options'
    // createBuildingStructure, the building structure made from the model.
    domainBim::ImportOptions importIfc(const QString& file, const domainBim::ImportOptions& options,
        domainGeometry3D::Model*& model, bool interactive, basic::ErrorCode& status);
    // The imported model carries the file's absolute path as its ExportFileName; the options
    // are the ones given, the document keeps the import's.
    void importZrb(const QString& file, const domainBim::ImportOptions& options,
        domainGeometry3D::Model*& model, basic::ErrorCode& status);
    // The import through the registered importer of the format, shown to the user under the
    // format name. Without an importer the box "Import Error" names the format, the status is
    // -1 and nothing changes. Status and answer as the native imports; an importer's
    // failure (status 0 or below, also when it threw) adds nothing.
    domainBim::ImportOptions importRegistered(const QString& format, const QString& formatName,
        const QString& file, const domainBim::ImportOptions& options, model::IModel*& model,
        bool interactive, int& status);
    // The geometry imports of the formats whose libraries the program connects, each through
    // the importer registered under its key: "3ds", "dwg" (also "dxf" and "dgn" files), "dwf"
    // (also "dwfx"), "obj", "fbx" (also "dae"), "wrl", "skp", "landxml", "shapexml" ("geojson"
    // and ALKIS XML), "reb" ("d45", "d49", "d58") and "citygml". Status and answer as
    // importRegistered; the model is the new geometry model, null when none was added.
    domainBim::ImportOptions import3ds(const QString& file, const domainBim::ImportOptions& options,
        domainGeometry3D::Model*& model, bool interactive, int& status);
    domainBim::ImportOptions importDwg(const QString& file, const domainBim::ImportOptions& options,
        domainGeometry3D::Model*& model, bool interactive, int& status);
    domainBim::ImportOptions importDwf(const QString& file, const domainBim::ImportOptions& options,
        domainGeometry3D::Model*& model, bool interactive, int& status);
    domainBim::ImportOptions importObj(const QString& file, const domainBim::ImportOptions& options,
        domainGeometry3D::Model*& model, bool interactive, int& status);
    domainBim::ImportOptions importFbx(const QString& file, const domainBim::ImportOptions& options,
        domainGeometry3D::Model*& model, bool interactive, int& status);
    domainBim::ImportOptions importVrml(const QString& file,
        const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
        int& status);
    domainBim::ImportOptions importSkp(const QString& file, const domainBim::ImportOptions& options,
        domainGeometry3D::Model*& model, bool interactive, int& status);
    domainBim::ImportOptions importLandXml(const QString& file,
        const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
        int& status);
    domainBim::ImportOptions importShapeXml(const QString& file,
        const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
        int& status);
    domainBim::ImportOptions importReb(const QString& file, const domainBim::ImportOptions& options,
        domainGeometry3D::Model*& model, bool interactive, int& status);
    domainBim::ImportOptions importCityGml(const QString& file,
        const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
        int& status);
    // A document for the new model, which joins its domain project: geometry (kind 1, with its
    // element boxes updated), schedule (kind 5) or bill of quantities (kind 6); any other model
    // keeps kind 0. The model counts as changed. The caller adds the document to the list.
    virtual domainBim::Document* createDocumentForModel(model::IModel* model);
    // --- end of model import ---

signals:
    void showWebForms();

protected:
    // --- model import ---
    // Runs the registered importer of the format with the options as they are (the caller
    // sets the user name where its format asks for it). Without an importer: an error line
    // naming the format, the box "Import Error" with it too while imports may ask, and status
    // -1. What the importer throws becomes a failure.
    ModelImport runImporter(const QString& format, const QString& formatName, const QString& file,
        const domainBim::ImportOptions& options, bool interactive);
    // The model of a run that succeeded joins the project in a new document, reported with the
    // line. A run that succeeded without a model shows "No Model!" and its status becomes -1.
    // The answer is the model added, null when none was.
    model::IModel* addImport(ModelImport& run, const QString& successLine);
    // --- end of model import ---

private slots:
    // A renamed top node of the project structure renames its model; any change of a node
    // counts as a change of its model.
    void onProjectStructureDataChanged(const QModelIndex& first, const QModelIndex& last);

private:
    // --- links ---
    // Fills the list of project command names; called once by the constructor.
    void registerProjectCommands();
    // Adds the schedule file readers to the importers; called once by the constructor.
    void registerScheduleImporters();
    bool openLinkedDocument(const QString& link);
    // 1 followed, 0 refused, -1 go on to the desktop.
    int openLinkedProject(const QUrl& url);
    void warnLink(const QString& title, const QString& text);
    void warnUnopenedUrl(const QString& url);
    LinkTypeModel m_linkTypeModel;
    // --- end of links ---
    // --- model import ---
    // Hands the new model of a successful import to a document of the list and reports it.
    void addImportedModel(
        model::IModel* model, const domainBim::ImportOptions& options, const QString& successLine);
    // importRegistered, with the user name of the configuration set and the model reported
    // with the line.
    domainBim::ImportOptions importThrough(const QString& format, const QString& formatName,
        const QString& file, const domainBim::ImportOptions& options, model::IModel*& model,
        bool interactive, int& status, const QString& successLine);
    // The same for a geometry format: the model is the geometry model added.
    domainBim::ImportOptions importGeometry(const QString& format, const QString& formatName,
        const QString& file, const domainBim::ImportOptions& options,
        domainGeometry3D::Model*& model, bool interactive, int& status, const QString& successLine);
    // The end of a native import: with a status above 0 the imported model joins the project
    // as a document (true); without a model the "No Model!" warning and status -1.
    bool adoptImportedModel(std::unique_ptr<domainGeometry3D::Model> imported,
        const domainBim::ImportOptions& options, basic::ErrorCode& status,
        domainGeometry3D::Model*& model);
    void warnNoModel();
    // Tells where a geometry model just added lies when its box lies within another model's box
    // or overlaps it, where the view shows it hidden in that model or that model hidden in it.
    // Boxes that only meet or lie apart are not told.
    void tellPlacementAmongOthers(const domainGeometry3D::Model& added);
    ImporterRegistry m_importers;
    ExporterRegistry m_exporters;
    bool m_importsMayAsk = true;
    // --- end of model import ---
    QStringList m_projectCommands;
    AppConfig m_appConfig;
};

} // namespace velmarCore
