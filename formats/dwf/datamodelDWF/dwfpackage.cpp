/*
 * Detects the kind of a DWF file from its first bytes, opens its zip archive in memory and builds
 * the manifest tree of sections, resources, contents and properties from the XML parts. Control
 * starts in getPackageInfo, which opens the archive that getManifest then needs; a section's
 * descriptor is read later, when readDescriptor is called, and refines the resources the manifest
 * listed. Reader, sections and resources share one archive through shared pointers, so resource
 * bytes are fetched only on request. The package reader reports failures as a null result or
 * through errorText, while a section's descriptor failures are thrown as DWFException.
 */
#include "dwftoolkit.h"

#include "dwfarchive.h"

#include <basic/filenumbers.h>

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>

#include <cstring>

namespace DWFCore {

DWFException::~DWFException() = default;
DWFMemoryException::~DWFMemoryException() = default;

// Serves the data in successive blocks: with 10 bytes left, two reads of 8 return 8 and then 2,
// and a further one returns 0. The return value is thus the end marker, and buffer is not touched
// when nothing is left.
size_t DWFInputStream::read(char* buffer, size_t count)
{
    const size_t taken = std::min(count, available());
    if (taken > 0)
        std::memcpy(buffer, m_data.constData() + m_position, taken);
    // m_position never passes the end of the data because taken is capped by available(); that
    // keeps the subtraction in available() from going negative and wrapping to a huge size_t.
    m_position += int(taken);
    return taken;
}

} // namespace DWFCore

namespace DWFToolkit {

using DWFCore::DWFArchive;
using DWFCore::DWFException;

namespace {

// The origin text that the exceptions thrown by readDescriptor carry in function().
const char* const readerFunction = "DWFToolkit::DWFPackageReader";

// The version text "06.00" of a header as hundredths; 0 when it does not read.
unsigned int headerVersion(const QByteArray& text)
{
    bool ok = false;
    const double value = basic::plainNumber(QString::fromLatin1(text), &ok);
    // Adding 0.5 before the cut to an integer rounds to the nearest hundredth, since a product
    // such as 0.29 * 100 lies just below 29 in binary floating point. "06.00" gives 600 and
    // "00.55" gives 55.
    return ok && value > 0 && value < 100 ? static_cast<unsigned int>(value * 100 + 0.5) : 0;
}

// The part that an href of the part source names: an absolute part name as it stands, a
// relative one from the source's folder.
QString partName(const QString& source, const QString& href)
{
    if (href.startsWith(QLatin1Char('/')))
        return DWFCore::DWFArchive::normalised(href);
    // The folder keeps its trailing slash: source "a/b/seq.xml" with href "m.xml" gives
    // "a/b/m.xml". A source without a slash, the empty one included, lies at the package root, so
    // the href stands as it is.
    const int slash = source.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? href : source.left(slash + 1) + href;
}

// The target of the first relationship of the relationships part whose type ends with suffix.
QString relationshipTarget(const DWFArchive& archive, const QString& rels, const char* suffix)
{
    // A missing part, a part without a root element and a part without a matching relationship all
    // give an empty string, which getManifest takes as the sign to try the next way.
    QByteArray data;
    if (!archive.read(rels, data))
        return QString();
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement())
        return QString();
    // The root element was entered above, so this loop sees just its direct children. Comparing
    // the end of the type lets relationship types with different leading parts match the same
    // suffix.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Relationship")
            && attribute(xml, "Type").endsWith(QLatin1String(suffix)))
            return partName(QString(), attribute(xml, "Target"));
        xml.skipCurrentElement();
    }
    return QString();
}

// The first manifest that a DWFx document sequence lists.
QString firstManifestReference(const DWFArchive& archive, const QString& sequence)
{
    QByteArray data;
    if (!archive.read(sequence, data))
        return QString();
    QXmlStreamReader xml(data);
    // Walks every token instead of the children of one element, so the reference is found at
    // whatever depth it stands. A parse error also makes atEnd() true, which ends the loop with an
    // empty result.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement
            && xml.name() == QLatin1String("ManifestReference"))
            return partName(sequence, attribute(xml, "href"));
    }
    return QString();
}

