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

// What a transformation made of the moves before it, on each thread: the elements of a model
// are moved one after another by the same transformation and share what it made of their
// common moves. It holds no moves alive; another transformation starts it again.
struct MovesMade
{
    geometry3D::STR by;
    std::unordered_map<const std::vector<geometry3D::STR>*,
        std::pair<std::weak_ptr<const std::vector<geometry3D::STR>>,
            std::weak_ptr<const std::vector<geometry3D::STR>>>>
        made;
};

thread_local MovesMade movesMade;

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
    if (m_moves) {
        for (const geometry3D::STR& move : *m_moves)
            move.transform(point);
    }
    return point;
}

PlacedVertices::~PlacedVertices()
{
    delete[] m_placed.load();
}

void PlacedVertices::moveBy(const geometry3D::STR& str)
{
    if (!sameTransformation(movesMade.by, str)) {
        movesMade.made.clear();
        movesMade.by = str;
    }
    auto& made = movesMade.made[m_moves.get()];
    Steps longer = made.first.lock() == m_moves ? made.second.lock() : nullptr;
    if (!longer) {
        auto more = m_moves ? std::make_shared<std::vector<geometry3D::STR>>(*m_moves)
                            : std::make_shared<std::vector<geometry3D::STR>>();
        more->push_back(str);
        longer = std::move(more);
        made = {m_moves, longer};
    }
    m_moves = std::move(longer);
    delete[] m_placed.exchange(nullptr);
}

const geometry3D::Point* PlacedVertices::placedArray() const
{
    if (geometry3D::Point* placed = m_placed.load())
        return placed;
    // Made on every thread that finds none; the first one kept.
    std::unique_ptr<geometry3D::Point[]> made(new geometry3D::Point[size_t(count())]);
    for (int i = 0; i < count(); ++i)
        made[size_t(i)] = at(i);
    geometry3D::Point* none = nullptr;
    if (m_placed.compare_exchange_strong(none, made.get()))
        return made.release();
    return none;
}

} // namespace domainGeometry3D
