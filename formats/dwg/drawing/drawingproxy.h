#pragma once

#include "drawingdatabase.h"

#include <memory>
#include <vector>

namespace drawing {

// The pieces that a proxy entity's graphics draw (see Entity::explode), their layers found
// by their index in the database's layer table when one is given.
int explodeProxy(
    const Entity& proxy, const Database* database, std::vector<std::unique_ptr<Entity>>& parts);

} // namespace drawing
