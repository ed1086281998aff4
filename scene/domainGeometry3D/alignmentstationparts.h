#pragma once

namespace domainGeometry3D {

class Model;
class ObjectAlignment;

// Gives an alignment that is not of version 1 its station parts, as children registered in the
// model's repository: a station point (ID + ":P" + i) at the start of every segment i and one at
// the end of the alignment, and a single-segment alignment (ID + ":L" + i) per segment, each with
// its "Alignment:" properties. A segment without a start or an end vertex gets no parts but
// still advances the station. The point objects directly below the alignment's container are
// removed from the model and deleted afterwards. Nothing for no alignment or one of version 1;
// a second call adds a second set.
void createStationParts(ObjectAlignment* alignment, Model& model);

} // namespace domainGeometry3D