// A resource of a section descriptor. It takes the place of the table-of-contents entry of the
// same part, so that its kind, transform and title count.
void readResource(QXmlStreamReader& xml, DWFSection& section)
{
    std::shared_ptr<DWFResource> resource;
    // The name refers to the reader's own storage and the attributes belong to the current
    // element, so both must be used before skipCurrentElement moves the reader on.
    const QStringRef element = xml.name();
    if (element == QLatin1String("GraphicResource")) {
        auto graphic = std::make_shared<DWFGraphicResource>();
        const QStringList values
            = attribute(xml, "transform").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The transform is taken only as a full set of 16 numbers; with 15 or 17 values, or no
        // attribute, the identity set by the class stays.
        if (values.size() == 16) {
            for (int i = 0; i < 16; ++i)
                graphic->m_transform[i] = basic::plainNumber(values.at(i));
        }
        resource = graphic;
    } else if (element == QLatin1String("ImageResource")) {
        resource = std::make_shared<DWFImageResource>();
    } else {
        resource = std::make_shared<DWFResource>();
    }
    resource->m_role = attribute(xml, "role");
    resource->m_title = attribute(xml, "title");
    // Descriptor hrefs are resolved from the package root, unlike those of the table of contents,
    // which are resolved from the manifest's folder. Both must end up as the same part name for
    // the match below to work.
    resource->m_href = partName(QString(), attribute(xml, "href"));
    resource->m_mime = attribute(xml, "mime");
    resource->m_archive = section.m_archive;
    // A negative entry size is stored as 0, so size() never reports less than nothing.
    resource->m_size = std::max<qint64>(0, section.m_archive->entrySize(resource->m_href));
    xml.skipCurrentElement();
    // Replacing in place keeps the position of the earlier entry. The section drops its hold on
    // the old object here, so raw resource pointers gathered before readDescriptor must not be
    // used after it.
    for (auto& known : section.m_resources) {
        if (known->href() == resource->href()) {
            known = resource;
            return;
        }
    }
    section.m_resources.append(resource);
}

// The table of contents of a manifest section: its resources by role and part name.
void readTableOfContents(QXmlStreamReader& xml, DWFSection& section, const QString& manifest)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("Resource")) {
            xml.skipCurrentElement();
            continue;
        }
        auto resource = std::make_shared<DWFResource>();
        resource->m_role = attribute(xml, "role");
        resource->m_href = partName(manifest, attribute(xml, "href"));
        resource->m_mime = attribute(xml, "mime");
        resource->m_title = attribute(xml, "title");
        resource->m_archive = section.m_archive;
        resource->m_size = std::max<qint64>(0, section.m_archive->entrySize(resource->m_href));
        // The descriptor's part name becomes the section's m_href, which readDescriptor opens
        // later. When several resources have this role, the last one counts.
        if (resource->m_role == QLatin1String("descriptor"))
            section.m_href = resource->m_href;
        section.m_resources.append(resource);
        xml.skipCurrentElement();
    }
}

} // namespace

// The pointers refer to elements held by this container, so they are good only while it lives and
// its list is not changed.
QList<const DWFProperty*> DWFPropertyContainer::getProperties(const DWFString& category) const
{
    QList<const DWFProperty*> result;
    for (const DWFProperty& property : m_properties) {
        if (category.isEmpty() || property.category() == category)
            result.append(&property);
    }
    return result;
}

void DWFPropertyContainer::readProperties(QXmlStreamReader& xml)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Property"))
            readProperty(xml);
        else
            xml.skipCurrentElement();
    }
}

