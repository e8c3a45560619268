#include "packages/ui-toolkit/core/LayoutRoles.h"

#include <algorithm>
#include <unordered_map>
#include <vector>
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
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

// The component list's stamp of the rect's GameObject; 0 for a rect without one.
uint64_t ComponentListStampOf(RectTransform* rect)
{
    const auto* native = static_cast<const ::Transform*>(rect->GetNativePointer());
    const ::GameObject* gameObject = native->GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetComponentListStamp() : 0;
}

// The parts of every element read, kept from one rebuild to the next and read again when the
// element's component list changed (its stamp) or a toolkit part came to it. A flat table, since
// a rebuild asks it for every element and child many times. A list handed out stays readable
// until the outermost scope ends, though its element is read again meanwhile.
struct ReadParts
{
    struct Slot
    {
        const Transform* rect = nullptr;
        uint64_t stamp = 0;
        bool forgotten = false;
        std::vector<LayoutPart> parts;
        // The axis scope and axis the sizes were kept in; 0: none kept.
        uint64_t keptScope = 0;
        int32_t keptAxis = 0;
        LayoutSizes kept{};
    };

    int32_t depth = 0;
    uint64_t axisScope = 0;
    uint64_t axisScopesMade = 0;
    std::vector<Slot> slots = std::vector<Slot>(4096);
    size_t slotsUsed = 0;
    std::vector<std::vector<LayoutPart>> retired;
    // Keeps every rect and part read alive while their pointers are held here.
    Rooted<ComponentList> kept;
    // Only behaviours: every class with a layout role is one, and the engine's own components
    // (the rect, its renderer) need no managed objects made for the read.
    Rooted<System::Collections::Generic::List<Behaviour>> scratch;

    size_t Home(const Transform* rect, size_t size) const
    {
        return size_t((reinterpret_cast<uintptr_t>(rect) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & (size - 1);
    }

    static Slot& Find(std::vector<Slot>& table, size_t home, const Transform* rect)
    {
        for (size_t i = home;; i = (i + 1) & (table.size() - 1))
            if (table[i].rect == nullptr || table[i].rect == rect)
                return table[i];
    }

    Slot& Take(const Transform* rect)
    {
        Slot& found = Find(slots, Home(rect, slots.size()), rect);
        if (found.rect == rect)
            return found;
        if (2 * (slotsUsed + 1) > slots.size())
        {
            Rehash();
            return Take(rect);
        }
        found.rect = rect;
        ++slotsUsed;
        kept->Add(const_cast<Transform*>(rect));
        return found;
    }

    // Drops the elements destroyed since, and grows the table when most of it is still in use.
    void Rehash()
    {
        size_t live = 0;
        for (const Slot& slot : slots)
            live += slot.rect != nullptr && slot.rect->GetNativePointer() != nullptr;
        std::vector<Slot> old = std::exchange(slots, std::vector<Slot>(4 * live > slots.size() ? 2 * slots.size() : slots.size()));
        slotsUsed = 0;
        kept->Clear();
        for (Slot& slot : old)
        {
            if (slot.rect == nullptr)
                continue;
            if (slot.rect->GetNativePointer() == nullptr)
            {
                retired.push_back(std::move(slot.parts));
                continue;
            }
            Slot& moved = Find(slots, Home(slot.rect, slots.size()), slot.rect);
            moved = std::move(slot);
            ++slotsUsed;
            kept->Add(const_cast<Transform*>(moved.rect));
            for (const LayoutPart& part : moved.parts)
                kept->Add(part.component);
        }
    }
};

// Made at start-up, so a read does not test a guard first, and never destroyed: its handles
// would otherwise be freed at exit after the runtime's handle tables are gone.
ReadParts& s_Parts = *new ReadParts;

ReadParts& Parts() { return s_Parts; }

bool AllAlive(const std::vector<LayoutPart>& parts)
{
    for (const LayoutPart& part : parts)
        if (part.component->GetNativePointer() == nullptr)
            return false;
    return true;
}
} // namespace

LayoutPartsScope::LayoutPartsScope()
{
    ReadParts& parts = Parts();
    if (parts.depth++ > 0)
        return;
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
    parts.retired.clear();
}

std::span<const LayoutPart> LayoutPartsOf(RectTransform* rect)
{
    if (rect == nullptr || rect->GetNativePointer() == nullptr)
        return {};
    ReadParts& parts = Parts();
    // Elements read again and again (components coming and going) must not keep every old part.
    if (size_t(parts.kept->get_Count()) > 8 * parts.slots.size())
        parts.Rehash();
    ReadParts::Slot& slot = parts.Take(rect);
    const uint64_t stamp = ComponentListStampOf(rect);
    if (slot.stamp == stamp && !slot.forgotten && AllAlive(slot.parts))
        return slot.parts;
    if (!slot.parts.empty())
        parts.retired.push_back(std::move(slot.parts));
    slot.parts = {};
    slot.stamp = stamp;
    slot.forgotten = false;
    slot.keptScope = 0;
    Ref<System::Collections::Generic::List<Behaviour>> components = parts.scratch.Get();
    rect->GetComponents(components);
    const int32_t count = components->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Component* component = (*components)[i].Get();
        const LayoutRoles& roles = LayoutRolesOf(component);
        if (!roles.Any() && !roles.container)
            continue;
        slot.parts.push_back({component, &roles});
        parts.kept->Add(component);
    }
    components->Clear();
    return slot.parts;
}

LayoutAxisScope::LayoutAxisScope() : m_Outer(Parts().axisScope)
{
    Parts().axisScope = ++Parts().axisScopesMade;
}

LayoutAxisScope::~LayoutAxisScope()
{
    Parts().axisScope = m_Outer;
}

const LayoutSizes* KeptLayoutSizes(RectTransform* rect, int32_t axis)
{
    ReadParts& parts = Parts();
    if (parts.axisScope == 0)
        return nullptr;
    const ReadParts::Slot& slot = ReadParts::Find(parts.slots, parts.Home(rect, parts.slots.size()), rect);
    if (slot.rect != rect || slot.keptScope != parts.axisScope || slot.keptAxis != axis || slot.forgotten ||
        slot.stamp != ComponentListStampOf(rect))
        return nullptr;
    return &slot.kept;
}

void KeepLayoutSizes(RectTransform* rect, int32_t axis, const LayoutSizes& sizes)
{
    ReadParts& parts = Parts();
    if (parts.axisScope == 0)
        return;
    ReadParts::Slot& slot = parts.Take(rect);
    slot.keptScope = parts.axisScope;
    slot.keptAxis = axis;
    slot.kept = sizes;
}

void ForgetKeptLayoutSizes(RectTransform* rect)
{
    ReadParts& parts = Parts();
    ReadParts::Slot& slot = ReadParts::Find(parts.slots, parts.Home(rect, parts.slots.size()), rect);
    if (slot.rect == rect)
        slot.keptScope = 0;
}

void ForgetLayoutParts(Component* part)
{
    Ref<Transform> rect = part->get_transform();
    if (rect.Get() == nullptr)
        return;
    ReadParts& parts = Parts();
    ReadParts::Slot& slot = ReadParts::Find(parts.slots, parts.Home(rect.Get(), parts.slots.size()), rect.Get());
    if (slot.rect == rect.Get())
        slot.forgotten = true;
}
} // namespace RederEngine::UI
