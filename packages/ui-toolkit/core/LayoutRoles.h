// What a component's class does in layout, read once per class from its class record: which
// layout interfaces it implements and where each sits in its objects. Layout passes test and
// reach the interfaces through this instead of casting every component of every element.
//
// A layout step reads each element's parts (its components with a layout role) once, in
// component order, and every query of the step answers from them; components added or removed
// during a step count from the next one.
#pragma once
#include <cstdint>
#include <vector>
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

// Keeps the parts read while it lives (the outermost of nested scopes clears them).
class LayoutPartsScope
{
public:
    LayoutPartsScope();
    ~LayoutPartsScope();
    LayoutPartsScope(const LayoutPartsScope&) = delete;
    LayoutPartsScope& operator=(const LayoutPartsScope&) = delete;
};

// The rect's parts; valid while a scope lives. Empty for a null or destroyed rect.
const std::vector<LayoutPart>& LayoutPartsOf(RectTransform* rect);
} // namespace RederEngine::UI
