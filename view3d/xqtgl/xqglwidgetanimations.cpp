#include "xqglanimation.h"
#include "xqglwidget.h"

#include <basic/singletons.h>
#include <basic/textutils.h>
#include <basicGui/promptservice.h>

#include <QSet>

namespace xqtgl {

namespace {

// Where the search for the key of the next created animation starts; one for the whole
// program, so that keys stay apart across views.
int nextAnimationKey = 0;

void resetAnimationKeys()
{
    nextAnimationKey = 0;
}

const basic::SingletonResetRegistrar animationKeysReset(&resetAnimationKeys);

// The view's signals carry animations to queued connections and signal spies as well.
const int animationPointerType = qRegisterMetaType<xQGLAnimation*>();

} // namespace

xQGLAnimation* xQGLWidget::getAnimation(QString name) const
{
    for (const auto& entry : m_animations) {
        if (entry.second->getName() == name)
            return entry.second.get();
    }
    return nullptr;
}

int xQGLWidget::addAnimation(int key, const xQGLAnimation& animation)
{
    while (m_animations.count(key))
        ++key;
    xQGLAnimation* copy = new xQGLAnimation(animation);
    m_animations[key].reset(copy);
    emit animationCreated(copy);
    return key;
}

void xQGLWidget::createAnimation()
{
    bool ok = false;
    const QString text = basicGui::prompts().text(
        this, tr("New Animation"), tr("Enter name of animation:"), QString(), &ok);
    if (!ok)
        return;
    QSet<QString> taken;
    for (const auto& entry : m_animations)
        taken.insert(entry.second->getName());
    auto animation = std::make_unique<xQGLAnimation>();
    animation->setName(
        basic::makeUniqueName(text.isEmpty() ? tr("newAnimation") : text, taken, QLatin1Char('~')));
    while (m_animations.count(nextAnimationKey))
        ++nextAnimationKey;
    m_animationCounter = nextAnimationKey;
    xQGLAnimation* created = animation.get();
    m_animations[m_animationCounter] = std::move(animation);
    emit animationCreated(created);
}

QList<const xQGLAnimation*> xQGLWidget::getAnimations() const
{
    QList<const xQGLAnimation*> animations;
    for (const auto& entry : m_animations)
        animations.append(entry.second.get());
    return animations;
}

void xQGLWidget::deleteAllAnimations()
{
    // Receivers of the signal still see every animation whole.
    for (const auto& entry : m_animations)
        emit animationRemoved(entry.second.get());
    m_animations.clear();
}

} // namespace xqtgl
