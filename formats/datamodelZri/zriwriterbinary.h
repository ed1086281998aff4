#pragma once

#include <datamodelZri/zriwriterbase.h>

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

class QDataStream;

namespace basic {
class IProgress;
} // namespace basic

namespace model {
class IContainer;
class IContainerObject;
} // namespace model

namespace domainGeometry3D {
class GeometricContainer;
class GeometricElement;
class Model;
class ObjectLines;
class ObjectText;
class Project;
class Surface;
} // namespace domainGeometry3D

namespace datamodelZri {

struct ZrbDataRecord;

// Writes one geometry model as a zrb stream: header, identifier mapping, materials, object
// hierarchy, the data of surfaces, lines and texts, the property values and the sets tag. The
// stream holds the whole model: the visibility and first-root options play no part, and what
// the format cannot carry (losesData) is left out. Identifiers are numbered by the writer base,
// materials first. A writer serves one write call at a time.
class ZriWriterBinary : public ZriWriterBase
{
    Q_DECLARE_TR_FUNCTIONS(ZriWriterBinary)

public:
    // The geometry project supplies the project translation that losesData looks at; may be
    // null.
    explicit ZriWriterBinary(domainGeometry3D::Project* geometryProject = nullptr);
    ~ZriWriterBinary() override;

    // The time written as the export's creation; the current time when it is not valid.
    void setExportTime(const QDateTime& time) { m_exportTime = time; }

    // Writes the model into the stream, whose settings it sets to those of the format. True
    // when everything was written; false when cancelled (result 0 "Aborted"; the stream then
    // ends early), without a model, or when the stream did not take every byte (result -1).
    bool writeModel(
        domainGeometry3D::Model* model, QDataStream& stream, basic::IProgress* progress);
    // Writes the model file whole or not at all: the stream, compressed when the level is not
    // 0 (the level goes to the compression unchanged), replaces the file only when everything
    // was written, so a cancelled or failed write leaves the old file in place. Code 1 on
    // success, 0 "Aborted" when cancelled, -1 when there is no model, when it holds elements
    // the format has no record for (points, alignments, proxies, point clouds; the file is then
    // not touched) or when the file cannot be written.
    basic::ErrorCode writeModelFile(domainGeometry3D::Model* model, const QString& fileName,
        basic::IProgress* progress, int compressionLevel = 0);

    // What of the model the format cannot hold, one text per kind in a fixed order (points,
    // alignments, proxies, point clouds, reference elements, the root translation, topology,
    // container boxes, text rotations about x and y, polygon outlines); empty when nothing is
    // lost. The root translation counts when the options write the project translation and the
    // geometry project has a global reference point; topology when the options name a
    // building-structure model.
    QStringList losesData(domainGeometry3D::Model* model) const;

    // The sections, each with its tag.
    void writeHeader(domainGeometry3D::Model* model, QDataStream& stream) const;
    void writeIdMapping(QDataStream& stream) const;
    void writeMaterialSection(QDataStream& stream);
    void writeObjectHierarchy(domainGeometry3D::Model* model, QDataStream& stream);
    // False when cancelled.
    bool writeObjectData(domainGeometry3D::Model* model, QDataStream& stream);
    // False when cancelled.
    bool writePropertySection(domainGeometry3D::Model* model, QDataStream& stream);

private:
    // The texts of losesData, or of the element kinds alone.
    QStringList lossTexts(domainGeometry3D::Model* model, bool elementsOnly) const;
    // The kinds of elements of the model that the file has no record for (points, alignments,
    // proxies, point clouds), in the order of losesData; empty when every element is written.
    QStringList leftOutElements(domainGeometry3D::Model* model) const;

    // The records of the children of a container, and their number.
    void writeChildren(const model::IContainer* container, QDataStream& stream);
    int countChildRecords(const model::IContainer* container) const;
    // The record of the surface, then those of all surfaces below it.
    void writeSurfaceRecords(
        const domainGeometry3D::Surface* surface, qint32 hostIndex, QDataStream& stream) const;
    qint32 materialIndex(const domainGeometry3D::GeometricElement& element) const;
    qint32 objectIndex(const QString& id) const;

    // Called on the threads that format the data records.
    void writeDataRecord(const ZrbDataRecord& record, QDataStream& stream) const;
    void writeDataLines(const domainGeometry3D::ObjectLines* lines, QDataStream& stream) const;
    void writeDataText(const domainGeometry3D::ObjectText* text, QDataStream& stream) const;
    // Counts a data record written.
    void countRecord();
    // Shows the count of data records written at every 50th; false when cancelled.
    bool reportDataProgress();

    // Property-type key text to its position in the written type list.
    QMap<QString, int> m_typePositions;
    // The number of object data records of the model being written.
    int m_dataRecordTotal = 0;
    QDateTime m_exportTime;
};

} // namespace datamodelZri