void DWFPropertyContainer::readProperty(QXmlStreamReader& xml)
{
    // The element's own attributes must be read before the loop below, because stepping to a child
    // replaces them in the reader.
    DWFProperty property;
    property.m_name = attribute(xml, "name");
    property.m_value = attribute(xml, "value");
    property.m_category = attribute(xml, "category");
    property.m_type = attribute(xml, "type");
    property.m_units = attribute(xml, "units");
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Attribute")) {
            const QString key = attribute(xml, "ns");
            const QPair<QString, QString> pair(attribute(xml, "name"), attribute(xml, "value"));
            // Only neighbouring attributes with the same ns share a group. The ns sequence a, a,
            // b, a gives three groups, with two, one and one pairs, which keeps the file order
            // intact.
            if (!property.m_attributes.isEmpty() && property.m_attributes.last().first == key)
                property.m_attributes.last().second.append(pair);
            else
                property.m_attributes.append({key, {pair}});
        }
        xml.skipCurrentElement();
    }
    m_properties.append(property);
}

DWFResource::~DWFResource() = default;
DWFGraphicResource::~DWFGraphicResource() = default;
DWFImageResource::~DWFImageResource() = default;

// Each call reads the entry again and returns an independent stream that starts at byte 0 and is
// owned by the caller. A resource without an archive gives null as well.
std::unique_ptr<DWFCore::DWFInputStream> DWFResource::getInputStream() const
{
    QByteArray data;
    if (!m_archive || !m_archive->read(m_href, data))
        return nullptr;
    return std::make_unique<DWFCore::DWFInputStream>(std::move(data));
}

DWFSection::~DWFSection() = default;
DWFEModelSection::~DWFEModelSection() = default;
const char* const DWFEModelSection::kzName = "com.autodesk.dwf.eModel";

