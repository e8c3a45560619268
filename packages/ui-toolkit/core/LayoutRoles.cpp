#include "packages/ui-toolkit/core/LayoutRoles.h"

#include <unordered_map>
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "packages/ui-toolkit/core/Liveness.h"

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
    // Class records live as long as the program; layout runs on the main thread. A small
    // direct-mapped cache in front of the table answers the few classes of a layout pass.
    static std::unordered_map<const ManagedClass*, LayoutRoles> s_Roles;
    struct Slot
    {
        const ManagedClass* klass;
        const LayoutRoles* roles;
    };
    static Slot s_Recent[64];
    const ManagedClass* klass = component->GetManagedClass();
    Slot& slot = s_Recent[(reinterpret_cast<uintptr_t>(klass) >> 4) % 64];
    if (slot.klass == klass)
        return *slot.roles;
    auto found = s_Roles.find(klass);
    if (found == s_Roles.end())
        found = s_Roles.emplace(klass, ReadRoles(component, klass)).first;
    slot = {klass, &found->second};
    return found->second;
}
namespace
{
using ComponentList = System::Collections::Generic::List<Component>;

// Entries outlive their scope so their storage is reused; an entry read in an earlier scope is
// read again.
struct ReadParts
{
    int32_t depth = 0;
    uint64_t scope = 0;
    size_t readThisScope = 0;
    struct Entry
    {
        uint64_t scope = 0;
        std::vector<LayoutPart> parts;
    };
    std::unordered_map<const Transform*, Entry> byRect;
    // Lists read again within a scope stay readable until it ends.
    std::vector<std::vector<LayoutPart>> retired;
    // Keeps every rect and part read alive while their pointers are held here.
    Rooted<ComponentList> kept;
    // Only behaviours: every class with a layout role is one, and the engine's own components
    // (the rect, its renderer) need no managed objects made for the read.
    Rooted<System::Collections::Generic::List<Behaviour>> scratch;
};

// Made at start-up, so a read does not test a guard first.
ReadParts s_Parts;

ReadParts& Parts() { return s_Parts; }

bool AllAlive(const std::vector<LayoutPart>& parts)
{
    for (const LayoutPart& part : parts)
        if (!IsAlive(Ref<Component>(part.component)))
            return false;
    return true;
}
} // namespace

LayoutPartsScope::LayoutPartsScope()
{
    ReadParts& parts = Parts();
    if (parts.depth++ > 0)
        return;
    ++parts.scope;
    parts.readThisScope = 0;
    if (parts.kept.Get().Get() == nullptr)
    {
        parts.kept = Rooted<ComponentList>(New<ComponentList>());
        parts.scratch = Rooted<System::Collections::Generic::List<Behaviour>>(New<System::Collections::Generic::List<Behaviour>>());
    }
}

LayoutPartsScope::~LayoutPartsScope()
{
    ReadParts& parts = Parts();
    if (--parts.depth > 0)
        return;
    parts.kept->Clear();
    parts.retired.clear();
    // Rects of destroyed elements would pile up: drop the table when most of it went unread.
    if (parts.byRect.size() > 4096 && parts.byRect.size() > 4 * parts.readThisScope)
        parts.byRect.clear();
}

std::span<const LayoutPart> LayoutPartsOf(RectTransform* rect)
{
    ReadParts& parts = Parts();
    ReadParts::Entry& entry = parts.byRect[rect];
    if (entry.scope == parts.scope && AllAlive(entry.parts))
        return entry.parts;
    if (entry.scope == parts.scope)
        parts.retired.push_back(std::exchange(entry.parts, {}));
    else
        ++parts.readThisScope;
    entry.scope = parts.scope;
    entry.parts.clear();
    if (rect != nullptr)
        parts.kept->Add(rect);
    if (!IsAlive(Ref<RectTransform>(rect)))
        return entry.parts;
    Ref<System::Collections::Generic::List<Behaviour>> components = parts.scratch.Get();
    rect->GetComponents(components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = (*components)[i].Get();
        const LayoutRoles& roles = LayoutRolesOf(component);
        if (!roles.Any() && !roles.container)
            continue;
        entry.parts.push_back({component, &roles});
        parts.kept->Add(component);
    }
    components->Clear();
    return entry.parts;
}

void ForgetLayoutParts(Component* part)
{
    ReadParts& parts = Parts();
    auto found = parts.byRect.find(part->get_transform().Get());
    if (found == parts.byRect.end() || found->second.scope != parts.scope)
        return;
    parts.retired.push_back(std::exchange(found->second.parts, {}));
    found->second.scope = 0;
}
} // namespace RederEngine::UI
