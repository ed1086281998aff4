#pragma once

#include <model/changerecord.h>
#include <model/propertytype.h>

#include <basic/email.h>
#include <basic/errorcode.h>
#include <basic/progress.h>
#include <basic/tempdirectory.h>

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class QTextDocument;

namespace velmarCore {
class Remote;
}

namespace model {

class BaseDbModel;
class Element;
class IContainerObject;
class IModel;
class IProject;
class IProperty;
class PropertyModel;

// The options of the project-opening calls. Callers start from the defaults and change single
// flags; the opening code gives them their meaning.
struct OpenProjectOptions
{
    bool flags[10] = {true, true, true, true, false, false, true, true, false, false};
    int value = 0;
};

// Opens links of its own kind (document identifiers of a document service, ...).
class ILinkHandler
{
public:
    virtual ~ILinkHandler();
    // 1 opened, -1 the link is this handler's but opening failed, 0 not this handler's link.
    virtual int handleLink(const QString& link) = 0;
};

// The one project open in the application, as domain projects, models and views see it: its
// folders, its descriptive information, its log of changes, deletion across all domains and
// the domain projects. It also answers the project information like properties, after
// registering their types together with "_OBJECT_NAME_" and "_OBJECT_ID_".
class IGlobalProject : public basic::IPathProvider, public basic::IProgressDelegate
{
public:
    IGlobalProject();
    IGlobalProject(const IGlobalProject&) = delete;
    IGlobalProject& operator=(const IGlobalProject&) = delete;
    ~IGlobalProject() override;

    // The project directory.
    QString getBasePath() const override;
    virtual QString getProjectId() const = 0;
    virtual qint64 getVariantNumber() const = 0;
    virtual QString getNumberCode() const;
    virtual QString getShortDescription() const;
    virtual QString getLongDescription() const;
    virtual QString getProjectDirectory() const = 0;
    virtual QString getProjectName() const = 0;
    virtual const QString& getProjectUser() const = 0;
    // The keyboard layout of the application configuration; 1 changes the meaning of "*" in
    // the domain panels.
    virtual int getKeyboardLayout() const { return 0; }

    // The eight project information keys, then the keys of the project-wide properties.
    virtual QList<PropertyTypeKey> getPropertyTypeKeys() const;
    // A new value the caller owns: the project information for its eight keys, else a copy of
    // the project-wide property of that key; null for an unregistered key or no such property.
    virtual std::unique_ptr<IProperty> getProjectProperty(const QString& name, int dataType) const;
    // The text of the property of the name (xs:ID for "ID", else xs:string); empty when none.
    virtual QString getProjectPropertyText(const QString& name) const;
    // Empties the project-wide properties and the log of changes.
    virtual void clearProjectInformation();

    // The domain projects whose domain bit is in the mask.
    virtual QList<IProject*> getProjects(int domainMask) const = 0;
    // The model of the project's local property database; null here.
    virtual BaseDbModel* getPropertyDatabaseModel() const;
    // Appends the selected objects of the projects in the mask, project by project in the
    // order of getProjects and by identifier within a project.
    void getSelectedObjects(QList<Element*>& objects, int domainMask) const;
    // The object of the identifier in the first project of the mask that has one; `project`
    // (which may be null) receives that project. Null when none has it.
    Element* findObject(const QString& id, int domainMask, IProject** project) const;
    // The same by identifier alone; a found object narrows the mask to the domain bit of its
    // project, so that a run of look-ups stays in the domain of the first object found.
    Element* findObjectById(const QString& id, int& domainMask) const;
    // Shows or hides, selects or unselects the object of the identifier in the geometry
    // domain; an identifier that the geometry domain does not know changes nothing.
    void setVisibleById(const QString& id, bool on);
    void setSelectedById(const QString& id, bool on);
    virtual basic::ErrorCode readProjectFile(const QString& fileName, OpenProjectOptions options)
        = 0;
    // Deletes or removes the listed elements in their domains; leaves in the list only the
    // elements it did not handle.
    virtual void deleteElements(QList<Element*>& elements, bool flag) = 0;
    // Removes a model from its domain project and the project.
    virtual void removeModel(IModel* model, bool flag) = 0;
    // A new empty model of the domain of the bit, added to its domain project; null here and
    // for domains that make no models this way.
    virtual IModel* createModelByType(int domainBit);
    // A reset of the object hierarchies of every domain project.
    virtual void startReset() = 0;
    virtual void finishReset() = 0;
    // Directory "/" name ".templates/" fileName.
    virtual QString getTemplatePath(const QString& fileName) const;

    // Sub-folders named after the project ("D/N.viewpoints", ...), created when missing; empty
    // without directory or name, or when the folder cannot be made.
    QString getViewpointsFolder() const;
    QString getTexturesFolder() const;
    QString getAutomationFolder() const;
    QString getMessagesFolder() const;
    QString getScriptsFolder() const;
    QString getTemplatesFolder() const;

    // Detaches the nodes and their counted subtrees inside one reset, deletes the proxies among
    // them and hands the elements to deleteElements. The set keeps the nodes that were not
    // handled: elements that deleteElements left, and nodes that are neither element nor
    // proxy (detached, not deleted). Answers the proxies plus the elements handled.
    int deleteObjects(QSet<IContainerObject*>& nodes);

    // The text of a report template: the project's own ("D/N.templates/name") when it exists,
    // else the built-in one; the document's base URL points at the path where it was found.
    QString getTemplate(const QString& name, QTextDocument& document) const;

    // Handlers are asked in the order they were added; a handler removes itself before it goes.
    void addLinkHandler(ILinkHandler* handler);
    bool removeLinkHandler(ILinkHandler* handler);
    // The first answer of 1 or -1; 0 when no handler claims the link.
    int handleLink(const QString& link) const;
    // Follows a link of an object (a file, an address or a command of the application's
    // project); the text is not used here. True when it was followed; false here, where
    // links are not followed.
    virtual bool openLink(const QString& link, const QString& text);

    PropertyModel* getPropertyModel() const { return m_propertyModel; }
    const QList<ChangeRecord>& getChangeRecords() const { return m_changeRecords; }
    QList<ChangeRecord>& changeRecords() { return m_changeRecords; }
    basic::Email getEmail() const { return m_email; }
    void setEmail(const basic::Email& email) { m_email = email; }
    // The remote-control channel of the running program, through which scripts send messages
    // to the companion program and run its commands; none until the component that creates
    // the channel sets it, and none again when the channel ends.
    velmarCore::Remote* getRemote() const { return m_remote; }
    void setRemote(velmarCore::Remote* remote) { m_remote = remote; }

private:
    void registerProjectPropertyTypes();
    QString projectFolder(const QString& suffix) const;

    PropertyModel* m_propertyModel;
    QList<ChangeRecord> m_changeRecords;
    basic::Email m_email;
    QList<ILinkHandler*> m_linkHandlers;
    velmarCore::Remote* m_remote = nullptr;
};

// Appends a record of the text at the current local date and time to the project's log.
void appendChangeRecord(IGlobalProject* project, const QString& text);

} // namespace model
