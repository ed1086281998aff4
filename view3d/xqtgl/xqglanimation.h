#pragma once

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglview.h>

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace xqtgl {

// One point of a camera path: a viewpoint at a time. A new keyframe's viewpoint gets a new
// identifier, the current user as its creator and the current time.
struct AnimationKeyframe
{
    AnimationKeyframe();
    // A new viewpoint that takes the other's values (its identifier too) and the other's time.
    AnimationKeyframe(const AnimationKeyframe& other);
    AnimationKeyframe& operator=(const AnimationKeyframe&) = delete;

    double time = 0.0;
    xQGLView viewpoint;
};

// A named camera path: keyframes sorted by time, between which the eye and the point of
// interest follow a smooth cubic curve through every keyframe.
class xQGLAnimation : public QObject
{
    Q_OBJECT

public:
    xQGLAnimation();
    // Copies name, number of frames and every keyframe.
    xQGLAnimation(const xQGLAnimation& other);
    ~xQGLAnimation() override;

    const QString& getName() const { return m_name; }
    void setName(const QString& name);
    // Kept and stored with the animation; 30 by default.
    int getNrFrames() const { return m_nrFrames; }
    void setNrFrames(int frames);

    // Takes the keyframe over and puts it in its place by time; null is ignored.
    void addCamera(AnimationKeyframe* keyframe);
    // Orders the keyframes by ascending time; keyframes of equal time keep their order.
    void sortKeyframes();
    int keyframeCount() const { return int(m_keyframes.size()); }
    // The keyframe at the index, from 0 to keyframeCount() - 1.
    AnimationKeyframe* cameraAt(int index) const { return m_keyframes[size_t(index)].get(); }
    // A default camera whose eye and point of interest are interpolated at time t: before the
    // first keyframe those of the first, after the last those of the last. Every call builds a
    // camera of its own, so earlier calls never change the answer. The caller sets the aspect
    // ratio; without keyframes the camera keeps its defaults.
    xQGLCamera cameraAtTime(double t) const;

signals:
    void changed(xqtgl::xQGLAnimation* animation);

private:
    QString m_name;
    std::vector<std::unique_ptr<AnimationKeyframe>> m_keyframes;
    int m_nrFrames = 30;
};

} // namespace xqtgl
