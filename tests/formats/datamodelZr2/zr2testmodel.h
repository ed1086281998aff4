#pragma once

#include <domainGeometry3D/geometrymodel.h>

#include <model/repository.h>

#include <basic/progress.h>

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QStringList>

#include <memory>
#include <testSupport/recordingprogress.h>

namespace domainGeometry3D {
class ObjectAlignment;
} // namespace domainGeometry3D

namespace datamodelZr2 {
class Factory;
class Zr2Writer;
} // namespace datamodelZr2

namespace zr2TestSupport {

// A stream written by hand, for records that the writer does not produce.
class HandMadeFile
{
public:
    HandMadeFile()
        : m_stream(&m_bytes, QIODevice::WriteOnly)
    {
        m_stream.setVersion(QDataStream::Qt_4_8);
    }

    template <typename T> HandMadeFile& operator<<(const T& value)
    {
        m_stream << value;
        return *this;
    }

    HandMadeFile& header(const QString& sourceText, const QString& fourth, const QString& format)
    {
        m_stream << qint32(1) << QStringLiteral("id") << QStringLiteral("me") << sourceText
                 << fourth << QStringLiteral("2026-01-02T03:04:05") << format
                 << QStringLiteral("a.ifc");
        return *this;
    }

    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    QDataStream m_stream;
};

// A device that takes no byte: every write fails, as on a full disk.
class FullDevice : public QIODevice
{
public:
    FullDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

// A model with one container "c1" holding one surface "s1" (a square of two triangles in one
// face) of material "m1", a double property on the surface and fixed metadata.
std::unique_ptr<domainGeometry3D::Model> oneSurfaceModel();

// The one-surface model with an opening below the surface, lines, a text of two items at one
// place, a point, an alignment, a proxy and a container with boxes: every kind of record the
// native binary formats hold.
std::unique_ptr<domainGeometry3D::Model> everyKindModel();

// The object of the identifier in the model's repository when it is a T, else null.
template <typename T> T* object(const domainGeometry3D::Model& model, const QString& id)
{
    return dynamic_cast<T*>(model.getRepository()->getObject(id));
}

// A straight alignment of version 2 and type 3, 10 long from station 100, added to the
// parent and to the model's repository.
domainGeometry3D::ObjectAlignment* addAlignment(
    model::IContainer* parent, domainGeometry3D::Model& model, const QString& id);

// A writer with a fixed export time that writes every property of the model.
void prepareWriter(datamodelZr2::Zr2Writer& writer, domainGeometry3D::Model* model);

// The model written as a plain stream (compression level 0) or compressed.
QByteArray writeModel(domainGeometry3D::Model* model, int compressionLevel = 0);

// The factory's model, which the factory then no longer holds.
std::unique_ptr<domainGeometry3D::Model> takeModel(datamodelZr2::Factory& factory);

// Imports the bytes through a file; the factory keeps the model, if any.
int importBytes(const QByteArray& bytes, datamodelZr2::Factory& factory,
    testSupport::RecordingProgress* progress = nullptr, QString* text = nullptr);

// The golden file's bytes, for files whose exact bytes are the contract. With
// VELMAR_UPDATE_GOLDEN set, the file is first rewritten with the given bytes. Empty when the
// file cannot be read or written.
QByteArray goldenBytes(const QString& path, const QByteArray& bytes);

} // namespace zr2TestSupport
