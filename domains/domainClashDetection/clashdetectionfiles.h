#pragma once

#include <model/idmapping.h>

#include <QSet>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

#include <basic/errorcode.h>

namespace model {
class IContainer;
class IObject;
} // namespace model

namespace domainClashDetection {

class ClashDetectionModel;
class ClashDetectionProject;
class Container;

// The element forms of the clash files and the clash model file ("cditems": "IDMapping",
// "elementSection", "dataSection", "repository"). Identifiers are written as the numbers of the
// file's mapper, and read back through the file's mapping. A model file names each run's own
// result file ("fn") instead of holding its results; the exchange file and the result file
// carry results inline below "cdRun". Model files of older versions with inline results are
// still read.

// How the runs of a model file keep their results: in their own result files, rewritten only
// when `rewrite` is set (the model changed). The first failure to write one is kept.
struct RunResultFiles
{
    bool rewrite = false;
    basic::ErrorCode failure;
};

// Numbers the identifiers below the container for a model file: each child's identifier, then
// what lies below it (a result item's left and right identifiers, a run's children and then the
// reference identifiers of its left and right set), depth first in child order.
void collectElementIds(const model::IContainer* container, model::IdIndexMapper& mapper);

// Writes the element form of a container, run or result item with everything below it; other
// elements are skipped. Every written element joins `written`. With `resultFiles`, a run's
// results go to its own result file instead (see RunResultFiles).
void writeElementXml(QXmlStreamWriter& writer, model::IObject* element,
    const model::IdIndexMapper& mapper, QSet<model::IObject*>& written,
    RunResultFiles* resultFiles = nullptr);
// One "cdRunData" for each run at or below the element, depth first.
void writeRunDataXml(
    QXmlStreamWriter& writer, model::IObject* element, const model::IdIndexMapper& mapper);

// The readers stand on the element's start tag and return on its end tag; each creates its
// element under the parent, registers it in the model's repository and reads what lies below.
void readContainerXml(QXmlStreamReader& reader, ClashDetectionModel* model,
    model::IContainer* parent, const model::IdMapping& mapping);
void readRunXml(QXmlStreamReader& reader, ClashDetectionModel* model, model::IContainer* parent,
    const model::IdMapping& mapping);
void readResultItemXml(QXmlStreamReader& reader, ClashDetectionModel* model,
    model::IContainer* parent, const model::IdMapping& mapping);
// One "cdRunData": the sets of the run it names (check items appended, the keep-composites
// flag only where the attribute stands, the filters); an entry whose run the model does not
// hold is passed over.
void readRunDataXml(
    QXmlStreamReader& reader, ClashDetectionModel* model, const model::IdMapping& mapping);
// Reads the "cdRunData" entries up to the end of "dataSection".
void readDataSectionXml(
    QXmlStreamReader& reader, ClashDetectionModel* model, const model::IdMapping& mapping);
// Reads the containers, runs and result items up to the end of "elementSection" into the
// model's root container.
void readElementSectionXml(
    QXmlStreamReader& reader, ClashDetectionModel* model, const model::IdMapping& mapping);

// Writes the model file to the folder under the model's ProjectFileName, whole, and, when the
// model changed, the result file of each of its runs. Code 1, or -1 with "Could not open file
// [%1]" when the model file cannot be written (the old file stays) or with the message of the
// first result file that could not be written.
basic::ErrorCode writeModelFile(
    const QString& folder, ClashDetectionModel* model, QSet<model::IObject*>& written);

// Reads a model file from the reader, which stands before its first token, into a new model of
// the project; null when the file holds no root element in "elementSection". After an XML error
// the model read so far comes back; the caller asks the reader for the error.
ClashDetectionModel* readModelFile(QXmlStreamReader& reader, ClashDetectionProject* project);

} // namespace domainClashDetection
