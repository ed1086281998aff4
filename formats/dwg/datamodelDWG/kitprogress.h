#pragma once

#include <drawing/drawingdatabase.h>

namespace datamodelDWG {

class DataDWG;

// The meter of the drawing layer turned into the status line and progress fraction of the
// reader whose import runs (its target): a report when the count has moved on by more than
// 0.7 percentage points since the last one and stands at a multiple of 5, the status then
// "current / limit". Without a target, when disabled or for a limit of 0 nothing is
// reported. One meter for drawings and one for the DGN conversion, each with its target; the
// reader sets both for the time of its import and gives them back to the enclosing reader
// (none at the outermost) when it ends, so that a meter never reports to a reader that is gone.
class KitProgressMeter : public drawing::ProgressMeter
{
public:
    void advance() override;

    DataDWG* target = nullptr;
};

// The meter of drawings.
class MyServices : public KitProgressMeter
{
public:
    static MyServices& instance();
};

// The meter of the DGN conversion.
class MyDgnHostAppServices : public KitProgressMeter
{
public:
    static MyDgnHostAppServices& instance();
};

// Makes the reader the target of both meters and the drawing meter the layer's meter for its
// lifetime, then restores what was there before.
class KitProgressScope
{
public:
    explicit KitProgressScope(DataDWG* reader);
    ~KitProgressScope();
    KitProgressScope(const KitProgressScope&) = delete;
    KitProgressScope& operator=(const KitProgressScope&) = delete;

private:
    DataDWG* m_drawingTarget;
    DataDWG* m_dgnTarget;
    drawing::ProgressMeter* m_meter;
};

} // namespace datamodelDWG
