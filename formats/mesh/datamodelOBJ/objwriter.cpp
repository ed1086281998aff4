/*
 * Streams the objects of the models as OBJ text through a block buffer, then writes the library of
 * the materials met on the way. exportToFile() opens the file under a journal and goes through
 * exportDocument() or exportProject(), which check their input and hand over to write(). OBJ
 * indices count through the whole file, so write() carries running vertex and normal offsets from
 * object to object. How an export ended is kept in m_result, which the exporting calls reset or
 * replace.
 */
#include "objwriter.h"

#include <meshImport/pointtransform.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/locationdata.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <basic/color.h>
#include <basic/wholefile.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>

#include <charconv>
#include <memory>
#include <string>

namespace datamodelOBJ {

namespace {

const char* const WebAddress = "https://www.velmar.example";

// The text of one file, written to its device in blocks; remembers the first failed write.
class TextOut
{
public:
    // The device must outlive this object. Nothing is flushed on destruction: text still in the
    // buffer is lost unless flush() is called at the end.
    explicit TextOut(QIODevice& device)
        : m_device(device)
    {
        // The extra room takes the line that carries the buffer past BlockSize, so that it
        // normally need not grow.
        m_buffer.reserve(BlockSize + 4096);
    }

    TextOut& operator<<(const char* text)
    {
        m_buffer.append(text);
        return *this;
    }
    TextOut& operator<<(const QString& text)
    {
        m_buffer.append(text.toUtf8().constData());
        return *this;
    }
    TextOut& operator<<(char c)
    {
        m_buffer.push_back(c);
        return *this;
    }
    void integer(qint64 value)
    {
        // The longest qint64, -9223372036854775808, takes 20 characters.
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        m_buffer.append(digits, result.ptr);
    }
    void fixed(double value, int precision)
    {
        char digits[64];
        // -0.000000 would read back as 0; written as the value it is.
        const auto result = std::to_chars(
            digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
        m_buffer.append(digits, result.ptr);
    }
    void endLine()
    {
        m_buffer.push_back('\n');
        // Tested at line ends only, so a block handed to the device ends with a whole line.
        if (m_buffer.size() >= BlockSize)
            flush();
    }
    bool flush()
    {
        if (!m_buffer.empty() && m_ok) {
            const qint64 size = qint64(m_buffer.size());
            // A short write counts as a failure too. Once m_ok is false nothing more is written,
            // so no later block can follow a gap.
            m_ok = m_device.write(m_buffer.data(), size) == size;
        }
        // Cleared after a failure as well, which keeps the buffer from growing while the caller
        // has not yet looked at ok().
        m_buffer.clear();
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    static constexpr std::size_t BlockSize = 1 << 20;
    QIODevice& m_device;
    std::string m_buffer;
    bool m_ok = true;
};

void writeColour(TextOut& out, const char* keyword, const basic::Color4& colour)
{
    out << keyword << ' ';
    out.fixed(colour.r, 6);
    out << ' ';
    out.fixed(colour.g, 6);
    out << ' ';
    out.fixed(colour.b, 6);
    out.endLine();
}

void writeHeader(TextOut& out, const char* title)
{
    out << "#  " << title;
    out.endLine();
    // The time makes two exports of the same model differ in this line.
    out << "#  written " << QDateTime::currentDateTime().toString(Qt::ISODate);
    out.endLine();
    out << "#  " << WebAddress;
    out.endLine();
}

QString libraryPath(const QString& fileName)
{
    // Only the last suffix is replaced: "house.v2.obj" gives "house.v2.mtl". write() builds the
    // name in the "mtllib" line with completeBaseName() too; both must change together, or the OBJ
    // file names a library that is not there.
    const QFileInfo info(fileName);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
        + QStringLiteral(".mtl");
}

} // namespace

ObjWriter::ObjWriter() = default;

ObjWriter::~ObjWriter() = default;

bool ObjWriter::exportDocument(domainGeometry3D::Model* model, const ExportOptions& options,
    QIODevice& device, const QString& fileName, basic::IProgress* progress)
{
    m_result.reset();
    if (!model) {
        m_result = basic::ErrorCode(-2, QStringLiteral("No model"));
        return false;
    }
    return write({model}, options, device, fileName, progress, false);
}

bool ObjWriter::exportProject(const QList<domainGeometry3D::Model*>& models,
    const ExportOptions& options, QIODevice& device, const QString& fileName,
    basic::IProgress* progress)
{
    m_result.reset();
    // write() reads models.first(), so an empty list must end here.
    if (models.isEmpty()) {
        m_result = basic::ErrorCode(-2, QStringLiteral("No models"));
        return false;
    }
    return write(models, options, device, fileName, progress, true);
}

basic::ErrorCode ObjWriter::exportToFile(const QList<domainGeometry3D::Model*>& models,
    const ExportOptions& options, const QString& fileName, basic::IProgress* progress)
{
    // The OBJ file and its library take their places together, or neither does.
    std::unique_ptr<basic::SaveJournal> journal;
    // If a journal is active already, none is made here, and commit and rollback of the pair are
    // left to whoever holds that one.
    if (!basic::SaveJournal::active())
        journal
            = std::make_unique<basic::SaveJournal>(basic::SaveJournal::stagingFolderFor(fileName));
    const auto failed = [&](const QString& reason) {
        if (journal)
            journal->rollBack();
        m_result
            = basic::ErrorCode(-1, tr("The file %1 cannot be written: %2").arg(fileName, reason));
        return m_result;
    };
    if (journal && !journal->refusal().isEmpty())
        return failed(journal->refusal());
    basic::WholeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    const bool written = models.size() == 1
        ? exportDocument(models.first(), options, file, fileName, progress)
        : exportProject(models, options, file, fileName, progress);
    // m_result already says why write() stopped (cancelled, failed or nothing to write), so it is
    // returned as it is and not replaced through failed().
    if (!written) {
        file.cancelWriting();
        if (journal)
            journal->rollBack();
        return m_result;
    }
    // The library was finished inside write(), so the OBJ file is the second of the two; the
    // journal is committed only after both.
    if (!file.commitWhole())
        return failed(file.errorString());
    QString reason;
    if (journal && journal->isActive() && !journal->commit(&reason))
        return failed(reason);
    return m_result;
}

bool ObjWriter::write(const QList<domainGeometry3D::Model*>& models, const ExportOptions& options,
    QIODevice& device, const QString& fileName, basic::IProgress* sink, bool project)
{
    setProgress(sink);
    progressValue(0.0);
    TextOut out(device);
    writeHeader(out, project ? "VELMAR OBJ export" : "VELMAR OBJ export;");
    // The bare name without a folder keeps the reference valid when both files are moved together.
    out << "mtllib " << QFileInfo(fileName).completeBaseName() << ".mtl";
    out.endLine();

    QList<model::Element*> objects;
    for (domainGeometry3D::Model* model : models) {
        if (model)
            objects += model->getRepository()->getObjects();
    }
    const int total = objects.size();
    progressMessage(tr("Exporting %1 objects ...").arg(total));

    // The project of the first model stands for the whole list: its reference points shift the
    // vertices of all models and its visibility decides what is hidden. Without it there is
    // neither shift nor hiding.
    auto* geometryProject = models.first()
        ? dynamic_cast<domainGeometry3D::Project*>(models.first()->getProject())
        : nullptr;
    geometry3D::Point shift;
    if (options.applyGlobalCoordinates && geometryProject) {
        const domainGeometry::LocationData& place = geometryProject->getLocationData();
        if (place.globalRefPointSet()) {
            // With a model reference x of 10 and a global one of 500010 the shift is 500000, and a
            // vertex at x = 12 becomes 500012.
            shift = geometry3D::Point(place.globalRefPoint().x - place.modelRefPoint().x,
                place.globalRefPoint().y - place.modelRefPoint().y,
                place.globalRefPoint().z - place.modelRefPoint().z);
        }
    }
    const auto hidden = [&](const model::Element* object) {
        return options.visibleOnly && geometryProject && geometryProject->isVisible(object) == -1;
    };
    const auto materialOf = [&](const domainGeometry3D::GeometricElement* element) {
        return options.currentMaterials ? element->getMaterial() : element->getOriginalMaterial();
    };
    const auto writeVertices = [&](const domainGeometry3D::GeometricElement* element) {
        const int count = element->getVertexCount();
        // The shift is in model axes, so it is added before the axes are reordered.
        for (int v = 0; v < count; ++v) {
            const geometry3D::Point point = datamodelMesh::reorderAxes(
                element->vertexAt(v) + shift, options.axisX, options.axisY, options.axisZ);
            out << "v ";
            out.fixed(point.x, 6);
            out << ' ';
            out.fixed(point.y, 6);
            out << ' ';
            out.fixed(point.z, 6);
            out.endLine();
        }
    };

    // The list keeps the order of first use, which becomes the order of the library; the set only
    // answers quickly whether a material is in it.
    QList<const domainGeometry3D::Material*> used;
    QSet<const domainGeometry3D::Material*> usedSet;
    const auto useMaterial = [&](const domainGeometry3D::Material* material) {
        // An object without any material is written with the reader's default.
        out << "usemtl "
            << (material ? material->getID() : QStringLiteral("obj-default-mat-faces"));
        out.endLine();
        // The default name of an object without material gets no entry in the library.
        if (material && !usedSet.contains(material)) {
            usedSet.insert(material);
            used.append(material);
        }
    };

    // Vertices and normals written by earlier objects. After a surface with 8 vertices and 12
    // triangles, the next surface's vertex 0 is number 9 and its first normal number 13, as OBJ
    // counts from 1.
    qint64 vertexOffset = 0;
    qint64 normalOffset = 0;
    for (int i = 0; i < total; ++i) {
        // Tested at object 0 too, so a cancel before the start is seen. With 100 objects the last
        // test is at 75; a later cancel no longer stops the export.
        if (i % 25 == 0) {
            if (progressCanceled()) {
                // Blocks already flushed stay in the device; exportToFile() discards them with
                // cancelWriting().
                m_result = basic::ErrorCode(0, QStringLiteral("Aborted"));
                popProgress();
                return false;
            }
            progressStatus(tr("Writing object (%1/%2) ...").arg(i).arg(total));
            progressValue(double(i) / total);
        }
        const model::Element* object = objects.at(i);
        if (const auto* surface = dynamic_cast<const domainGeometry3D::Surface*>(object)) {
            // Skipping before anything is written leaves the offsets right for the next object.
            if (hidden(object))
                continue;
            out << "o " << surface->getID();
            out.endLine();
            writeVertices(surface);
            useMaterial(materialOf(surface));
            // The faces below refer to normals by triangle number, so this must give one normal
            // per triangle, in the order of getTriangles().
            for (const geometry3D::Normal& normal : surface->triangleNormals()) {
                out << "vn ";
                out.fixed(normal.x, 6);
                out << ' ';
                out.fixed(normal.y, 6);
                out << ' ';
                out.fixed(normal.z, 6);
                out.endLine();
            }
            const QVector<domainGeometry3D::Surface::Triangle>& triangles = surface->getTriangles();
            for (int t = 0; t < triangles.size(); ++t) {
                const qint64 normal = normalOffset + t + 1;
                out << 'f';
                for (int corner = 0; corner < 3; ++corner) {
                    out << ' ';
                    out.integer(vertexOffset + triangles.at(t).corner(corner) + 1);
                    out << "//";
                    out.integer(normal);
                }
                out.endLine();
            }
            // Advanced only after the faces, which still need the offset from before this object.
            vertexOffset += surface->getVertexCount();
            normalOffset += triangles.size();
        } else if (const auto* lines = dynamic_cast<const domainGeometry3D::ObjectLines*>(object)) {
            if (!options.exportLines || hidden(object))
                continue;
            out << "o " << lines->getID();
            out.endLine();
            writeVertices(lines);
            useMaterial(materialOf(lines));
            for (const domainGeometry3D::ObjectLines::Line line : lines->getLines()) {
                out << "l ";
                out.integer(vertexOffset + line.first + 1);
                out << ' ';
                out.integer(vertexOffset + line.second + 1);
                out.endLine();
            }
            // Line objects write no normals, so normalOffset stays.
            vertexOffset += lines->getVertexCount();
        }
        // Ends the loop early after a failed write; the flush below then answers false and the
        // error is reported there.
        if (!out.ok())
            break;
    }
    if (!out.flush()) {
        m_result = basic::ErrorCode(
            -1, tr("The file %1 cannot be written: %2").arg(fileName, device.errorString()));
        popProgress();
        return false;
    }
    progressMessage(tr("Objects written."));
    progressValue(1.0);

    const QString mtl = libraryPath(fileName);
    // Comes after the loop because only then is the list of used materials complete.
    if (!writeMaterialLibrary(mtl, used)) {
        m_result = basic::ErrorCode(-1, tr("The material library %1 cannot be written.").arg(mtl));
        popProgress();
        return false;
    }
    progressMessage(tr("Export to OBJ finished."));
    popProgress();
    m_result = basic::ErrorCode(1, QString());
    return true;
}

bool ObjWriter::writeMaterialLibrary(
    const QString& path, const QList<const domainGeometry3D::Material*>& materials)
{
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // With no materials the file still gets its header, so the "mtllib" line has a file to point
    // to.
    TextOut out(file);
    writeHeader(out, "VELMAR OBJ export, MTL");
    progressMessage(tr("Writing %1 materials to library file ...").arg(materials.size()));
    progressValue(0.0);
    for (int k = 0; k < materials.size(); ++k) {
        progressValue(double(k) / materials.size());
        const domainGeometry3D::Material* material = materials.at(k);
        out << "newmtl " << material->getID();
        out.endLine();
        out << "Ns 0";
        out.endLine();
        writeColour(out, "Ka", material->getAmbient());
        writeColour(out, "Kd", material->getDiffuse());
        writeColour(out, "Ks", material->getSpecular());
        // "Tr" is the transparency, "d" the opacity, as the programs that write MTL mean them.
        out << "Tr ";
        out.fixed(double(material->getTransparency()), 2);
        out.endLine();
        out << "d ";
        // A transparency of 0.25 gives "Tr 0.25" and "d 0.75".
        out.fixed(1.0 - double(material->getTransparency()), 2);
        out.endLine();
        out << "illum 2 ";
        out.endLine();
    }
    progressMessage(tr("Materials written."));
    progressValue(1.0);
    // The last block must reach the file before commitWhole(); if it cannot, the library is
    // dropped and write() reports the failure.
    if (!out.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commitWhole();
}

} // namespace datamodelOBJ
