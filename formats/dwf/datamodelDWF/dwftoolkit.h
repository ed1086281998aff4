#pragma once

// The package layer of the DWF import: DWF 6 packages (the header "(DWF V06.00)" followed by a
// zip archive) and DWFx packages (Open Packaging zip archives), their manifest, section
// descriptors, resources by role, content definitions and object definitions. Every XML part
// is read with QXmlStreamReader; nothing of a package is written to disk and no entry name
// leaves the archive. Texts are QStrings.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QXmlStreamReader;

namespace DWFCore {

using DWFString = QString;

// A failure of the package layer that leaves the reading of one part; thrown only inside
// the DWF import, which catches it at the call.
class DWFException
{
public:
    DWFException(const QString& message, const QString& function)
        : m_message(message)
        , m_function(function)
    {
    }
    virtual ~DWFException();
    const QString& message() const { return m_message; }
    const QString& function() const { return m_function; }

private:
    QString m_message;
    QString m_function;
};

class DWFMemoryException : public DWFException
{
public:
    using DWFException::DWFException;
    ~DWFMemoryException() override;
};

// The path of a package file.
class DWFFile
{
public:
    explicit DWFFile(const DWFString& path)
        : m_path(path)
    {
    }
    const DWFString& path() const { return m_path; }

private:
    DWFString m_path;
};

// The bytes of one resource, handed out in blocks.
class DWFInputStream
{
public:
    explicit DWFInputStream(QByteArray data)
        : m_data(std::move(data))
    {
    }
    size_t available() const { return size_t(m_data.size() - m_position); }
    // Copies up to count bytes into buffer; returns the number copied.
    size_t read(char* buffer, size_t count);

private:
    QByteArray m_data;
    int m_position = 0;
};

// The content of a package's entries, keyed by entry name.
class DWFArchive;

} // namespace DWFCore

namespace DWFToolkit {

using DWFCore::DWFString;

// One property of a package element: name, value, category, type, units and the customized
// attributes (key to name and value pairs, in file order).
class DWFProperty
{
public:
    using AttributeList = QList<QPair<QString, QString>>;
    using CustomizedAttributeList = QList<QPair<QString, AttributeList>>;

    const DWFString& name() const { return m_name; }
    const DWFString& value() const { return m_value; }
    const DWFString& category() const { return m_category; }
    const DWFString& type() const { return m_type; }
    const DWFString& units() const { return m_units; }
    const CustomizedAttributeList& getCustomizedAttributeList() const { return m_attributes; }

    DWFString m_name;
    DWFString m_value;
    DWFString m_category;
    DWFString m_type;
    DWFString m_units;
    CustomizedAttributeList m_attributes;
};

// The properties of an element, in file order.
class DWFPropertyContainer
{
public:
    int getPropertyCount() const { return m_properties.size(); }
    // The properties of the category; an empty category gives all.
    QList<const DWFProperty*> getProperties(const DWFString& category = DWFString()) const;
    // Reads the Property children of the current element up to its end; other children are
    // passed over.
    void readProperties(QXmlStreamReader& xml);
    // Reads the current Property element up to its end.
    void readProperty(QXmlStreamReader& xml);
    void addProperty(const DWFProperty& property) { m_properties.append(property); }
    void replaceProperty(int index, const DWFProperty& property) { m_properties[index] = property; }

private:
    QList<DWFProperty> m_properties;
};

// The package kind, with the version in hundredths (600 for 6.00).
struct tPackageInfo
{
    enum Type {
        eDWFPackage = 0,
        eDWFPackageEncrypted = 1,
        eW2DStream = 2,
        eDWFStream = 3,
        eZIPFile = 4,
        eUnknown = 5,
        eDWFXPackage = 6,
        eDWFXPackageEncrypted = 7
    };
    int eType = eUnknown;
    unsigned int nVersion = 0;
};

class DWFResource
{
public:
    virtual ~DWFResource();
    const DWFString& role() const { return m_role; }
    const DWFString& title() const { return m_title; }
    const DWFString& href() const { return m_href; }
    const DWFString& mime() const { return m_mime; }
    qint64 size() const { return m_size; }
    // The resource's bytes; null when its entry is missing from the package.
    std::unique_ptr<DWFCore::DWFInputStream> getInputStream() const;

    DWFString m_role;
    DWFString m_title;
    DWFString m_href;
    DWFString m_mime;
    qint64 m_size = 0;
    QSharedPointer<const DWFCore::DWFArchive> m_archive;
};

class DWFGraphicResource : public DWFResource
{
public:
    ~DWFGraphicResource() override;
    // Row-major 4 x 4 transform; identity unless the descriptor gives one.
    const double* transform() const { return m_transform; }

