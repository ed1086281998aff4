#pragma once

#include <model/containermodel.h>

namespace model {

class IContainerObject;

// The base of every domain's tree model. Changes of the tree are bracketed with nested resets:
// only the outermost startReset() begins a model reset and only the matching finishReset()
// ends it, after letting the project drop its formula caches.
class IObjectHierarchy : public ContainerModel
{
    Q_OBJECT

public:
    // Repaints on every visibility and selection change of the project.
    IObjectHierarchy(IContainer* root, const QString& name, IProject* project, QObject* parent);
    ~IObjectHierarchy() override;

    // Inside one reset: the column table emptied and formula evaluation off.
    void clear() override;
    // Nothing when unchanged; otherwise every cell may have changed, and with `announce`
    // evaluateFormulasChanged(on) is emitted.
    void setEvaluateFormulas(bool on, bool announce);
    bool isEvaluateFormulas() const { return m_evaluateFormulas; }
    int resetDepth() const { return m_resetDepth; }
    // Counts a change in the metadata of the model that holds the item's element.
    virtual void setObjectModified(IContainerObject* item);

signals:
    void modelResetFinished();
    void evaluateFormulasChanged(bool on);

public slots:
    void startReset();
    // Surplus calls are ignored.
    void finishReset();

private:
    bool m_evaluateFormulas = false;
    int m_resetDepth = 0;
};

} // namespace model
