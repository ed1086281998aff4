/*
 * Keeps a bill's item tree and its repository in step: whichever item is the root is registered
 * there, and is taken out again before it is deleted. The constructor, clear and setRootContainer
 * each leave a registered root behind, so the other methods use m_root without a null check.
 * Ordinal numbers are not stored here but worked out from the tree and the bill's levels on
 * request.
 */
#include "workscopemodel.h"

#include "projecttree.h"
#include "workscopeitem.h"

#include <basic/identifiers.h>
#include <model/element.h>
#include <model/fileobjectids.h>

#include <QStringList>

namespace domainWorkScope {

WorkScopeModel::WorkScopeModel(QObject* parent)
    : WorkScopeModel(basic::createGuid(), tr("newBoQModel"), basic::createGuid(), parent)
{
}

WorkScopeModel::WorkScopeModel(
    const QString& modelId, const QString& rootName, const QString& rootId, QObject* parent)
    : QObject(parent)
    , model::IModel(modelId)
    , m_root(new WorkScopeItem(nullptr, rootId, rootName, WorkScopeItem::BoQ))
{
    model::addOwnObject(*getRepository(), m_root);
}

WorkScopeModel::~WorkScopeModel()
{
    getRepository()->removeObject(m_root);
    m_root->deleteChildren();
    model::detachAndDelete(m_root);
}

const QString& WorkScopeModel::getName() const
{
    return m_root->getName();
}

void WorkScopeModel::setName(const QString& name)
{
    m_root->setName(name);
}

void WorkScopeModel::clear()
{
    model::IModel::clear();
    m_root->deleteChildren();
    model::addOwnObject(*getRepository(), m_root);
}

model::IContainer* WorkScopeModel::getRootContainer() const
{
    return m_root;
}

model::IContainer* WorkScopeModel::setRootContainer(model::IContainer* root)
{
    auto* newRoot = dynamic_cast<WorkScopeItem*>(root);
    // Passing the current root has to end here, or it would be deleted below and then used.
    if (!newRoot || newRoot == m_root)
        return m_root;
    // Detached before the old root goes, as the new root may sit in the old root's tree.
    newRoot->moveTo(nullptr);
    getRepository()->removeObject(m_root);
    model::detachAndDelete(m_root);
    m_root = newRoot;
    model::addOwnObject(*getRepository(), m_root);
    return m_root;
}

} // namespace domainWorkScope

namespace domainWorkScope {

QString WorkScopeModel::getOrdinalNumber(const WorkScopeItem* item, QChar fill) const
{
    if (!item)
        return QString();
    QStringList pieces;
    int depth = 0;
    const WorkScopeItem* parent = item->getParentItem();
    if (parent && parent != m_root && !parent->getWbs().isEmpty())
        pieces.append(parent->getWbs());
    for (const WorkScopeItem* up = parent; up && up != m_root; up = up->getParentItem()) {
        if (up->getKind() == WorkScopeItem::Category)
            ++depth;
    }
    if (item->getKind() == WorkScopeItem::Item || item->getKind() == WorkScopeItem::MarkupItem) {
        int sections = 0;
        // With a lot level of width 2 and a section level of width 3, an item below one top
        // category numbered "01" has depth 1: the first level is covered, the second adds "000"
        // for the fill "0", which gives "01.000".
        for (const BoQInfo::Level& level : m_boqInfo.getLevels()) {
            if (level.kind != BoQInfo::Level::Lot && level.kind != BoQInfo::Level::Section)
                continue;
            if (++sections > depth)
                pieces.append(QString(level.width, fill));
        }
    }
    return pieces.join(QLatin1Char('.'));
}

} // namespace domainWorkScope
