/*
 * Runs the import of a zr2 file and, separately, reads just the translation out of its header. An
 * import lends the driver to the factory and the progress object to the driver, has a Zr2Reader
 * fill the factory's model from the stream, then lets the factory resolve its open references. The
 * two scope objects undo the lending on every return, whichever result code was set.
 */
#include "datazr2.h"

#include "factory.h"
#include "zr2format.h"

#include "zr2reader.h"
#include <datamodelZri/binaryfilesource.h>
#include <datamodelZri/zribinary.h>

#include <domainGeometry3D/geometryproject.h>

#include <basic/filenumbers.h>

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace datamodelZr2 {

namespace {

// The progress object current for the length of an import, the previous one restored.
class ProgressScope
{
public:
    ProgressScope(basic::IProgressDelegate& delegate, basic::IProgress* progress)
        : m_delegate(delegate)
    {
        m_delegate.setProgress(progress);
    }
    ~ProgressScope() { m_delegate.popProgress(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    basic::IProgressDelegate& m_delegate;
};

// The driver as the factory's object provider for the length of an import: the factory
// outlives the driver and keeps no pointer to it afterwards.
class ProviderScope
{
public:
    ProviderScope(Factory& factory, datamodelZri::IObjectProvider* provider)
        : m_factory(factory)
    {
        m_factory.setObjectProvider(provider);
    }
    ~ProviderScope() { m_factory.setObjectProvider(nullptr); }
    ProviderScope(const ProviderScope&) = delete;
    ProviderScope& operator=(const ProviderScope&) = delete;

private:
    Factory& m_factory;
};

} // namespace

DataZr2::DataZr2(domainGeometry3D::Project* project)
    : IObjectProvider(project)
    , m_project(project)
{
}

DataZr2::~DataZr2() = default;

void DataZr2::importFile(
    basic::ErrorCode& result, Factory* factory, const QString& fileName, basic::IProgress* progress)
{
    m_factory = factory;
    const ProviderScope provider(*factory, this);
    m_fileName = fileName;
    const ProgressScope scope(*this, progress);
    progressMessage(tr("Reading ZR2 file [%1] ...").arg(fileName));
    QCoreApplication::processEvents();

    datamodelZri::BinaryFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString text = tr("Could not open file [%1]").arg(fileName);
        progressError(text);
        result = basic::ErrorCode(-1, text);
        return;
    }
    datamodelZri::BinaryFileSource source(file);
    QDataStream stream(source.device());

    Zr2Reader reader(m_project);
    reader.setFileFolder(QFileInfo(fileName).absolutePath());
    reader.setSource(&source);
    reader.setSurfaceRunBytes(m_surfaceRunBytes);
    const bool complete = reader.readModel(factory, stream, progress);
    // The reader returns false for a cancel as well as for damage, so the cancel is asked about
    // first; otherwise it would be reported as -2 with an error text.
    if (!complete && progressCanceled()) {
        factory->deleteModel();
        result = basic::ErrorCode(0, QStringLiteral("Aborted"));
        return;
    }
    if (!complete) {
        // A model read only in part is not handed on.
        factory->deleteModel();
        const QString text
            = tr("Failed to read file [%1].").arg(fileName) + QLatin1Char(' ') + reader.error();
        progressError(text);
        result = basic::ErrorCode(-2, text);
        return;
    }
    // Both steps find objects by identifier, so they wait until the whole file is read. The
    // provider scope must still be open here, because proxy targets are looked up through the
    // provider.
    factory->resolveProxyReferences();
    factory->resolveContainerGeometry();
    progressMessage(tr("File [%1] opened.").arg(fileName));
    result = basic::ErrorCode(1, QString());
}

// Reads the tag and four strings without building a model. x, y and z are written only on success;
// a false return leaves the caller's values as they were.
bool DataZr2::readTransformation(const QString& fileName, double& x, double& y, double& z)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral(
            "<static bool DataZr2::readTransformation(const QString&, double&, double&, "
            "double&)> ERROR: Unable to open file [%1]!")
                                  .arg(fileName);
        return false;
    }
    QByteArray bytes = datamodelZri::binaryStreamBytes(file.readAll());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    datamodelZri::setBinaryStreamSettings(stream);
    qint32 tag = 0;
    basic::readPlainValues(stream, tag);
    if (stream.status() != QDataStream::Ok || tag != HeaderSection)
        return false;
    QString text;
    // Each pass overwrites the text, so after the loop it holds the fourth string. A serialized
    // QString starts with a four-byte length, so fewer than four remaining bytes cannot hold
    // another one.
    for (int i = 0; i < 4; ++i) {
        if (buffer.bytesAvailable() < 4)
            return false;
        stream >> text;
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    geometry3D::Point offset(0, 0, 0);
    // A fourth string without the marker is no failure: the offset stays 0, 0, 0 and the call
    // returns true. A marked text that does not parse returns false.
    if (text.startsWith(jsonMarker()) && !parseTranslationText(text, offset))
        return false;
    x = offset.x;
    y = offset.y;
    z = offset.z;
    return true;
}

} // namespace datamodelZr2
