#include "placedvertices.h"

#include <unordered_map>
#include <utility>

namespace domainGeometry3D {

namespace {

bool sameTransformation(const geometry3D::STR& a, const geometry3D::STR& b)
{
    return a.scale == b.scale && a.translation == b.translation && a.center == b.center
        && a.rotation == b.rotation && a.reversedOrder == b.reversedOrder;
}

// What a transformation made of the steps it moved, on each thread: the elements of one
// placement are moved by the same transformation, in any order, and share what it made of
// their common steps. It holds no steps alive; another transformation starts it again.
struct Moves
{
    geometry3D::STR by;
    std::unordered_map<const std::vector<geometry3D::STR>*,
        std::pair<std::weak_ptr<const std::vector<geometry3D::STR>>,
            std::weak_ptr<const std::vector<geometry3D::STR>>>>
        made;
};

thread_local Moves moves;

} // namespace

PlacedVertices::PlacedVertices(Definition definition, Steps steps)
    : m_definition(std::move(definition))
    , m_steps(std::move(steps))
{
}

geometry3D::Point PlacedVertices::at(int i) const
{
    geometry3D::Point point = m_definition->at(i);
    for (const geometry3D::STR& step : *m_steps)
        step.transform(point);
    return point;
}

std::unique_ptr<PlacedVertices> PlacedVertices::movedBy(const geometry3D::STR& str) const
{
    if (!sameTransformation(moves.by, str)) {
        moves.made.clear();
        moves.by = str;
    }
    auto& made = moves.made[m_steps.get()];
    Steps steps = made.first.lock() == m_steps ? made.second.lock() : nullptr;
    if (!steps) {
        auto longer = std::make_shared<std::vector<geometry3D::STR>>(*m_steps);
        longer->push_back(str);
        steps = std::move(longer);
        made = {m_steps, steps};
    }
    return std::make_unique<PlacedVertices>(m_definition, steps);
}

const geometry3D::Point* PlacedVertices::placedArray() const
{
    std::call_once(m_placedOnce, [this] {
        m_placed.reset(new geometry3D::Point[size_t(count())]);
        for (int i = 0; i < count(); ++i)
            m_placed[size_t(i)] = at(i);
    });
    return m_placed.get();
}

} // namespace domainGeometry3D
