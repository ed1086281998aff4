/*
 * Holds the rules for turning location texts into URLs and back, the checks on where a path lies,
 * and the behaviour of the documents tree. One test, isAddress, decides for both locationFromText
 * and staysInsideItsFolder whether a text is an address or a path, so the two agree. Elements save
 * themselves through a chain of variant maps, in which the concrete class adds its type text to
 * the common keys. The collect methods walk the children recursively and pass over those that are
 * not documents elements.
 */
#include "documentelements.h"

#include <basic/identifiers.h>

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace domainDocuments {

namespace {
// Shared by toVariantMap and fromVariantMap; a changed text makes maps saved under the old key
// lose that value on reading.
const QString KeyUrl = QStringLiteral("URL");
const QString KeyRemoteUrl = QStringLiteral("RemoteURL");
const QString KeyComment = QStringLiteral("Comment");
const QString KeyMetaData = QStringLiteral("MetaData");
const QString KeyElementType = QStringLiteral("ElementType");
} // namespace

QString locationText(const QUrl& url)
{
    // Encoding first and then decoding once undoes exactly what pathLocation did: the path "a%20b"
    // is encoded as "a%2520b" and comes back as "a%20b".
    return QUrl::fromPercentEncoding(url.toEncoded());
}

QUrl pathLocation(const QString& path)
{
    QUrl location;
    // Parsing the text as a URL would cut "plan#2.pdf" at the "#" and take the rest as a fragment.
    location.setPath(path, QUrl::DecodedMode);
    return location;
}

namespace {

bool hasScheme(const QString& text)
{
    // Two characters at least: a single letter before ":" is no scheme of an address.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

// An address with a scheme, or a network share ("//server/share").
bool isAddress(const QString& text)
{
    return hasScheme(text) || text.startsWith(QLatin1String("//"));
}

} // namespace

QUrl locationFromText(const QString& text)
{
    // The same characters differ by branch: "file:/a%20b" names "a b", while "/a%20b" keeps its
    // percent sign.
    return isAddress(text) ? QUrl(text, QUrl::TolerantMode) : pathLocation(text);
}

QString documentsCacheFolder()
{
    const QString base
        = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    return base.isEmpty() ? QString() : base + QStringLiteral("/documents");
}

bool isInDocumentsCache(const QString& path)
{
    const QString folder = documentsCacheFolder();
    // The empty check matters: with no cache location the prefix would be just "/" and match all
    // absolute paths. The added slash keeps a sibling such as "documents2" out, and the folder
    // itself does not count as inside.
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

bool isInsideFolder(const QFileInfo& entry, const QString& canonicalFolder)
{
    // An entry that is no link lies where it was listed, so its path is not compared; the caller
    // must pass entries listed from this very folder.
    if (!entry.isSymLink())
        return true;
    // Empty for a broken link, which the next test turns into false.
    const QString target = entry.canonicalFilePath();
    return !target.isEmpty() && !canonicalFolder.isEmpty()
        && (target == canonicalFolder || target.startsWith(canonicalFolder + QLatin1Char('/')));
}

bool staysInsideItsFolder(const QString& location)
{
    if (isAddress(location))
        return true;
    QString rest = location;
    // At most one base is removed, so a second "../" stays and is judged below: "../../x" leaves
    // "../x" and fails, while "../a/../b" leaves "a/../b", cleans to "b" and passes.
    for (const QString& base :
        {QStringLiteral("../"), QStringLiteral("%project%/"), QStringLiteral("/")}) {
        if (rest.startsWith(base)) {
            rest = rest.mid(base.size());
            break;
        }
    }
    // A bare base such as "%project%/" names no entry below the folder.
    if (rest.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(rest);
    // The last test catches a doubled slash after the base: "..//x" leaves "/x", an absolute path.
    return clean != QLatin1String("..") && !clean.startsWith(QLatin1String("../"))
        && !clean.startsWith(QLatin1Char('/'));
}

DocumentsBaseElement::DocumentsBaseElement(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
{
}

QVariantMap DocumentsBaseElement::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map = model::Element::toVariantMap(excludeKeys);
    map.insert(KeyUrl, m_url);
    map.insert(KeyRemoteUrl, m_remoteUrl);
    map.insert(KeyComment, m_comment);
    map.insert(KeyMetaData, m_locationMetaData.toVariantMap());
    // The base map has already dropped these keys, but the four inserted above need the same
    // treatment.
    for (const QString& key : excludeKeys)
        map.remove(key);
    return map;
}

QVariantMap DocumentsBaseElement::toVariantMapAs(
    const QString& elementType, const QStringList& excludeKeys) const
{
    // The qualified call is needed: a virtual call would reach the override in Document or
    // Container, which calls this method again without end.
    QVariantMap map = DocumentsBaseElement::toVariantMap(excludeKeys);
    if (!excludeKeys.contains(KeyElementType))
        map.insert(KeyElementType, elementType);
    return map;
}

// A key that is absent leaves its field as it was, while a key with an empty value clears it.
bool DocumentsBaseElement::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    if (map.contains(KeyUrl)) {
        // Going through text accepts both a QUrl, as toVariantMap puts it in, and a plain string.
        m_url = QUrl(map.value(KeyUrl).toString());
        found = true;
    }
    if (map.contains(KeyRemoteUrl)) {
        m_remoteUrl = QUrl(map.value(KeyRemoteUrl).toString());
        found = true;
    }
    if (map.contains(KeyComment)) {
        m_comment = map.value(KeyComment).toString();
        found = true;
    }
    if (map.contains(KeyMetaData)) {
        // Filled from a fresh object, so that no old value survives where the map has none.
        model::LocationMetaData metaData;
        metaData.fromVariantMap(map.value(KeyMetaData).toMap());
        m_locationMetaData = metaData;
        found = true;
    }
    return found;
}

// IContainerObject is a virtual base, so the most derived class initialises it and the same entry
// in DocumentsBaseElement is ignored here. A further subclass must name it again to join the
// parent.
Document::Document(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , DocumentsBaseElement(parent, id, name)
{
}

QVariantMap Document::toVariantMap(const QStringList& excludeKeys) const
{
    return toVariantMapAs(QStringLiteral("document"), excludeKeys);
}

Container::Container(model::IContainer* parent)
    : Container(parent, basic::createId(), QStringLiteral("newContainer"))
{
}

Container::Container(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , DocumentsBaseElement(parent, id, name)
{
}

bool Container::acceptsChildType(const QString& type) const
{
    return type.trimmed().isEmpty();
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void Container::collectElements(QList<DocumentsBaseElement*>& list, int depth, int maxDepth) const
{
    // The depth is that of the children about to be listed. With a maximum of 2 and a start at 1,
    // children and grandchildren are added, and the call for the third level returns at once.
    if (maxDepth > 0 && depth > maxDepth)
        return;
    for (int i = 0; i < childCount(); ++i) {
        auto* element = dynamic_cast<DocumentsBaseElement*>(childAt(i));
        // What lies below such a child is skipped along with it.
        if (!element)
            continue;
        list.append(element);
        if (auto* container = dynamic_cast<Container*>(element))
            container->collectElements(list, depth + 1, maxDepth);
    }
}

void Container::collectSelfAndElements(QList<DocumentsBaseElement*>& list, int maxDepth)
{
    list.append(this);
    // The container itself is outside the limit: a maximum of 1 gives it and its direct children.
    collectElements(list, 1, maxDepth);
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void Container::collectContainers(QList<Container*>& list) const
{
    for (int i = 0; i < childCount(); ++i) {
        if (auto* container = dynamic_cast<Container*>(childAt(i))) {
            list.append(container);
            container->collectContainers(list);
        }
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void Container::collectDocuments(QList<Document*>& list, int maxDepth, int depth) const
{
    if (maxDepth > 0 && depth > maxDepth)
        return;
    for (int i = 0; i < childCount(); ++i) {
        model::IContainerObject* child = childAt(i);
        // Sub-containers are entered but not listed: children D1, a container holding D2, and D3
        // give D1, D2, D3.
        if (auto* document = dynamic_cast<Document*>(child))
            list.append(document);
        else if (auto* container = dynamic_cast<Container*>(child))
            container->collectDocuments(list, maxDepth, depth + 1);
    }
}

QVariantMap Container::toVariantMap(const QStringList& excludeKeys) const
{
    return toVariantMapAs(QStringLiteral("container"), excludeKeys);
}

} // namespace domainDocuments
