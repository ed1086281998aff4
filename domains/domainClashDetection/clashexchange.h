#pragma once

#include <model/idmapping.h>

#include <QList>
#include <QString>

namespace basic {
class ErrorCode;
}

namespace model {
class IObject;
}

namespace domainClashDetection {

class ClashDetectionProject;

// The exchange file of clash runs (".cd.xml", root "cdExport"): the elements (runs and
// containers, with or without their results), their run data and the values of the written
// elements. Code 1, or -1 with "Could not open file [%1]", or, with results, -1 with "The
// results of run [%1] could not be read" when a run's result file cannot be read (nothing is
// written then).
basic::ErrorCode exportClashRuns(const QString& fileName, const QList<model::IObject*>& elements,
    ClashDetectionProject* project, bool withResults);
// Reads an exchange file, or a clash model file, as a new clash model of the project per
// "elementSection", named after the file (a model file: after its "name"). Identifiers that
// already name an object of the project are given new ones, and every reference in the file
// follows them. A sole container becomes the model's root; the runs count as changed, and
// resolved results are linked to their objects. Status 1; -1 the file cannot be read or its
// identifier mapping or repository is cut short; -2 the XML is not well formed (what was read
// stays).
int importClashRuns(const QString& fileName, ClashDetectionProject* project);

} // namespace domainClashDetection
