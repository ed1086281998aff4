#pragma once

#include <navigator/appconfig.h>
#include <navigator/linktypemodel.h>

#include <domainBim/bimproject.h>

#include <domainGeometry3D/projectversion.h>

#include <QFont>
#include <QModelIndex>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace model {
class CommonPropertiesOptions;
class Element;
class PropertyTypeKey;
} // namespace model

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
    int getKeyboardLayout() const;
    QFont getApplicationFont() const;

    // --- Visibility of single elements in the geometry project ---
    // A null element changes nothing.
    void setElementVisible(model::Element* element, bool visible);
    // An identifier the geometry project does not know changes nothing.
    void setElementVisibleById(const QString& id, bool visible);

    // --- links ---
    // Follows a link of an object, a note or a web form: the registered link handlers first,
    // then a linked document (".zr.json"), a project command, a linked project (".pfs") and
    // finally any file, folder or address through the desktop. True when it was followed.
    virtual bool openLink(const QString& link);
    // The same for the object model's link opener; the text is not used.
    bool openLink(const QString& link, const QString& text) override;
    // Runs a project command "<name>;<argument>": "changeShortDescription" asks for the short
    // description, "cs" applies the colour scheme of the argument, "showEqualObjects" filters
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

signals:
    void showWebForms();

private slots:
    // A renamed top node of the project structure renames its model; any change of a node
    // counts as a change of its model.
    void onProjectStructureDataChanged(const QModelIndex& first, const QModelIndex& last);

private:
    // --- links ---
    // Fills the list of project command names; called once by the constructor.
    void registerProjectCommands();
    bool openLinkedDocument(const QString& link);
    // 1 followed, 0 refused, -1 go on to the desktop.
    int openLinkedProject(const QUrl& url);
    void warnLink(const QString& title, const QString& text);
    void warnUnopenedUrl(const QString& url);
    LinkTypeModel m_linkTypeModel;
    // --- end of links ---
    QStringList m_projectCommands;
    AppConfig m_appConfig;
};

} // namespace velmarCore
