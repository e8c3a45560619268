// What a component's class does in layout, read once per class from its class record: which
// layout interfaces it implements and where each sits in its objects. Layout passes test and
// reach the interfaces through this instead of casting every component of every element.
//
// A layout rebuild reads each element's parts (its components with a layout role) once, in
// component order, and every step and query within it answers from them. A toolkit component
// that comes to an element during the rebuild has the element read again when it awakes, and so
// does a part destroyed meanwhile; other components added count from the next rebuild.
#pragma once
#include <cstdint>
#include <span>
#include "api/core/RectTransform.h"
#include "api/core/MonoBehaviour.h"
#include "packages/ui-toolkit/core/LayoutInterfaces.h"

namespace RederEngine::UI
{
struct LayoutRoles
{
    // Offsets of the interface within the object; -1 when the class does not implement it.
    int32_t provider = -1;
    int32_t driver = -1;
    int32_t ignorable = -1;
    bool container = false;
    bool selfDriver = false;
    bool behaviour = false;

    bool Any() const { return provider >= 0 || driver >= 0 || ignorable >= 0; }
};

const LayoutRoles& LayoutRolesOf(Component* component);

// The interface at the offset the roles give; the roles must have it.
template<class Interface>
Interface* LayoutInterfaceAt(Component* component, int32_t offset)
{
    return reinterpret_cast<Interface*>(reinterpret_cast<char*>(component) + offset);
}

// Plain components count as active, behaviours only when active and enabled.
inline bool IsActiveLayoutPart(Component* component, const LayoutRoles& roles)
{
    return !roles.behaviour || static_cast<Behaviour*>(component)->get_isActiveAndEnabled();
}
struct LayoutPart
{
    Component* component;
    const LayoutRoles* roles;
};

// Keeps the part lists handed out while it lives, though the elements read them again.
class LayoutPartsScope
{
public:
    LayoutPartsScope();
    ~LayoutPartsScope();
    LayoutPartsScope(const LayoutPartsScope&) = delete;
    LayoutPartsScope& operator=(const LayoutPartsScope&) = delete;
};

// The rect's parts; valid while a scope lives. Empty for a null or destroyed rect.
std::span<const LayoutPart> LayoutPartsOf(RectTransform* rect);

// The component came to its element: the element's parts are read again on next use. Lists
// handed out before stay as they were.
void ForgetLayoutParts(Component* part);
} // namespace RederEngine::UI
