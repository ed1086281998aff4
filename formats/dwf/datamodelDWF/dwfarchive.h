#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

namespace DWFCore {

// The zip archive of a package held in memory (after the DWF header when there is one).
class DWFArchive
{
public:
    // The largest entry read; a bigger one counts as missing.
    static constexpr qint64 maxEntrySize = qint64(1) << 30;
    // The most entries a package may hold; one with more is refused.
    static constexpr int maxEntries = 50000;

    bool open(QByteArray bytes)
    {
        m_bytes = std::move(bytes);
        QBuffer buffer(&m_bytes);
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdUnzip))
            return false;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFileInfo64 info;
            if (!zip.getCurrentFileInfo(&info))
                return false;
            if (m_names.size() == maxEntries) {
                m_refusal = QCoreApplication::translate("DWFArchive",
                    "The package holds more than %1 entries; none is read.")
                                .arg(maxEntries);
                return false;
            }
            m_names.append(info.name);
            if (info.flags & 1)
                m_encrypted = true;
            if (qint64(info.uncompressedSize) > maxEntrySize && m_oversized.isEmpty())
                m_oversized = QCoreApplication::translate("DWFArchive",
                    "The entry [%1] would take %2 bytes, more than the %3 an entry may take; it "
                    "is not read.")
                                  .arg(info.name)
                                  .arg(qint64(info.uncompressedSize))
                                  .arg(maxEntrySize);
        }
        return zip.getZipError() == UNZ_OK;
    }
    // Why open refused the archive; empty when it opened or is no archive.
    const QString& refusal() const { return m_refusal; }
    // The first entry too big to be read, with its size; empty when there is none.
    const QString& oversizedEntry() const { return m_oversized; }
    bool contains(const QString& name) const { return m_names.contains(normalised(name)); }
    bool isEncrypted() const { return m_encrypted; }
    const QStringList& names() const { return m_names; }
    qint64 entrySize(const QString& name) const
    {
        QByteArray copy = m_bytes;
        QBuffer buffer(&copy);
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(normalised(name)))
            return -1;
        QuaZipFileInfo64 info;
        return zip.getCurrentFileInfo(&info) ? qint64(info.uncompressedSize) : -1;
    }
    // The entry's bytes; false when it is missing, encrypted, too big or damaged.
    bool read(const QString& name, QByteArray& data) const
    {
        data.clear();
        QByteArray copy = m_bytes;
        QBuffer buffer(&copy);
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(normalised(name)))
            return false;
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info) || (info.flags & 1)
            || qint64(info.uncompressedSize) > maxEntrySize)
            return false;
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        char block[65536];
        for (;;) {
            const qint64 count = file.read(block, sizeof block);
            if (count < 0)
                return false;
            if (count == 0)
                break;
            if (data.size() + count > maxEntrySize)
                return false;
            data.append(block, int(count));
        }
        file.close();
        return file.getZipError() == UNZ_OK;
    }
    // Entry names are written without a leading slash; OPC part names carry one.
    static QString normalised(const QString& name)
    {
        QString result = name;
        while (result.startsWith(QLatin1Char('/')))
            result.remove(0, 1);
        return result;
    }

private:
    QByteArray m_bytes;
    QStringList m_names;
    bool m_encrypted = false;
    QString m_refusal;
    QString m_oversized;
};

} // namespace DWFCore

namespace DWFToolkit {

// The attribute of the current element by its local name: real manifests write some attributes
// with the manifest's prefix (dwf:href), others without one.
inline QString attribute(const QXmlStreamReader& xml, const char* name)
{
    const QLatin1String wanted(name);
    for (const QXmlStreamAttribute& entry : xml.attributes()) {
        if (entry.name() == wanted)
            return entry.value().toString();
    }
    return QString();
}

} // namespace DWFToolkit
