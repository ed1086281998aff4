#pragma once

#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>

#include <basic/parallel.h>

#include <QSet>

#include <vector>

namespace datamodelZri {

// The line sets and texts of a read whose render data wait in batches: the meshes of a batch's
// texts are made on all cores, then every element of the batch hands its meshes to the render
// registry, in the order the elements were read, as one thread would have made them.
class HeldLinesAndTexts
{
public:
    // threads: how many at once; 0 for one per core.
    explicit HeldLinesAndTexts(int threads)
        : m_threads(threads)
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
        // The arrays' memory is taken here, so that it does not stay with the threads that
        // fill it.
        for (domainGeometry3D::ObjectText* text : m_texts)
            text->reserveHeldRenderData();
        basic::forEachOnThreads(m_texts.size(), 16, m_threads,
            [this](size_t i) { m_texts[i]->prepareHeldRenderData(); });
        for (const Held& held : m_order) {
            if (held.lines)
                held.lines->releaseRenderData();
            else
                held.text->releaseRenderData();
        }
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
        if (m_weight >= batchWeight)
            release();
    }

    // The points and characters of a batch.
    static constexpr qint64 batchWeight = 1 << 18;

    int m_threads;
    std::vector<Held> m_order;
    std::vector<domainGeometry3D::ObjectText*> m_texts;
    QSet<const domainGeometry3D::GeometricElement*> m_elements;
    qint64 m_weight = 0;
};

} // namespace datamodelZri
