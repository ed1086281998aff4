#pragma once

#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>

#include <basic/parallel.h>

#include <xqtglData/renderobjects.h>

#include <QSet>

#include <thread>
#include <vector>

namespace datamodelZri {

// The line sets and texts of a read whose render data wait in batches: the meshes of a batch
// are made on all cores, in the render registry at mesh ids taken for the batch in the order
// the elements were read, then every element of the batch lets go of its render data in that
// order, as one thread would have made them. A batch that is full is made while the next is
// read, and handed over when that one is full too or on release.
class HeldLinesAndTexts
{
public:
    // threads: how many at once; 0 for one per core. batchWeight: the points and characters
    // of a batch.
    explicit HeldLinesAndTexts(int threads, qint64 batchWeight = 1 << 18)
        : m_threads(threads)
        , m_batchWeight(batchWeight)
    {
    }
    ~HeldLinesAndTexts() { release(); }
    HeldLinesAndTexts(const HeldLinesAndTexts&) = delete;
    HeldLinesAndTexts& operator=(const HeldLinesAndTexts&) = delete;

    // Holds the element's render data before its record is read. An element that waits
    // already gets its meshes first, with its batch: what it became then counts.
    void hold(domainGeometry3D::ObjectLines* lines)
    {
        if (m_elements.contains(lines))
            release();
        lines->holdRenderData();
        m_order.push_back({lines, nullptr});
        m_elements.insert(lines);
    }
    void hold(domainGeometry3D::ObjectText* text)
    {
        if (m_elements.contains(text))
            release();
        text->holdRenderData();
        m_order.push_back({nullptr, text});
        m_texts.push_back(text);
        m_elements.insert(text);
    }
    // After the record of the element held last was read: the batch is finished once it is
    // large enough.
    void read(const domainGeometry3D::ObjectLines& lines)
    {
        added(qint64(lines.getVertexCount()) + lines.getLineCount() + 1);
    }
    void read(const domainGeometry3D::ObjectText& text)
    {
        qint64 characters = 1;
        for (const domainGeometry3D::TextItem& item : text.getItems())
            characters += item.text.size();
        // A character's mesh takes some twenty times the work of a line's point.
        added(characters * 2);
    }

    // Makes the meshes of the elements held and hands them to the registry; every element
    // held must still exist.
    void release()
    {
        finishPreparing();
        reserve(m_texts);
        std::vector<size_t> firstSlots;
        xqtgl::MeshReservation meshIds = reserveMeshIds(m_order, firstSlots);
        prepare(m_order, firstSlots, meshIds, m_threads);
        xqtgl::RenderObjects::instance().endReservation(meshIds);
        handOver(m_order);
        m_order.clear();
        m_texts.clear();
        m_elements.clear();
        m_weight = 0;
    }

private:
    struct Held
    {
        domainGeometry3D::ObjectLines* lines;
        domainGeometry3D::ObjectText* text;
    };

    void added(qint64 weight)
    {
        m_weight += weight;
        if (m_weight >= m_batchWeight)
            startPreparing();
    }

    // The arrays' memory is taken on the reading thread, so that it does not stay with the
    // threads that fill it.
    static void reserve(const std::vector<domainGeometry3D::ObjectText*>& texts)
    {
        for (domainGeometry3D::ObjectText* text : texts)
            text->reserveHeldRenderData();
    }
    // The first slot of each element's meshes: one for a line set, one for each noted text.
    static xqtgl::MeshReservation reserveMeshIds(
        const std::vector<Held>& order, std::vector<size_t>& firstSlots)
    {
        firstSlots.clear();
        firstSlots.reserve(order.size());
        size_t count = 0;
        for (const Held& held : order) {
            firstSlots.push_back(count);
            count += held.lines ? 1 : held.text->heldMeshCount();
        }
        return xqtgl::RenderObjects::instance().reserveMeshes(count, true);
    }
    static void prepare(const std::vector<Held>& order, const std::vector<size_t>& firstSlots,
        xqtgl::MeshReservation& meshIds, int threads)
    {
        basic::forEachOnThreads(order.size(), 16, threads, [&](size_t i) {
            if (order[i].lines)
                order[i].lines->prepareHeldRenderData(meshIds, firstSlots[i]);
            else
                order[i].text->prepareHeldRenderData(meshIds, firstSlots[i]);
        });
    }
    static void handOver(const std::vector<Held>& order)
    {
        for (const Held& held : order) {
            if (held.lines)
                held.lines->releaseRenderData();
            else
                held.text->releaseRenderData();
        }
    }

    // The batch read so far is made on other threads while the reading goes on.
    void startPreparing()
    {
        finishPreparing();
        reserve(m_texts);
        m_preparing.swap(m_order);
        m_order.clear();
        m_texts.clear();
        m_weight = 0;
        m_preparingIds = reserveMeshIds(m_preparing, m_preparingSlots);
        m_worker = std::thread(
            [this] { prepare(m_preparing, m_preparingSlots, m_preparingIds, m_threads); });
    }
    // Waits for the batch being made and hands it over.
    void finishPreparing()
    {
        if (!m_worker.joinable())
            return;
        m_worker.join();
        xqtgl::RenderObjects::instance().endReservation(m_preparingIds);
        handOver(m_preparing);
        for (const Held& held : m_preparing) {
            m_elements.remove(held.lines ? static_cast<const domainGeometry3D::GeometricElement*>(
                                               held.lines)
                                         : held.text);
        }
        m_preparing.clear();
    }

    int m_threads;
    qint64 m_batchWeight;
    std::vector<Held> m_order;
    std::vector<domainGeometry3D::ObjectText*> m_texts;
    QSet<const domainGeometry3D::GeometricElement*> m_elements;
    qint64 m_weight = 0;
    // The batch being made on other threads, with its elements' first slots in its mesh ids,
    // and the thread that makes it.
    std::vector<Held> m_preparing;
    std::vector<size_t> m_preparingSlots;
    xqtgl::MeshReservation m_preparingIds;
    std::thread m_worker;
};

} // namespace datamodelZri
