#pragma once

#include <domainBim/navigatorprojectinfo.h>
#include <domainBim/projectlifecycleinfo.h>

#include <model/globalproject.h>
#include <model/projectservices.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QVariant>

class QNetworkAccessManager;
class QTextStream;

namespace basic {
class IProgress;
}
namespace domainDB {
class DataBaseModel;
}
namespace domainQABase {
class AttributeCheckModel;
}
namespace model {
class Element;
class Filter;
class IObject;
class IPropertyDatabase;
class IPropertyProvider;
class IProject;
class PropertyTypeKey;
class PropertyTypeModel_Model;
} // namespace model
namespace xqtgl {
class xQGLPainter;
}

namespace domainBim {

class ApplicationConfig;
class AutomationProject;
class DataProviderREST;
class Document;
class DocumentModel;
class DomainActivities;
class DomainBoq;
class DomainBuildingStructure;
class DomainClashDetection;
class DomainDocuments;
class DomainGeometry;
class DomainProcessComponents;
class DomainQA;
class DomainQto;
class DomainRdbms;
class DomainResources;
class DomainTypes;
class ExportOptionsProperties;
class ImportOptionsProperties;
class IDomainFileWriter;
class Tools4D;
struct PropertyListExportOptions;
struct PropertyListSelection;

// The application-wide project: it owns one glue object per domain with the domain's project
// and provider, the document list, the property databases, the cloud provider and the tools
// that work across domains, for the whole run of the program. The project navigator derives
// from it and drives opening, creating, saving and closing; this class only clears its own
// state and its domains' content.
class BimProject : public QObject,
                   public model::IGlobalProject,
                   public model::IElementRefObservable,
                   public model::IProjectObserver
{
    Q_OBJECT

public:
    // Builds every domain with its provider, the document list and the databases.
    explicit BimProject(QObject* parent = nullptr);
    ~BimProject() override;

    // The computed-property providers of the domains in the mask, in the fixed domain order.
    virtual QList<model::IPropertyProvider*> getDataProviders(int domainMask) const;

    virtual DataProviderREST* getDataProviderREST() const { return m_dataProviderREST; }
    // Takes a document and its model out of the project and deletes the document.
    virtual void deleteDocument(Document* document) = 0;
    // Writes properties into an IFC file; the project navigator does the work.
    virtual void exportPropertiesIFC(int& result, const QHash<int, QSet<model::Element*>>& elements,
        const QHash<int, QSet<model::PropertyTypeKey>>& propertyTypes,
        const ExportOptionsProperties& options, basic::IProgress* progress);
    // Reads properties of an IFC file onto existing elements; the project navigator does the
    // work.
    virtual void importIfcProperties(int& result, const ImportOptionsProperties& options,
        basic::IProgress* progress, QTextStream* log);

    ApplicationConfig* getApplicationConfig() const { return m_applicationConfig; }
    // Not owned. A configuration that switches the costing interface on brings the quantity
    // take-off domain, made the first time.
    virtual void setApplicationConfig(ApplicationConfig* config);

    const NavigatorProjectInfo& getProjectInfo() const { return m_projectInfo; }
    // Replaces the record unless it equals the held one (the version number not compared),
    // and then announces the change once.
    void setProjectInfo(const NavigatorProjectInfo& info);

    model::PropertyTypeModel_Model* getPropertyTypeModel() const { return m_propertyTypeModel; }
    DocumentModel* getDocumentModel() const { return m_documentModel; }
    DomainGeometry* getDomainGeometry() const { return m_domainGeometry; }
    DomainActivities* getDomainActivities() const { return m_domainActivities; }
    DomainBuildingStructure* getDomainBuildingStructure() const
    {
        return m_domainBuildingStructure;
    }
    // Null unless the configuration switched the costing interface on.
    DomainQto* getDomainQto() const { return m_domainQto; }
    DomainBoq* getDomainBoq() const { return m_domainBoq; }
    DomainDocuments* getDomainDocuments() const { return m_domainDocuments; }
    DomainQA* getDomainQA() const { return m_domainQA; }
    DomainTypes* getDomainTypes() const { return m_domainTypes; }
    DomainProcessComponents* getDomainProcessComponents() const
    {
        return m_domainProcessComponents;
    }
    DomainClashDetection* getDomainClashDetection() const { return m_domainClashDetection; }
    DomainResources* getDomainResources() const { return m_domainResources; }
    DomainRdbms* getDomainRdbms() const { return m_domainRdbms; }
    AutomationProject* getAutomationProject() const { return m_automationProject; }
    domainDB::DataBaseModel* getDataBaseModel() const { return m_dataBaseModel; }
    Tools4D* getTools4D() const { return m_tools4D; }
    domainQABase::AttributeCheckModel* getAttributeCheckModel() const
    {
        return m_attributeCheckModel;
    }
    // Writes the domains' files (DomainBase::writeProject); not owned, none at first.
    void setDomainFileWriter(IDomainFileWriter* writer) { m_domainFileWriter = writer; }
    IDomainFileWriter* getDomainFileWriter() const { return m_domainFileWriter; }

    // Gives every unresolved proxy of the geometry project with a referenced identifier the
    // geometric element of that identifier, when there is one.
    void resolveGeometryProxies();
    // After a geometry document was listed: the proxies, then the check items of clash
    // detection and quality checks are resolved again.
    void onGeometryDocumentAdded();

    // The domain projects in the mask, in the fixed domain order.
    QList<model::IProject*> getProjects(int domainMask) const override;
    // The local property database model (getDataBaseModel).
    model::BaseDbModel* getPropertyDatabaseModel() const override;

    // Each notice of a domain project raises the version number of the project information.
    void onProjectReset(model::IProject* project) override;
    void onModelAdded(model::IProject* project, model::IModel* model) override;
    void onModelRemoved(model::IProject* project, model::IModel* model) override;
    void onModelsAdded(model::IProject* project, const QSet<model::IModel*>& models) override;
    void onModelsRemoved(model::IProject* project, const QSet<model::IModel*>& models) override;

    // The sink goes to this project, then to the providers and the projects of the domains.
    void setProgress(basic::IProgress* progress) override;

    // --- The active database, imported property values and property lists ---
    // The local property database when it is open, else the server database when that is
    // open, else null.
    model::IPropertyDatabase* getActiveDatabase() const;
    // One imported value onto an existing element of the domain project, by the options'
    // target, name decoration and treatment of an existing value; each decision about an
    // existing value goes to the log as one line. A null value (what JSON makes of NaN and
    // infinity) writes nothing and says so in the log; the database target creates the type
    // and writes the value only when overriding. True when the value was written, an existing
    // one kept or backed up, or an empty value met no value; false when the target is unknown,
    // the store refused the type or did not take the value.
    bool setImportedPropertyValue(model::Element* element, const QString& name, int dataType,
        const QString& unit, model::IProject* project, const QVariant& value,
        const ImportOptionsProperties& options, QTextStream* log);
    // The objects and property types per domain that a property list export writes. The
    // progress sink, which may be null, only hears messages.
    void collectPropertyListSelection(const PropertyListExportOptions& options,
        PropertyListSelection& selection, basic::IProgress* progress);
    // The property list of the selection as a JSON map, also written as JSON text to the
    // stream when one is given. A cancel sets the result to -4 and gives only "meta"; a
    // stream that does not take the whole text (flushed here) sets -5 and tells the progress
    // sink why, as an error; the result is left as it is otherwise.
    QVariantMap getPropertyListAsJSON(const PropertyListSelection& selection,
        const PropertyListExportOptions& options, basic::IProgress* progress, QTextStream* stream,
        int& result);
    // Writes the values of a property list onto the objects of the project. Result 1 done, -3
    // a value was not taken, -4 cancelled, -6 the map lacks "proptypes" or "domains"; what was
    // written before a stop stays.
    void setPropertyListAsJSON(const QVariantMap& list, const ImportOptionsProperties& options,
        basic::IProgress* progress, QTextStream* log, int& result);
    // --- Services to the domains and scripts ---
    // Empties the project information and the log, deletes the property-type bookmarks,
    // makes every property type active again and empties the temporary values.
    virtual void clear();
    // Made on first use; kept until the project goes.
    QNetworkAccessManager* getNetworkAccessManager();
    using model::IGlobalProject::findObject;
    // The object of the identifier in the first project of the mask that has one; the mask
    // then holds that project's domain bit. Null, the mask unchanged, when none has it.
    model::IObject* findObject(const QString& id, int& domainMask) const;
    // The domain bit of the first project that has the identifier; 0 when none has it.
    int getDomainOfObject(const QString& id) const;
    // The elements of the projects in the mask, project by project, by identifier within a
    // project: all of them, the visible, the hidden and the selected ones.
    void getAllElements(QList<model::Element*>& elements, int domainMask) const;
    void getVisibleElements(QList<model::Element*>& elements, int domainMask) const;
    void getHiddenElements(QList<model::Element*>& elements, int domainMask) const;
    void getSelectedElements(QList<model::Element*>& elements, int domainMask) const;
    // Both null when no project of the mask has the identifier.
    model::IObject* findObjectAndProject(
        const QString& id, int domainMask, model::IProject*& project) const;
    // Every domain project takes out the listed objects it holds, with the providers held; the
    // removed objects and the values to delete with them are added to the two tables, and the
    // element-reference observers hear of the removed objects once. They leave the object
    // iterator too.
    virtual void removeObjects(const QList<model::Element*>& objects,
        QSet<model::Element*>& removed, QHash<QString, QSet<model::IProperty*>>& taken,
        basic::IProgress* progress);
    // Removes the elements (containers with everything below them) and deletes them; the
    // list keeps the elements that were not removed.
    virtual void deleteElements(QList<model::Element*>& elements, basic::IProgress* progress);
    void deleteElements(QList<model::Element*>& elements, bool flag) override;
    // Through the document list when it lists the model, else out of its domain project; the
    // model is deleted.
    void removeModel(model::IModel* model, bool flag) override;
    // An empty model of the domain with the domain's default name; null for the geometry and
    // the quantity take-off domains and for any other bit.
    model::IModel* createModelByType(int domainBit) override;
    QList<model::IModel*> getModels(int domainMask) const;
    model::IProject* getFirstProject(int domainMask) const;
    // A reset of the object hierarchies of every domain project.
    void startResetAll();
    void finishResetAll();
    void startReset() override;
    void finishReset() override;
    // Appends the containers among the objects whose value of the filter's property passes
    // the filter, reporting "Check i / n" every 500 objects.
    virtual void filterObjects(const model::Filter& filter, const QList<model::IObject*>& objects,
        QList<model::IObject*>& result, bool inherited, int domainMask);
    model::IModel* getModelById(const QString& id) const;
    model::IModel* getModelOfObject(const QString& objectId) const;
    QStringList getModelIds(int domainMask) const;

    // --- Values scripts keep between runs ---
    QVariant getTempValue(const QString& key) const { return m_tempValues.value(key); }
    void setTempValue(const QString& key, const QVariant& value)
    {
        m_tempValues.insert(key, value);
    }
    void clearTempValues() { m_tempValues.clear(); }
    // In ascending key order.
    QStringList getTempValueKeys() const { return m_tempValues.keys(); }

    // --- The script object iterator ---
    // No list, position -1; the project navigator calls it whenever objects may go.
    void itClear();
    // The list of the iterator; null while it is unset.
    const QList<model::IObject*>* itObjects() const { return m_iteratorObjects; }
    // Before the first object.
    void itToFront() { m_iteratorPosition = -1; }
    int itCount() const;
    bool itHasNext() const;
    // The next object; null without a list or past its end.
    model::IObject* itNext();
    // Each identifier followed by ";".
    QString itGetObjectList() const;
    // The objects of the projects in the mask, or those of the list when there is one, that
    // pass the filter made of the pattern and the property; answers the new count.
    int itByFilter(
        const QString& name, int dataType, const QString& pattern, bool inherited, int domainMask);
    // The objects of the ";"-separated identifiers; a blank text changes nothing and answers 0.
    int itByObjectList(const QString& ids);
    // Keeps or collects the elements whose status bits match the wanted state; -1 for a
    // zero mask or zero bits.
    int itFilterByStatus(int statusBits, bool wanted, int domainMask);
    void itSetupDbCache(const QString& name, int dataType, int& status);
    // -1 when the geometry project has no material of the name; else how many geometric
    // elements of the list took it.
    int itSetMaterial(const QString& materialName);
    // Oriented boxes of the geometric elements of the list that have none, or of all with
    // `force`; answers how many were computed.
    int itCalcOOBB(double tolerance, bool force);
    int itCalcOOBBxy(double tolerance, bool force);
    // The distinct values of the property over the iterator's objects, read from the
    // provider of each object's domain, up to a positive limit.
    void getAvailablePropertyValues(
        const QString& name, int dataType, QSet<QString>& values, int limit, bool inherited);
    // The numbers times the factor, truncated toward zero; values whose product does not fit
    // a 64-bit integer are left out.
    void getAvailablePropertyValues(const QString& name, int dataType, QSet<qint64>& values,
        int limit, bool inherited, double factor);

signals:
    void projectInfoChanged();
    void projectAboutToBeOpened();
    void projectOpened(const domainBim::ProjectOpenedInfo& info);
    void projectAboutToBeClosed();
    void projectClosed(const domainBim::ProjectClosedInfo& info);
    void projectAboutToBeSaved();
    void projectSaved(const domainBim::ProjectSavedInfo& info);
    void projectAboutToBeCreated();
    void projectCreated(const domainBim::ProjectOpenedInfo& info);
    void painterAdded(xqtgl::xQGLPainter* painter);
    void painterRemoved(xqtgl::xQGLPainter* painter);

protected:
    // Empties the member pointers, the iterator and the temporary values.
    void init();

private:
    // Calls the function with each domain that exists and is in the mask, in the fixed order
    // geometry, activities, documents, building structure, quantity take-off, bill of
    // quantities, types, process components, resources, quality checks, clash detection.
    template <typename Function> void forEachDomainInMask(int domainMask, Function function) const;
    void raiseVersionNumber();
    // The domains' projects in the order in which they take the shared providers.
    QList<model::IProject*> providerTakers() const;

    model::PropertyTypeModel_Model* m_propertyTypeModel;
    NavigatorProjectInfo m_projectInfo;
    DomainGeometry* m_domainGeometry;
    DomainActivities* m_domainActivities;
    DomainBuildingStructure* m_domainBuildingStructure;
    DomainQto* m_domainQto;
    DomainBoq* m_domainBoq;
    DomainDocuments* m_domainDocuments;
    DomainQA* m_domainQA;
    DomainTypes* m_domainTypes;
    DomainProcessComponents* m_domainProcessComponents;
    DomainClashDetection* m_domainClashDetection;
    DomainResources* m_domainResources;
    AutomationProject* m_automationProject;
    domainDB::DataBaseModel* m_dataBaseModel;
    DomainRdbms* m_domainRdbms;
    DataProviderREST* m_dataProviderREST;
    QNetworkAccessManager* m_networkAccessManager;
    DocumentModel* m_documentModel;
    ApplicationConfig* m_applicationConfig;
    QList<model::IObject*>* m_iteratorObjects;
    int m_iteratorPosition;
    Tools4D* m_tools4D;
    domainQABase::AttributeCheckModel* m_attributeCheckModel;
    IDomainFileWriter* m_domainFileWriter = nullptr;
    QMap<QString, QVariant> m_tempValues;
};

} // namespace domainBim
