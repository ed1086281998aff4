#pragma once

#include <basic/errorcode.h>

#include <QList>
#include <QString>

namespace basic {
class IProgress;
} // namespace basic

namespace model {
class IContainer;
} // namespace model

namespace domainGeometry3D {

class ObjectAlignment;

// Appends the alignments below the container, depth first: a child that is an alignment is
// taken, and a child that is a container (an alignment too) is searched right after it.
void collectAlignments(model::IContainer* container, QList<ObjectAlignment*>& alignments);

// The project's alignment-regions file: root "AlignmentRegions" with one "alignment" element,
// holding its "regionList", per alignment. Written whole: a failed write keeps the former
// file and answers code -1 with "Could not write to file '%1'."; success is code 1.
basic::ErrorCode writeAlignmentRegionsFile(
    const QString& path, const QList<ObjectAlignment*>& alignments);
// Appends the regions of every "alignment" element to the alignment with its ID (of two
// alignments with one ID, the later in the list). An element whose ID names none of them is
// reported to the progress (may be null) and skipped. A file that cannot be opened answers
// -1 and changes nothing; a file that is not well-formed XML answers -2 with the reader's error,
// and the regions read whole before the damage stay with their alignments.
// Regions and ranges with a number beyond any real site are left out (see readRegionsXml):
// then the code is 2 with a remark that counts them.
basic::ErrorCode readAlignmentRegionsFile(const QString& path,
    const QList<ObjectAlignment*>& alignments, basic::IProgress* progress);

} // namespace domainGeometry3D
