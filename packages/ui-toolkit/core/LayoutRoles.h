// What a component's class does in layout, read once per class from its class record: which
// layout interfaces it implements and where each sits in its objects. Layout passes test and
// reach the interfaces through this instead of casting every component of every element.
//
// Each element's parts (its components with a layout role, in component order) are read once
// and kept from one rebuild to the next: every step and query answers from them. The element is
// read again in the first scope after its component list changed (any component added or
// removed, a behaviour included), and within a scope when a toolkit component awakes on it or a
// part was destroyed meanwhile.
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

// The rect's child as the managed Transform answers it (GetChild); a child that is not a
// RectTransform is null.
Ref<RectTransform> LayoutChild(RectTransform* rect, int32_t index);

struct LayoutPart
{
    Component* component;
    const LayoutRoles* roles;
};

// Keeps the part lists handed out while it lives, though their elements are read again.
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

// One element's sizes along one axis, as the layout query combines them.
struct LayoutSizes
{
    float min, preferred, flexible;
};

// While it lives, the sizes asked of an element along the axis are kept: the calculation and
// driving passes of one axis in a rebuild, within which an element's answers change only by its
// own steps. Scopes may nest (a rebuild run from within another); each keeps its own.
class LayoutAxisScope
{
public:
    LayoutAxisScope();
    ~LayoutAxisScope();
    LayoutAxisScope(const LayoutAxisScope&) = delete;
    LayoutAxisScope& operator=(const LayoutAxisScope&) = delete;

private:
    uint64_t m_Outer;
};

// The sizes kept of the rect along the axis in the current axis scope, or null.
const LayoutSizes* KeptLayoutSizes(RectTransform* rect, int32_t axis);
void KeepLayoutSizes(RectTransform* rect, int32_t axis, const LayoutSizes& sizes);
// The element's own steps ran: its sizes are asked again.
void ForgetKeptLayoutSizes(RectTransform* rect);

// The component came to its element: the element's parts are read again on next use. Lists
// handed out before stay as they were while a scope lives.
void ForgetLayoutParts(Component* part);
} // namespace RederEngine::UI
