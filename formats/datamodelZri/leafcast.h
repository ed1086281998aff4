#pragma once

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <type_traits>
#include <typeinfo>

namespace datamodelZri {

namespace detail {

// Classes of which none derives from another.
template <typename... Leaves> struct LeafClasses
{
    // True when no class of them but T itself is a T.
    template <typename T>
    static constexpr bool onlyItselfIs
        = ((std::is_same<T, Leaves>::value || !std::is_base_of<T, Leaves>::value) && ...);

    // Whether the class is one of them, told by the identity of its type information.
    static bool hold(const std::type_info* type) { return ((type == &typeid(Leaves)) || ...); }
};

using ElementLeaves = LeafClasses<domainGeometry3D::Surface, domainGeometry3D::ObjectLines,
    domainGeometry3D::ObjectText, domainGeometry3D::ObjectPoint, domainGeometry3D::ObjectAlignment,
    domainGeometry3D::GenericElement, domainGeometry3D::GeometricProxy>;

} // namespace detail

// The node as a T, or null when it is none, as a dynamic_cast answers. The writers ask each
// child of a tree what it is, kind after kind: a node of exactly one of the element classes
// above answers at once, without the walk through its class hierarchy that every failing cast
// takes; a node of another class (one derived from them) is cast.
// T may be const, as the node is.
template <typename T, typename Node> T* leafAs(Node* node)
{
    static_assert(detail::ElementLeaves::onlyItselfIs<std::remove_cv_t<T>>,
        "an element class derived from T would be answered as none");
    if (!node)
        return nullptr;
    const std::type_info* type = &typeid(*node);
    if (type != &typeid(T) && detail::ElementLeaves::hold(type))
        return nullptr;
    return dynamic_cast<T*>(node);
}

} // namespace datamodelZri
