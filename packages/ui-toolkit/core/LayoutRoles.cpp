#include "packages/ui-toolkit/core/LayoutRoles.h"

#include <unordered_map>
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine::UI
{
namespace
{
// The interface's place is the same in every object of one C++ class; the first object of a
// class shows it once.
template<class Interface>
int32_t InterfaceOffset(Component* component, const ManagedClass* klass)
{
    if (!ManagedClassIsSubclassOf(klass, Interface::ClassOf()))
        return -1;
    auto* found = dynamic_cast<Interface*>(component);
    return found == nullptr ? -1 : int32_t(reinterpret_cast<char*>(found) - reinterpret_cast<char*>(component));
}

LayoutRoles ReadRoles(Component* component, const ManagedClass* klass)
{
    LayoutRoles roles;
    roles.provider = InterfaceOffset<ILayoutSizeProvider>(component, klass);
    roles.driver = InterfaceOffset<ILayoutDriver>(component, klass);
    roles.ignorable = InterfaceOffset<ILayoutIgnorable>(component, klass);
    roles.container = ManagedClassIsSubclassOf(klass, ILayoutContainer::ClassOf());
    roles.selfDriver = ManagedClassIsSubclassOf(klass, ILayoutSelfDriver::ClassOf());
    roles.behaviour = ManagedClassIsSubclassOf(klass, Behaviour::ClassOf());
    return roles;
}
} // namespace

const LayoutRoles& LayoutRolesOf(Component* component)
{
    // Class records live as long as the program; layout runs on the main thread.
    static std::unordered_map<const ManagedClass*, LayoutRoles> s_Roles;
    const ManagedClass* klass = component->GetManagedClass();
    auto found = s_Roles.find(klass);
    if (found == s_Roles.end())
        found = s_Roles.emplace(klass, ReadRoles(component, klass)).first;
    return found->second;
}
} // namespace RederEngine::UI
