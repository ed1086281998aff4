#include "xqglanimation.h"

#include <geometry/functions.h>

#include <basic/identifiers.h>
#include <basic/platform.h>

#include <QVector>

#include <algorithm>

namespace xqtgl {

namespace {

using geometry3D::Point;

// The camera's least distance between eye and point of interest.
constexpr double minimumEyeDistance = 0.01;

// Places eye and point of interest on a fresh camera through its setters. Each setter refuses
// a point too close to the other one as it stands, so the order is chosen to keep the
// camera's default points out of the way of the new ones.
void placeOnCamera(xQGLCamera& camera, const Point& eye, const Point& poi)
{
    if (eye.distance(camera.getPointOfInterest()) < minimumEyeDistance) {
        if (poi.distance(camera.getEye()) < minimumEyeDistance)
            camera.setEye(camera.getEye() * -1.0);
        camera.setPointOfInterest(poi);
    }
    camera.setEye(eye);
    camera.setPointOfInterest(poi);
}

} // namespace

AnimationKeyframe::AnimationKeyframe()
    : viewpoint(basic::createGuid(), basic::currentUserName(), QDateTime::currentDateTime())
{
}

AnimationKeyframe::AnimationKeyframe(const AnimationKeyframe& other)
    : AnimationKeyframe()
{
    viewpoint = other.viewpoint;
    time = other.time;
}

xQGLAnimation::xQGLAnimation() = default;

xQGLAnimation::xQGLAnimation(const xQGLAnimation& other)
    : QObject()
    , m_name(other.m_name)
    , m_nrFrames(other.m_nrFrames)
{
    m_keyframes.reserve(other.m_keyframes.size());
    for (const auto& keyframe : other.m_keyframes)
        m_keyframes.push_back(std::make_unique<AnimationKeyframe>(*keyframe));
}

xQGLAnimation::~xQGLAnimation() = default;

void xQGLAnimation::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit changed(this);
}

void xQGLAnimation::setNrFrames(int frames)
{
    if (frames == m_nrFrames)
        return;
    m_nrFrames = frames;
    emit changed(this);
}

void xQGLAnimation::addCamera(AnimationKeyframe* keyframe)
{
    if (!keyframe)
        return;
    m_keyframes.emplace_back(keyframe);
    sortKeyframes();
    emit changed(this);
}

void xQGLAnimation::sortKeyframes()
{
    std::stable_sort(m_keyframes.begin(), m_keyframes.end(),
        [](const auto& a, const auto& b) { return a->time < b->time; });
}

xQGLCamera xQGLAnimation::cameraAtTime(double t) const
{
    xQGLCamera camera;
    if (m_keyframes.empty())
        return camera;
    QVector<double> times;
    QVector<double> coordinates[6];
    for (const auto& keyframe : m_keyframes) {
        const Point& eye = keyframe->viewpoint.camera.getEye();
        const Point& poi = keyframe->viewpoint.camera.getPointOfInterest();
        times << keyframe->time;
        const double values[6] = {eye.x, eye.y, eye.z, poi.x, poi.y, poi.z};
        for (int i = 0; i < 6; ++i)
            coordinates[i] << values[i];
    }
    double at[6];
    for (int i = 0; i < 6; ++i)
        at[i] = numerics::piecewiseInterpolation(t, times, coordinates[i]);
    placeOnCamera(camera, Point(at[0], at[1], at[2]), Point(at[3], at[4], at[5]));
    return camera;
}

} // namespace xqtgl
