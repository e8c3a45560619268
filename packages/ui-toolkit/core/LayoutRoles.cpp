#include "packages/ui-toolkit/core/LayoutRoles.h"

#include <algorithm>
#include <unordered_map>
#include <vector>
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

// The parts of every element read in the current scope. A flat table, since a rebuild asks it
// for every element and child many times: slots of earlier scopes count as free, so a new scope
// starts without clearing it. Part lists sit in chunks that stay put until the scope ends, so a
// list handed out stays readable when the element is read again.
struct ReadParts
{
    struct Slot
    {
        const Transform* rect = nullptr;
        uint64_t scope = 0;
        const LayoutPart* parts = nullptr;
        uint32_t count = 0;
        bool read = false;
        bool forgotten = false;
    };
    static constexpr size_t kChunkParts = 1024;

    int32_t depth = 0;
    uint64_t scope = 0;
    std::vector<Slot> slots = std::vector<Slot>(4096);
    size_t slotsUsed = 0;
    std::vector<std::vector<LayoutPart>> chunks;
    size_t chunk = 0;
    // Keeps every rect and part read alive while their pointers are held here.
    Rooted<ComponentList> kept;
    // Only behaviours: every class with a layout role is one, and the engine's own components
    // (the rect, its renderer) need no managed objects made for the read.
    Rooted<System::Collections::Generic::List<Behaviour>> scratch;

    size_t Home(const Transform* rect) const
    {
        return size_t((reinterpret_cast<uintptr_t>(rect) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & (slots.size() - 1);
    }

    // Within one scope no slot is freed, so a probe can stop at the first free slot.
    Slot& Find(const Transform* rect)
    {
        for (size_t i = Home(rect);; i = (i + 1) & (slots.size() - 1))
            if (slots[i].scope != scope || slots[i].rect == rect)
                return slots[i];
    }

    Slot& Take(const Transform* rect)
    {
        if (2 * (slotsUsed + 1) > slots.size())
            Grow();
        Slot& slot = Find(rect);
        if (slot.scope != scope)
        {
            slot = Slot{rect, scope};
            ++slotsUsed;
        }
        return slot;
    }

    void Grow()
    {
        std::vector<Slot> old = std::exchange(slots, std::vector<Slot>(2 * slots.size()));
        for (const Slot& slot : old)
            if (slot.scope == scope)
                Find(slot.rect) = slot;
    }

    // Room for count parts that stays put until the scope ends.
    std::vector<LayoutPart>& Room(size_t count)
    {
        while (chunk < chunks.size() && chunks[chunk].capacity() - chunks[chunk].size() < count)
            ++chunk;
        if (chunk == chunks.size())
            chunks.emplace_back().reserve(std::max(count, kChunkParts));
        return chunks[chunk];
    }
};

// Made at start-up, so a read does not test a guard first, and never destroyed: its handles
// would otherwise be freed at exit after the runtime's handle tables are gone.
ReadParts& s_Parts = *new ReadParts;

ReadParts& Parts() { return s_Parts; }

bool AllAlive(std::span<const LayoutPart> parts)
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
    parts.slotsUsed = 0;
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
    for (std::vector<LayoutPart>& chunk : parts.chunks)
        chunk.clear();
    parts.chunk = 0;
}

std::span<const LayoutPart> LayoutPartsOf(RectTransform* rect)
{
    ReadParts& parts = Parts();
    ReadParts::Slot& slot = parts.Take(rect);
    const std::span<const LayoutPart> known(slot.parts, slot.count);
    if (slot.read && !slot.forgotten && AllAlive(known))
        return known;
    if (!slot.read && rect != nullptr)
        parts.kept->Add(rect);
    slot.read = true;
    slot.forgotten = false;
    slot.count = 0;
    if (!IsAlive(Ref<RectTransform>(rect)))
        return {};
    Ref<System::Collections::Generic::List<Behaviour>> components = parts.scratch.Get();
    rect->GetComponents(components);
    const int32_t count = components->get_Count();
    std::vector<LayoutPart>& room = parts.Room(size_t(count));
    const size_t first = room.size();
    for (int32_t i = 0; i < count; ++i)
    {
        Component* component = (*components)[i].Get();
        const LayoutRoles& roles = LayoutRolesOf(component);
        if (!roles.Any() && !roles.container)
            continue;
        room.push_back({component, &roles});
        parts.kept->Add(component);
    }
    components->Clear();
    slot.parts = room.data() + first;
    slot.count = uint32_t(room.size() - first);
    return {slot.parts, slot.count};
}

void ForgetLayoutParts(Component* part)
{
    ReadParts& parts = Parts();
    if (parts.depth == 0)
        return;
    ReadParts::Slot& slot = parts.Find(part->get_transform().Get());
    if (slot.scope == parts.scope)
        slot.forgotten = true;
}
} // namespace RederEngine::UI
