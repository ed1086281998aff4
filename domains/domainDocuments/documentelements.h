#pragma once

#include <model/element.h>
#include <model/locationmetadata.h>

#include <QList>
#include <QString>
#include <QUrl>

class QFileInfo;

namespace domainDocuments {

// The domain bit of the documents domain.
constexpr int DomainBit = 4;

// A location as its text was written, without percent-encoding.
QString locationText(const QUrl& url);
// The location of a file path given as text: every character is part of the path, so that a
// name holding "%20", "?" or "#" keeps it (locationText gives the path back unchanged).
QUrl pathLocation(const QString& path);
// The location that a stored or given text names: an address with a scheme ("https:",
// "file:") or a network share ("//server") is read as such, anything else is a path whose
// characters all belong to it.
QUrl locationFromText(const QString& text);
// The program's own folder of downloaded documents, "<cache location>/documents"; one folder
// per document library below it.
QString documentsCacheFolder();
// Whether a path lies inside that folder, by its text.
bool isInDocumentsCache(const QString& path);
// Whether a path location stays below the folder it is relative to: after its leading "../"
// (the parent's folder), "%project%/" or "/" (the project folder), no ".." climbs above that
// folder. Addresses are not paths and pass.
bool staysInsideItsFolder(const QString& location);
// Whether an entry listed in a folder stays in the folder (given by its canonical path): a
// symbolic link counts only when its target lies inside; a broken link never does.
bool isInsideFolder(const QFileInfo& entry, const QString& canonicalFolder);

// The common part of documents and containers: the local and the remote location, a comment
// and the location metadata that places the element in space and time. A local location is
// stored as written: with "%project%", relative to the project directory ("/..."), relative to
// the parent container ("../...") or absolute; the project resolves it.
class DocumentsBaseElement : public model::Element
{
public:
    // Joins the parent (may be null) as a counted child.
    DocumentsBaseElement(model::IContainer* parent, const QString& id, const QString& name);

    int getType() const override { return DomainBit; }
    // Documents elements take any child type and drops on every property cell; containers
    // narrow both.
    bool acceptsChildType(const QString&) const override { return true; }
    bool acceptsDrop(const QString&) const override { return true; }

    const QUrl& getUrl() const { return m_url; }
    void setUrl(const QUrl& url) { m_url = url; }
    const QUrl& getRemoteUrl() const { return m_remoteUrl; }
    void setRemoteUrl(const QUrl& url) { m_remoteUrl = url; }
    const QString& getComment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }
    model::LocationMetaData& getLocationMetaData() { return m_locationMetaData; }
    const model::LocationMetaData& getLocationMetaData() const { return m_locationMetaData; }

    // The element's keys, then "URL", "RemoteURL", "Comment" and "MetaData", less the
    // excluded keys.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Reads the four keys that are present; a "MetaData" map replaces the metadata as a whole.
    // True when at least one of them was present. Identifier and name are not read.
    bool fromVariantMap(const QVariantMap& map) override;

protected:
    // The map of toVariantMap with "ElementType" set to the type text unless excluded.
    QVariantMap toVariantMapAs(const QString& elementType, const QStringList& excludeKeys) const;

private:
    QUrl m_url;
    QUrl m_remoteUrl;
    QString m_comment;
    model::LocationMetaData m_locationMetaData;
};

// One file or web resource. A linked-project file keeps the texts of its "HEAD" and "DATA"
// sections once they were read.
class Document : public DocumentsBaseElement
{
public:
    Document(model::IContainer* parent, const QString& id, const QString& name);

    const QString& getHeadCache() const { return m_headCache; }
    void setHeadCache(const QString& text) { m_headCache = text; }
    const QString& getDataCache() const { return m_dataCache; }
    void setDataCache(const QString& text) { m_dataCache = text; }

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;

private:
    QString m_headCache;
    QString m_dataCache;
};

// A folder of documents and containers; its local location, when set, names the directory it
// mirrors. Its children are deleted by its owner, never by its destructor.
class Container : public DocumentsBaseElement, public model::IContainer
{
public:
    // A new identifier and the name "newContainer".
    explicit Container(model::IContainer* parent);
    Container(model::IContainer* parent, const QString& id, const QString& name);

    // A blank type text asks for the default child.
    bool acceptsChildType(const QString& type) const override;
    bool acceptsDrop(const QString&) const override { return false; }

    // The walks below append to the list in child order; a maximum depth of 0 or less means
    // no limit, and depth counts the levels below this container (1 for the children).
    //
    // Every documents element below, a container followed at once by its own elements.
    void collectElements(QList<DocumentsBaseElement*>& list, int depth, int maxDepth) const;
    // The container itself, then collectElements.
    void collectSelfAndElements(QList<DocumentsBaseElement*>& list, int maxDepth);
    // Every container below, each before its own sub-containers.
    void collectContainers(QList<Container*>& list) const;
    // Every document below, a sub-container's documents where the sub-container stands.
    void collectDocuments(QList<Document*>& list, int maxDepth = 0, int depth = 1) const;

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
};

} // namespace domainDocuments
