#pragma once

#include <domainGeometry3D/geometrymodel.h>

#include <basic/progress.h>

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <testSupport/recordingprogress.h>

namespace datamodelZr2 {
class Factory;
class Zr2Writer;
} // namespace datamodelZr2

namespace zr2TestSupport {

// A model with one container "c1" holding one surface "s1" (a square of two triangles in one
// face) of material "m1", a double property on the surface and fixed metadata.
std::unique_ptr<domainGeometry3D::Model> oneSurfaceModel();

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