    double m_transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class DWFImageResource : public DWFResource
{
public:
    ~DWFImageResource() override;
};

class DWFContentReader;

// An entity of a content definition: shared properties that objects refer to.
class DWFEntity
{
public:
    const DWFString& id() const { return m_id; }
    const DWFPropertyContainer& properties() const { return m_properties; }

    DWFString m_id;
    DWFPropertyContainer m_properties;
};

// An object of a content definition with its child objects.
class DWFObject
{
public:
    const DWFString& id() const { return m_id; }
    const DWFString& name() const { return m_name; }
    // The entity this object renders; empty when it names none.
    const DWFString& entityId() const { return m_entity; }
    int getChildCount() const { return m_children.size(); }
    const QList<QSharedPointer<DWFObject>>& getChildren() const { return m_children; }
    const DWFPropertyContainer& properties() const { return m_properties; }

    DWFString m_id;
    DWFString m_name;
    DWFString m_entity;
    DWFPropertyContainer m_properties;
    QList<QSharedPointer<DWFObject>> m_children;
};

// One further element of a content definition (a node that refers to entities).
struct DWFNode
{
    DWFString id;
    QStringList references;
};

// The rendered node of a section's content: the W3D node number and the object it shows.
struct DWFInstance
{
    int node = 0;
    DWFString renderedElement;
};

// A content definition. Loading hands every entity, object and further element to the
// reader's callbacks, in file order; a reader whose provider flags went to 0 gets no more.
class DWFContent
{
public:
    DWFContent(QSharedPointer<const DWFCore::DWFArchive> archive, const DWFString& href);
    bool isLoaded() const { return m_loaded; }
    // Throws DWFCore::DWFException when the part is missing or malformed.
    void load(DWFContentReader* reader, unsigned int providerFlags);
    const QList<DWFInstance>& getInstances() const { return m_instances; }

private:
    void readObject(QXmlStreamReader& xml, DWFObject& object, int depth = 0);

    QSharedPointer<const DWFCore::DWFArchive> m_archive;
    DWFString m_href;
    bool m_loaded = false;
    QList<DWFInstance> m_instances;
};

// The callbacks of a content load. The element, handed with the first reference texts of the
// element; each returns the element it was given.
class DWFContentReader
{
public:
    explicit DWFContentReader(unsigned int providerFlags)
        : m_providerFlags(providerFlags)
    {
    }
    virtual ~DWFContentReader();
    virtual void notifyStartElement(const QString& name);
    virtual void notifyEndElement(const QString& name);
    virtual void notifyStartNamespace(const QString& prefix, const QString& uri);
    virtual void notifyEndNamespace(const QString& prefix);
    virtual void provideVersion(const QString& version);
    virtual void provideClass(const QString& id);
    virtual DWFEntity* provideEntity(DWFEntity* entity, const QStringList& references);
    virtual DWFObject* provideObject(DWFObject* object, const QStringList& references);
    virtual void provideGroup(const QString& id);
    virtual void provideSharedProperty(const DWFProperty& property);
    virtual DWFNode* provideNode(DWFNode* node, const QStringList& references);
    virtual void providePropertySet(const QString& id);
    virtual void resolveClasses();
    virtual void resolveFeatures();
    virtual void resolveEntities();
    virtual void resolveObjects();
    virtual void resolveGroups();
    virtual void resolvePropertySets();

    unsigned int getProviderFlags() const { return m_providerFlags; }
    void setProviderFlags(unsigned int flags) { m_providerFlags = flags; }

private:
    unsigned int m_providerFlags;
};

// An instance of an object definition, with its resolved children.
class DWFDefinedObjectInstance
{
public:
    const DWFString& identifier() const { return m_id; }
    const DWFString& object() const { return m_object; }
    // The first W3D node the instance is drawn as.
    const DWFString& node() const { return m_node; }
    const QList<QSharedPointer<DWFDefinedObjectInstance>>& resolvedChildren() const
    {
        return m_children;
    }

    DWFString m_id;
    DWFString m_object;
    DWFString m_node;
    DWFPropertyContainer m_properties;
    // The property sets of the definition that the instance refers to.
    QStringList m_refs;
    QList<QSharedPointer<DWFDefinedObjectInstance>> m_children;
};

struct DefinedElement;

// The object definition of a section: shared property sets, defined objects with their
// properties and the tree of their instances (children listed by identifier).
class DWFObjectDefinition
{
public:
    struct DefinedObject
    {
        DWFPropertyContainer properties;
        QStringList refs;
    };

    const QList<QSharedPointer<DWFDefinedObjectInstance>>& getRootInstances() const
    {
        return m_roots;
    }
    // The properties of the instance's defined object and the instance's own (these win for
    // the same name and category), then those of the property sets both refer to.
    DWFPropertyContainer getInstanceProperties(const DWFDefinedObjectInstance& instance) const;
    // Builds the instance tree from the instances read in file order.
    void resolveInstances(const QList<DefinedElement>& elements);

