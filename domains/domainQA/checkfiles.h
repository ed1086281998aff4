#pragma once

#include <model/idmapping.h>

#include <QSet>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {
class IContainer;
class IObject;
} // namespace model

namespace domainQA {

class Container;
class ObjectCheckModel;
class ObjectCheckProject;

// The check sections of a check model file: "elementSection" with the tree of folders, check
// runs and results, and "dataSection" with the check items of each run. Identifiers are written
// as the numbers of the file's mapper and read back through the file's mapping; a text the
// mapping does not know is taken as it is.

// Numbers the identifiers below the container, each object before its children in child order,
// and each result's checked element right after the result.
void collectCheckElementIds(const model::IContainer* container, model::IdIndexMapper& mapper);
// Numbers the identifier and the referenced identifier of every check item of the runs below
// the container, run by run in tree order. Writers call it after collectCheckElementIds, so that
// no identifier of "dataSection" is written as plain text that a number of the table could
// shadow.
void collectCheckItemIds(model::IContainer* container, model::IdIndexMapper& mapper);

// Writes the "container" of the folder with everything below it; results only with
// `withResults`. Every written element joins `written`.
void writeCheckElements(QXmlStreamWriter& writer, Container* container,
    const model::IdIndexMapper& mapper, QSet<model::IObject*>& written, bool withResults);
// One "checkRunData" per check run at or below the element, in pre-order.
void writeCheckRunData(
    QXmlStreamWriter& writer, model::IObject* element, const model::IdIndexMapper& mapper);

// The check state of the element the reader stands on: "state" when it is 1 to 4, else 0.
int readCheckState(const QXmlStreamReader& reader);
// Reads the children of the root container into the model's root, the reader standing on the
// root's "container" start tag, up to the end of "elementSection".
void readElementSection(QXmlStreamReader& reader, ObjectCheckProject* project,
    ObjectCheckModel* model, const model::IdMapping& mapping);
// Reads every "checkRunData" up to the end of "dataSection"; one whose run the model does not
// hold is passed over.
void readDataSection(
    QXmlStreamReader& reader, ObjectCheckModel* model, const model::IdMapping& mapping);

} // namespace domainQA
