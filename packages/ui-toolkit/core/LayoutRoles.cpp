#include "packages/ui-toolkit/core/LayoutRoles.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/bindings/GameObjectABI.h"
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
    return InternalCall<icall::Component_GetComponentListStamp>()(rect);
}

// The parts of every element read, kept from one rebuild to the next. An element is checked
// once per outermost scope: read again when its component list changed (its stamp); within the
// scope, when a toolkit part came to it or a part was destroyed. Each element holds the index of
// its slot, so a rebuild reaches it without a search, and slots and part lists sit side by side
// in the order elements were first read. Part lists sit in chunks that do not move while a scope
// lives; dropped ones are swept between scopes.
struct ReadParts
{
    struct Slot
    {
        RectTransform* rect = nullptr;
        const LayoutPart* parts = nullptr;
        uint32_t count = 0;
        bool forgotten = false;
        int32_t keptAxis = 0;
        uint64_t stamp = 0;
        uint64_t checkedScope = 0;
        // The axis scope the sizes were kept in; 0: none kept.
        uint64_t keptScope = 0;
        LayoutSizes kept{};
    };
    static constexpr size_t kChunkParts = 4096;

    int32_t depth = 0;
    uint64_t scope = 0;
    uint64_t axisScope = 0;
    uint64_t axisScopesMade = 0;
    // Slot 0 stands for none.
    std::vector<Slot> slots = std::vector<Slot>(1);
    size_t liveSlots = 0;
    std::vector<std::unique_ptr<LayoutPart[]>> chunks;
    size_t chunkUsed = kChunkParts;
    size_t partsStored = 0;
    size_t liveParts = 0;
    std::vector<LayoutPart> reading;
    // Keeps every rect and part read alive while their pointers are held here.
    Rooted<ComponentList> kept;
    // Only behaviours: every class with a layout role is one, and the engine's own components
    // (the rect, its renderer) need no managed objects made for the read.
    Rooted<System::Collections::Generic::List<Behaviour>> scratch;

    // The rect's slot, or null when it has none yet.
    Slot* Find(RectTransform* rect)
    {
        const uint32_t index = rect->m_LayoutSlot;
        return index != 0 && index < slots.size() && slots[index].rect == rect ? &slots[index] : nullptr;
    }

    Slot& Take(RectTransform* rect)
    {
        if (Slot* found = Find(rect))
            return *found;
        rect->m_LayoutSlot = uint32_t(slots.size());
        Slot& slot = slots.emplace_back();
        slot.rect = rect;
        kept->Add(rect);
        ++liveSlots;
        return slot;
    }

    const LayoutPart* Store(const std::vector<LayoutPart>& list)
    {
        if (list.empty())
            return nullptr;
        if (chunkUsed + list.size() > kChunkParts)
        {
            chunks.push_back(std::make_unique<LayoutPart[]>(std::max(kChunkParts, list.size())));
            chunkUsed = 0;
        }
        LayoutPart* stored = chunks.back().get() + chunkUsed;
        std::copy(list.begin(), list.end(), stored);
        chunkUsed += list.size();
        partsStored += list.size();
        return stored;
    }

    // Between scopes, once dropped slots or part lists outweigh the kept ones: the slots of
    // destroyed elements go, the rest are copied together.
    void SweepIfWorthIt()
    {
        if (slots.size() < 2 * liveSlots + 4096 && partsStored < 2 * liveParts + 2 * kChunkParts)
            return;
        std::vector<Slot> old = std::exchange(slots, std::vector<Slot>(1));
        std::vector<std::unique_ptr<LayoutPart[]>> oldChunks = std::exchange(chunks, {});
        chunkUsed = kChunkParts;
        partsStored = liveParts = liveSlots = 0;
        kept->Clear();
        for (Slot& slot : old)
        {
            if (slot.rect == nullptr || slot.rect->GetNativePointer() == nullptr)
                continue;
            slot.rect->m_LayoutSlot = uint32_t(slots.size());
            kept->Add(slot.rect);
            reading.assign(slot.parts, slot.parts + slot.count);
            slot.parts = Store(reading);
            liveParts += slot.count;
            for (const LayoutPart& part : reading)
                kept->Add(part.component);
            slots.push_back(slot);
            ++liveSlots;
        }
    }
};

// Made at start-up, so a read does not test a guard first, and never destroyed: its handles
// would otherwise be freed at exit after the runtime's handle tables are gone.
ReadParts& s_Parts = *new ReadParts;

ReadParts& Parts() { return s_Parts; }

bool AllAlive(const LayoutPart* parts, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (parts[i].component->GetNativePointer() == nullptr)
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
    parts.SweepIfWorthIt();
}

std::span<const LayoutPart> LayoutPartsOf(RectTransform* rect)
{
    if (rect == nullptr || rect->GetNativePointer() == nullptr)
        return {};
    ReadParts& parts = Parts();
    ReadParts::Slot& slot = parts.Take(rect);
    if (!slot.forgotten && AllAlive(slot.parts, slot.count))
    {
        if (slot.checkedScope == parts.scope)
            return {slot.parts, slot.count};
        const uint64_t stamp = ComponentListStampOf(rect);
        slot.checkedScope = parts.scope;
        if (slot.stamp == stamp)
            return {slot.parts, slot.count};
    }
    parts.liveParts -= slot.count;
    slot.stamp = ComponentListStampOf(rect);
    slot.checkedScope = parts.scope;
    slot.forgotten = false;
    slot.keptScope = 0;
    Ref<System::Collections::Generic::List<Behaviour>> components = parts.scratch.Get();
    rect->GetComponents(components);
    const int32_t count = components->get_Count();
    parts.reading.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        Component* component = (*components)[i].Get();
        const LayoutRoles& roles = LayoutRolesOf(component);
        if (!roles.Any() && !roles.container)
            continue;
        parts.reading.push_back({component, &roles});
        parts.kept->Add(component);
    }
    components->Clear();
    // The slot may have moved while the components were read.
    ReadParts::Slot& read = parts.Take(rect);
    read.parts = parts.Store(parts.reading);
    read.count = uint32_t(parts.reading.size());
    parts.liveParts += read.count;
    return {read.parts, read.count};
}

Ref<RectTransform> LayoutChild(RectTransform* rect, int32_t index)
{
    return As<RectTransform>(rect->GetChild(index));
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
    const ReadParts::Slot* slot = parts.Find(rect);
    if (slot == nullptr || slot->keptScope != parts.axisScope || slot->keptAxis != axis || slot->forgotten)
        return nullptr;
    return &slot->kept;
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
    if (ReadParts::Slot* slot = Parts().Find(rect))
        slot->keptScope = 0;
}

void ForgetLayoutParts(Component* part)
{
    Ref<RectTransform> rect = As<RectTransform>(part->get_transform());
    if (rect.Get() == nullptr)
        return;
    if (ReadParts::Slot* slot = Parts().Find(rect.Get()))
        slot->forgotten = true;
}
} // namespace RederEngine::UI