    QHash<QString, DWFPropertyContainer> m_propertySets;
    QHash<QString, DefinedObject> m_objects;
    QList<QSharedPointer<DWFDefinedObjectInstance>> m_roots;

private:
    static void addProperties(DWFPropertyContainer& result, QStringList& keys,
        const QList<const DWFProperty*>& properties, bool overrides);
};

class DWFSection
{
public:
    virtual ~DWFSection();
    const DWFString& type() const { return m_type; }
    const DWFString& name() const { return m_name; }
    const DWFString& title() const { return m_title; }
    const DWFString& objectId() const { return m_objectId; }
    const DWFString& label() const { return m_label; }
    const DWFString& unitsType() const { return m_units; }
    const DWFPropertyContainer& properties() const { return m_properties; }

    // Reads the section's descriptor (once); throws DWFCore::DWFException on a malformed one.
    void readDescriptor();
    // Role and resource pairs in descriptor order.
    QList<QPair<DWFString, const DWFResource*>> getResourcesByRole() const;
    QList<const DWFResource*> findResourcesByRole(const DWFString& role) const;
    // The section's contents (the resources of the role "content definition"), loaded without
    // a reader; an empty list when there are none. Throws on a malformed content.
    QList<QSharedPointer<DWFContent>> getContentDefinition(
        DWFContentReader* reader, bool load, unsigned int providerFlags) const;
    // The object definition of the role "object definition"; throws DWFCore::DWFException
    // when it is missing or malformed.
    std::unique_ptr<DWFObjectDefinition> getObjectDefinition(unsigned int providerFlags) const;

    DWFString m_type;
    DWFString m_name;
    DWFString m_title;
    DWFString m_objectId;
    DWFString m_label;
    DWFString m_href;
    DWFString m_units;
    DWFPropertyContainer m_properties;
    QList<std::shared_ptr<DWFResource>> m_resources;
    QSharedPointer<const DWFCore::DWFArchive> m_archive;
    bool m_descriptorRead = false;
};

// The section type of a 2D sheet (its graphics are a W2D stream).
constexpr const char* kzEPlotSection = "com.autodesk.dwf.ePlot";

// A section of a 3D model.
class DWFEModelSection : public DWFSection
{
public:
    ~DWFEModelSection() override;
    static const char* const kzName;
};

// The package-wide content of the manifest.
class DWFContentManager
{
public:
    int getContentCount() const { return m_contents.size(); }
    // The content of the identifier (the package's main content for an empty one); null
    // when there is none.
    DWFContent* getContent(const DWFString& id = DWFString()) const;

    QList<QPair<QString, QSharedPointer<DWFContent>>> m_contents;
};

struct DWFInterface
{
    DWFString name;
    DWFString href;
    DWFString objectId;
};

class DWFManifest
{
public:
    double version() const { return m_version; }
    const DWFPropertyContainer& properties() const { return m_properties; }
    const QList<DWFInterface>& getInterfaces() const { return m_interfaces; }
    const QList<std::shared_ptr<DWFSection>>& getSections() const { return m_sections; }
    QList<DWFSection*> findSectionsByType(const DWFString& type) const;
    DWFContentManager* getContentManager() { return &m_contentManager; }

    double m_version = 0.0;
    DWFPropertyContainer m_properties;
    QList<DWFInterface> m_interfaces;
    QList<std::shared_ptr<DWFSection>> m_sections;
    DWFContentManager m_contentManager;
};

// The package's own properties; sourceProductName may be empty.
struct DWFPackageProperties
{
    DWFString sourceProductName;
};

// Opens a package file. getPackageInfo works on any file; the other calls only on packages
// of the kinds 0 and 6.
class DWFPackageReader
{
public:
    DWFPackageReader(const DWFCore::DWFFile& file, const DWFString& password);
    ~DWFPackageReader();
    void getPackageInfo(tPackageInfo& info);
    // The manifest; null when the package holds none or it is malformed (errorText says why).
    DWFManifest* getManifest();
    // Null when the manifest carries none.
    const DWFPackageProperties* getDWFProperties() const;
    const DWFPropertyContainer* getCustomProperties() const;
    const QString& errorText() const { return m_error; }

private:
    bool openArchive();

    DWFCore::DWFFile m_file;
    QSharedPointer<DWFCore::DWFArchive> m_archive;
    tPackageInfo m_info;
    bool m_infoRead = false;
    std::unique_ptr<DWFManifest> m_manifest;
    std::unique_ptr<DWFPackageProperties> m_packageProperties;
    std::unique_ptr<DWFPropertyContainer> m_customProperties;
    QString m_error;
};

} // namespace DWFToolkit