// Needs m_href and m_archive, which getManifest and readTableOfContents fill in. Label, units,
// properties and the typed resources, such as graphics with their transform, are available only
// after this call.
void DWFSection::readDescriptor()
{
    if (m_descriptorRead)
        return;
    // Set before any work is done, so the descriptor is tried once: a call after a failed one
    // returns at once and does not throw again.
    m_descriptorRead = true;
    QByteArray data;
    if (m_href.isEmpty())
        throw DWFException(QStringLiteral("Section [%1] names no descriptor").arg(m_name),
            QLatin1String(readerFunction));
    if (!m_archive->read(m_href, data))
        throw DWFException(QStringLiteral("Section descriptor [%1] is missing").arg(m_href),
            QLatin1String(readerFunction));
    QXmlStreamReader xml(data);
    if (xml.readNextStartElement()) {
        m_label = attribute(xml, "label");
        while (xml.readNextStartElement()) {
            // Valid only until the reader moves on, so each branch compares it first and then
            // consumes its element to the end. A branch that left its element half read would make
            // the outer loop take the remaining children for siblings.
            const QStringRef name = xml.name();
            if (name == QLatin1String("Units")) {
                m_units = attribute(xml, "type");
                xml.skipCurrentElement();
            } else if (name == QLatin1String("Properties")) {
                m_properties.readProperties(xml);
            } else if (name == QLatin1String("Resources")) {
                while (xml.readNextStartElement())
                    readResource(xml, *this);
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // readNextStartElement returns false both at the end of an element and on a parse error, so
    // only this check tells a complete descriptor from a broken one. What was read before the
    // error stays in the section.
    if (xml.hasError())
        throw DWFException(QStringLiteral("Section descriptor [%1]: %2 (line %3)")
                               .arg(m_href, xml.errorString())
                               .arg(xml.lineNumber()),
            QLatin1String(readerFunction));
}

// Follows the order of m_resources: table-of-contents entries first, even where the descriptor
// replaced them, then the resources that only the descriptor names. The section keeps ownership of
// the resources.
QList<QPair<DWFString, const DWFResource*>> DWFSection::getResourcesByRole() const
{
    QList<QPair<DWFString, const DWFResource*>> result;
    for (const auto& resource : m_resources)
        result.append({resource->role(), resource.get()});
    return result;
}

QList<const DWFResource*> DWFSection::findResourcesByRole(const DWFString& role) const
{
    QList<const DWFResource*> result;
    for (const auto& resource : m_resources) {
        if (resource->role() == role)
            result.append(resource.get());
    }
    return result;
}

QList<QSharedPointer<DWFContent>> DWFSection::getContentDefinition(
    DWFContentReader* reader, bool load, unsigned int providerFlags) const
{
    QList<QSharedPointer<DWFContent>> result;
    for (const DWFResource* resource : findResourcesByRole(QStringLiteral("content definition"))) {
        auto content = QSharedPointer<DWFContent>::create(m_archive, resource->href());
        // An exception from load leaves the whole call, so the caller gets no partial list. With
        // load false the contents come back unread and must be loaded before use.
        if (load)
            content->load(reader, providerFlags);
        result.append(content);
    }
    return result;
}

// Compares the whole type text; an empty type finds only sections without one, not all of them.
// The sections stay owned by the manifest.
QList<DWFSection*> DWFManifest::findSectionsByType(const DWFString& type) const
{
    QList<DWFSection*> result;
    for (const auto& section : m_sections) {
        if (section->type() == type)
            result.append(section.get());
    }
    return result;
}

DWFContent* DWFContentManager::getContent(const DWFString& id) const
{
    for (const auto& entry : m_contents) {
        // An empty id matches the first entry, so the first Content element of the manifest acts
        // as the main one. Of entries with the same id, the first wins too.
        if (id.isEmpty() || entry.first == id)
            return entry.second.data();
    }
    return nullptr;
}

DWFPackageReader::DWFPackageReader(const DWFCore::DWFFile& file, const DWFString&)
    : m_file(file)
{
}

DWFPackageReader::~DWFPackageReader() = default;

// Does its work on the first call and hands out the stored result afterwards, so later changes to
// the file go unnoticed. It must run before getManifest, since it alone opens the archive. A file
// that matches no known header keeps the type eUnknown.
void DWFPackageReader::getPackageInfo(tPackageInfo& info)
{
    if (!m_infoRead) {
        m_infoRead = true;
        m_info = tPackageInfo();
        QFile file(m_file.path());
        // Held in memory whole, a package stays below what one array may hold.
        constexpr qint64 maxPackageSize = (qint64(1) << 31) - (qint64(1) << 20);
        // The limit is 2^31 - 2^20 = 2,146,435,072 bytes; the check comes before the file is
        // opened, so nothing of a larger one is loaded.
        if (file.size() > maxPackageSize) {
            m_error = QCoreApplication::translate("DWFPackageReader",
                "The file holds %1 bytes, more than the %2 a package may hold.")
                          .arg(file.size())
                          .arg(maxPackageSize);
        } else if (file.open(QIODevice::ReadOnly)) {
            // Twelve bytes are the length of "(DWF V06.00)": the version text stands at 6 to 10
            // and the closing bracket at 11. Peeking leaves the file position at 0, so the later
            // readAll still returns the header too.
            const QByteArray head = file.peek(12);
            if (head.startsWith("(W2D V")) {
                m_info.eType = tPackageInfo::eW2DStream;
                m_info.nVersion = headerVersion(head.mid(6, 5));
            } else if (head.startsWith("(DWF V") && head.size() == 12 && head.at(11) == ')') {
                m_info.nVersion = headerVersion(head.mid(6, 5));
                // Versions below 6.00 are single streams without an archive, so "00.55", read as
                // 55, ends here. A version text that does not read gives 0 and takes the same
                // branch.
                if (m_info.nVersion < 600) {
                    m_info.eType = tPackageInfo::eDWFStream;
                } else {
                    // The offsets of the zip archive count from the start of the file, header
                    // included; the archive reader finds the archive behind the header.
                    m_archive = QSharedPointer<DWFArchive>::create();
                    if (m_archive->open(file.readAll())) {
                        m_info.eType = m_archive->isEncrypted() ? tPackageInfo::eDWFPackageEncrypted
                                                                : tPackageInfo::eDWFPackage;
                    } else {
                        // The reason must be fetched before the reset, which drops the archive
                        // that holds it. With no archive left, getManifest returns null.
                        m_error = m_archive->refusal();
                        m_archive.reset();
                    }
                }
            } else if (head.startsWith("PK")) {
                m_archive = QSharedPointer<DWFArchive>::create();
                if (!m_archive->open(file.readAll())) {
                    m_error = m_archive->refusal();
                    m_archive.reset();
                } else if (m_archive->contains(QStringLiteral("[Content_Types].xml"))) {
                    // Encryption can show in two ways: flagged by the archive itself, or as an
                    // entry that holds the encrypted package as a whole.
                    const bool encrypted = m_archive->isEncrypted()
                        || m_archive->contains(QStringLiteral("EncryptedPackage"));
                    m_info.eType = encrypted ? tPackageInfo::eDWFXPackageEncrypted
                                             : tPackageInfo::eDWFXPackage;
                } else {
                    m_info.eType = tPackageInfo::eZIPFile;
                }
            }
        }
        // A DWFx file has no version in its first bytes, so the manifest supplies it: 6.01 becomes
        // 601. The parsed manifest is kept, so a later getManifest costs nothing; if it cannot be
        // read, the version stays 0.
        if (m_info.eType == tPackageInfo::eDWFXPackage && getManifest())
            m_info.nVersion = static_cast<unsigned int>(m_manifest->version() * 100 + 0.5);
        // Has to come before the reset below, while the archive can still be asked. It replaces an
        // error text set earlier in this call.
        if (m_archive && !m_archive->oversizedEntry().isEmpty())
            m_error = m_archive->oversizedEntry();
        // The archive is kept only for the two kinds whose parts can be read; for the others,
        // encrypted packages and plain zip files included, getManifest then returns null.
        if (m_info.eType != tPackageInfo::eDWFPackage && m_info.eType != tPackageInfo::eDWFXPackage)
            m_archive.reset();
    }
    info = m_info;
}

// Returns the same object on every call after a success; the reader owns it. A failure is not
// remembered, so the next call parses again. Without an archive it returns null and leaves the
// error text alone.
DWFManifest* DWFPackageReader::getManifest()
{
    if (m_manifest)
        return m_manifest.get();
    if (!m_archive)
        return nullptr;
    QString manifestName = QStringLiteral("manifest.xml");
    if (m_archive->contains(QStringLiteral("[Content_Types].xml"))) {
        // The package relationships name the manifest, or the document sequence that lists
        // the manifests; the first one is read.
        manifestName = relationshipTarget(*m_archive, QStringLiteral("_rels/.rels"), "/manifest");
        // The manifest relationship is preferred, and the document sequence is followed only when
        // that one is absent.
        if (manifestName.isEmpty()) {
            const QString sequence = relationshipTarget(
                *m_archive, QStringLiteral("_rels/.rels"), "/documentsequence");
            if (!sequence.isEmpty())
                manifestName = firstManifestReference(*m_archive, sequence);
        }
        if (manifestName.isEmpty()) {
            m_error = QStringLiteral("The package relationships name no manifest");
            return nullptr;
        }
    }
    QByteArray data;
    if (!m_archive->read(manifestName, data)) {
        m_error = QStringLiteral("The manifest [%1] is missing").arg(manifestName);
        return nullptr;
    }
    // Everything is gathered in local objects and moved to the members only after the whole parse
    // succeeded, so a malformed manifest leaves no half-filled state behind.
    auto manifest = std::make_unique<DWFManifest>();
    auto custom = std::make_unique<DWFPropertyContainer>();
    std::unique_ptr<DWFPackageProperties> packageProperties;
    // Tells an absent CustomProperties element, for which getCustomProperties returns null, from
    // an empty one, for which it returns a container without properties.
    bool hasCustom = false;
    QXmlStreamReader xml(data);
    if (xml.readNextStartElement()) {
        manifest->m_version = basic::plainNumber(attribute(xml, "version"));
        while (xml.readNextStartElement()) {
            const QStringRef name = xml.name();
            if (name == QLatin1String("Properties")) {
                manifest->m_properties.readProperties(xml);
            } else if (name == QLatin1String("CustomProperties")) {
                hasCustom = true;
                custom->readProperties(xml);
            } else if (name == QLatin1String("DWFProperties")) {
                packageProperties = std::make_unique<DWFPackageProperties>();
                packageProperties->sourceProductName = attribute(xml, "sourceProductName");
                xml.skipCurrentElement();
            } else if (name == QLatin1String("Interfaces")) {
                while (xml.readNextStartElement()) {
                    manifest->m_interfaces.append({attribute(xml, "name"), attribute(xml, "href"),
                        attribute(xml, "objectId")});
                    xml.skipCurrentElement();
                }
            } else if (name == QLatin1String("Contents")) {
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("Content")) {
                        // Only the identifier and the part name are recorded here; the content
                        // part itself is read when load is called on it.
                        manifest->m_contentManager.m_contents.append({attribute(xml, "contentId"),
                            QSharedPointer<DWFContent>::create(
                                m_archive, partName(manifestName, attribute(xml, "href")))});
                    }
                    xml.skipCurrentElement();
                }
            } else if (name == QLatin1String("Sections")) {
                while (xml.readNextStartElement()) {
                    if (xml.name() != QLatin1String("Section")) {
                        xml.skipCurrentElement();
                        continue;
                    }
                    const QString type = attribute(xml, "type");
                    std::shared_ptr<DWFSection> section;
                    // The type selects the class: 3D model sections become DWFEModelSection, every
                    // other type a plain DWFSection that still keeps its type text.
                    if (type == QLatin1String(DWFEModelSection::kzName))
                        section = std::make_shared<DWFEModelSection>();
                    else
                        section = std::make_shared<DWFSection>();
                    section->m_type = type;
                    section->m_name = attribute(xml, "name");
                    section->m_title = attribute(xml, "title");
                    section->m_objectId = attribute(xml, "objectId");
                    // Must precede the Toc loop, because readTableOfContents uses the section's
                    // archive for entry sizes and passes it on to the resources.
                    section->m_archive = m_archive;
                    while (xml.readNextStartElement()) {
                        if (xml.name() == QLatin1String("Toc"))
                            readTableOfContents(xml, *section, manifestName);
                        else
                            xml.skipCurrentElement();
                    }
                    manifest->m_sections.append(section);
                }
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // The loops above end quietly on a parse error, so it has to be asked for here, before the
    // results are published. The sections and properties read so far are discarded with the local
    // objects.
    if (xml.hasError()) {
        m_error = QStringLiteral("The manifest is malformed: %1 (line %2)")
                      .arg(xml.errorString())
                      .arg(xml.lineNumber());
        return nullptr;
    }
    m_manifest = std::move(manifest);
    m_packageProperties = std::move(packageProperties);
    if (hasCustom)
        m_customProperties = std::move(custom);
    return m_manifest.get();
}

// Filled by a successful getManifest, so it is null before that call as well as when the manifest
// has no DWFProperties element. The reader owns the result.
const DWFPackageProperties* DWFPackageReader::getDWFProperties() const
{
    return m_packageProperties.get();
}

// Like the package properties, this depends on getManifest having succeeded first. Several
// CustomProperties elements are merged into the one container, in file order.
const DWFPropertyContainer* DWFPackageReader::getCustomProperties() const
{
    return m_customProperties.get();
}

} // namespace DWFToolkit
