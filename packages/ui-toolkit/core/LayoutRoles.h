// What a component's class does in layout, read once per class from its class record: which
// layout interfaces it implements and where each sits in its objects. Layout passes test and
// reach the interfaces through this instead of casting every component of every element.
#pragma once
#include <cstdint>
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
} // namespace RederEngine::UI
