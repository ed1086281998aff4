/*
 * Stores receiver and function pairs in one vector per event and calls them when a derived scene
 * fires that event. Box listeners share the entry type with the plain ones but fill its other
 * function pointer, so the list number decides which pointer may be called. Registering and firing
 * both check that number, which keeps a null pointer from being called. A separate function hashes
 * group names into tags.
 */
#include "scenegraphinterface.h"

#include <algorithm>

namespace xqtgl {

ISceneGraph::ISceneGraph() = default;

ISceneGraph::~ISceneGraph() = default;

bool ISceneGraph::holdsSelectedComposite(const quint32*, quint32) const
{
    return false;
}

void ISceneGraph::addCallback(CallbackList list, void* receiver, Callback function)
{
    // The box list is refused here because its entries are called through boxFunction, which this
    // form leaves null.
    if (list <= BoundingBoxChanged || list >= CallbackListCount || !function)
        return;
    std::vector<Entry>& entries = m_callbacks[list];
    const bool listed = std::any_of(entries.cbegin(), entries.cend(), [&](const Entry& entry) {
        return entry.receiver == receiver && entry.function == function;
    });
    if (!listed)
        entries.push_back({receiver, function, nullptr});
}

void ISceneGraph::addCallback(void* receiver, BoundingBoxCallback function)
{
    if (!function)
        return;
    std::vector<Entry>& entries = m_callbacks[BoundingBoxChanged];
    const bool listed = std::any_of(entries.cbegin(), entries.cend(), [&](const Entry& entry) {
        return entry.receiver == receiver && entry.boxFunction == function;
    });
    if (!listed)
        entries.push_back({receiver, nullptr, function});
}

void ISceneGraph::removeCallbacks(void* receiver)
{
    for (std::vector<Entry>& entries : m_callbacks) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                          [receiver](const Entry& entry) { return entry.receiver == receiver; }),
            entries.end());
    }
}

void ISceneGraph::fireCallbacks(CallbackList list) const
{
    if (list <= BoundingBoxChanged || list >= CallbackListCount)
        return;
    // A callback may register another one; the copy keeps the walk valid.
    const std::vector<Entry> entries = m_callbacks[list];
    for (const Entry& entry : entries)
        entry.function(entry.receiver);
}

void ISceneGraph::fireBoundingBoxCallbacks(const float* centre, const float* halfExtents) const
{
    const std::vector<Entry> entries = m_callbacks[BoundingBoxChanged];
    for (const Entry& entry : entries)
        entry.boxFunction(entry.receiver, centre, halfExtents);
}

void ISceneGraph::clearCallbacks()
{
    for (std::vector<Entry>& entries : m_callbacks)
        entries.clear();
}

qint32 groupTag(const QString& text)
{
    quint32 hash = 0;
    const QByteArray bytes = text.toLatin1();
    for (const char c : bytes) {
        if (c == 0)
            break;
        // The signed step makes a byte above 127 count as negative, so 0xE4 adds -28 modulo 2^32;
        // unsigned arithmetic keeps the wrap well defined. For "ab" the result is 97 * 101 + 98 =
        // 9895.
        hash = hash * 101u + quint32(qint32(static_cast<signed char>(c)));
    }
    return qint32(hash);
}

} // namespace xqtgl
