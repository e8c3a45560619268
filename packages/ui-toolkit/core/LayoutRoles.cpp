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
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/InputField.h"
#include "packages/ui-toolkit/core/LayoutElement.h"
#include "packages/ui-toolkit/core/ScrollRect.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/core/UIComponent.h"
#include "engine/scripting/bindings/TransformABI.h"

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
    roles.own = ManagedClassImage(const_cast<ManagedClass*>(klass)) == ManagedClassImage(const_cast<ManagedClass*>(UIComponent::ClassOf()));
    // The toolkit's providers that answer from their own fields and text or sprite: their input
    // steps are empty. Classes derived from them may do more.
    for (const ManagedClass* idle : {LayoutElement::ClassOf(), Text::ClassOf(), Image::ClassOf(), InputField::ClassOf(), ScrollRect::ClassOf()})
        roles.idleInput = roles.idleInput || klass == idle;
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

// What layout read of every element, kept from one rebuild to the next. An element is read again
// when the structure stamp moved since it was read: its parts only when its component list
// changed (its stamp), a toolkit part came to it or a part was destroyed. Each element holds the
// index of its slot, so a rebuild reaches it without a search, and slots, part lists and child
// lists sit side by side in the order elements were first read. Lists sit in chunks that do not
// move while a scope lives; dropped ones are swept between scopes.
struct ReadParts
{
    // What every pass reads, in one cache line: a tree of thousands of elements is walked four
    // times per rebuild.
    struct Slot
    {
        RectTransform* rect = nullptr;
        const LayoutPart* parts = nullptr;
        // Slot indices of the children in child order; 0 for a child that is no RectTransform.
        const uint32_t* children = nullptr;
        uint16_t count = 0;
        bool gameObjectActive = false;
        // Every part is of the toolkit's own classes (see LayoutRoles::own).
        bool ownParts : 1 = true;
        // A placement of the rebuild running moved it.
        bool moved : 1 = false;
        uint32_t childCount = 0;
        // The structure stamps the element's parts and its children were read under; 0: never
        // (or forgotten: the parts are read again).
        uint64_t readUnder = 0;
        uint64_t childrenUnder = 0;
        // In layout ticks: the start of the rebuild that visited it last, and when its answers or
        // something's below it changed since.
        uint64_t visitedAt = 0;
        uint64_t changedAt = 0;
    };
    // The rest, beside it.
    struct SlotMore
    {
        uint64_t stamp = 0;
        // The axis scope the sizes were kept in; 0: none kept.
        uint64_t keptScope = 0;
        LayoutSizes kept{};
        int32_t keptAxis = 0;
        // In layout ticks: the visit before the rebuild's own.
        uint64_t visitedBefore = 0;
        // As a root: the stamps its last rebuild left, 0 when there is nothing to keep from.
        uint64_t rootStructure = 0;
        uint64_t rootPlacement = 0;
    };
    static_assert(sizeof(Slot) == 64, "one cache line");
    template<class T>
    struct Chunks
    {
        static constexpr size_t kChunk = 4096;
        std::vector<std::unique_ptr<T[]>> chunks;
        size_t used = kChunk;
        size_t stored = 0;
        size_t live = 0;

        const T* Store(const std::vector<T>& list)
        {
            if (list.empty())
                return nullptr;
            if (used + list.size() > kChunk)
            {
                chunks.push_back(std::make_unique<T[]>(std::max(kChunk, list.size())));
                used = 0;
            }
            T* at = chunks.back().get() + used;
            std::copy(list.begin(), list.end(), at);
            used += list.size();
            stored += list.size();
            return at;
        }
        bool WorthSweeping() const { return stored >= 2 * live + 2 * kChunk; }
    };

    int32_t depth = 0;
    // Marks and rebuild starts, in order.
    uint64_t ticks = 0;
    uint64_t notedPlacements = 0;
    uint64_t entered = 0;
    // The elements moved in the rebuilds running, innermost last.
    std::vector<uint32_t> moved;
    LayoutVisits* visits = nullptr;
    uint64_t axisScope = 0;
    uint64_t axisScopesMade = 0;
    // Slot 0 stands for none.
    std::vector<Slot> slots = std::vector<Slot>(1);
    std::vector<SlotMore> more = std::vector<SlotMore>(1);
    size_t liveSlots = 0;
    Chunks<LayoutPart> parts;
    Chunks<uint32_t> children;
    std::vector<LayoutPart> reading;
    std::vector<uint32_t> readingChildren;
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

    uint32_t Take(RectTransform* rect)
    {
        if (Find(rect) != nullptr)
            return rect->m_LayoutSlot;
        rect->m_LayoutSlot = uint32_t(slots.size());
        slots.emplace_back().rect = rect;
        more.emplace_back();
        kept->Add(rect);
        ++liveSlots;
        return rect->m_LayoutSlot;
    }

    // Between scopes, once dropped slots or lists outweigh the kept ones: the slots of destroyed
    // elements go, the rest are copied together. Child lists go too, to be read again when next
    // asked: they name slot indices.
    void SweepIfWorthIt()
    {
        if (slots.size() < 2 * liveSlots + 4096 && !parts.WorthSweeping() && !children.WorthSweeping())
            return;
        std::vector<Slot> old = std::exchange(slots, std::vector<Slot>(1));
        std::vector<SlotMore> oldMore = std::exchange(more, std::vector<SlotMore>(1));
        // The old lists are read from while the new ones are made.
        const Chunks<LayoutPart> oldParts = std::exchange(parts, {});
        children = {};
        liveSlots = 0;
        kept->Clear();
        for (size_t index = 0; index < old.size(); ++index)
        {
            Slot& slot = old[index];
            if (slot.rect == nullptr || slot.rect->GetNativePointer() == nullptr)
                continue;
            slot.rect->m_LayoutSlot = uint32_t(slots.size());
            kept->Add(slot.rect);
            reading.assign(slot.parts, slot.parts + slot.count);
            slot.parts = parts.Store(reading);
            parts.live += slot.count;
            for (const LayoutPart& part : reading)
                kept->Add(part.component);
            slot.children = nullptr;
            slot.childCount = 0;
            slot.childrenUnder = 0;
            slots.push_back(slot);
            more.push_back(oldMore[index]);
            ++liveSlots;
        }
    }

    // Reads the element again: parts when its list changed, then their activity and its own.
    Slot& Read(uint32_t index, uint64_t structure);
    // Reads the element's children again; answers the slot, which may have moved.
    Slot& ReadChildren(uint32_t index, uint64_t structure);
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

ReadParts::Slot& ReadParts::Read(uint32_t index, uint64_t structure)
{
    RectTransform* rect = slots[index].rect;
    const uint64_t stamp = ComponentListStampOf(rect);
    Slot* slot = &slots[index];
    reading.clear();
    if (slot->readUnder == 0 || more[index].stamp != stamp || !AllAlive(slot->parts, slot->count))
    {
        more[index].stamp = stamp;
        more[index].keptScope = 0;
        Ref<System::Collections::Generic::List<Behaviour>> components = scratch.Get();
        rect->GetComponents(components);
        const int32_t count = components->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            Component* component = (*components)[i].Get();
            const LayoutRoles& roles = LayoutRolesOf(component);
            if (!roles.Any() && !roles.container)
                continue;
            reading.push_back({component, &roles, 0, false});
            kept->Add(component);
        }
        components->Clear();
    }
    else
        reading.assign(slot->parts, slot->parts + slot->count);
    for (LayoutPart& part : reading)
    {
        part.readUnder = structure;
        part.active = !part.roles->behaviour || static_cast<Behaviour*>(part.component)->get_isActiveAndEnabled();
    }
    const bool active = rect->get_gameObject()->get_activeInHierarchy();
    // Lists handed out earlier stay as they were while a scope lives: the new one goes elsewhere.
    parts.live -= slot->count;
    slot->parts = parts.Store(reading);
    slot->count = uint16_t(reading.size());
    parts.live += slot->count;
    slot->gameObjectActive = active;
    slot->ownParts = std::all_of(reading.begin(), reading.end(), [](const LayoutPart& part) { return part.roles->own; });
    slot->readUnder = structure;
    return *slot;
}

ReadParts::Slot& ReadParts::ReadChildren(uint32_t index, uint64_t structure)
{
    RectTransform* rect = slots[index].rect;
    readingChildren.clear();
    const int32_t childCount = rect->get_childCount();
    for (int32_t i = 0; i < childCount; ++i)
    {
        Ref<RectTransform> child = As<RectTransform>(rect->GetChild(i));
        readingChildren.push_back(child.Get() != nullptr ? Take(child.Get()) : 0);
    }
    Slot& slot = slots[index];
    // An unchanged list keeps its place: a parent whose children come and go one by one is not
    // copied for each.
    if (slot.childCount != readingChildren.size() || !std::equal(readingChildren.begin(), readingChildren.end(), slot.children))
    {
        children.live -= slot.childCount;
        slot.children = children.Store(readingChildren);
        slot.childCount = uint32_t(readingChildren.size());
        children.live += slot.childCount;
    }
    slot.childrenUnder = structure;
    return slot;
}

// The rect's slot, read again when the structure moved on; null for a destroyed rect.
ReadParts::Slot* CurrentSlot(RectTransform* rect)
{
    if (rect == nullptr || rect->GetNativePointer() == nullptr)
        return nullptr;
    ReadParts& parts = Parts();
    const uint64_t structure = StructureStampNow();
    ReadParts::Slot* slot = parts.Find(rect);
    if (slot != nullptr && slot->readUnder == structure)
        return slot;
    return &parts.Read(parts.Take(rect), structure);
}

// The same by index: while the structure holds, the element is alive and nothing is asked of it.
ReadParts::Slot* CurrentSlot(uint32_t element)
{
    ReadParts& parts = Parts();
    if (element == 0 || element >= parts.slots.size())
        return nullptr;
    ReadParts::Slot* slot = &parts.slots[element];
    const uint64_t structure = StructureStampNow();
    if (slot->readUnder == structure)
        return slot;
    if (slot->rect == nullptr || slot->rect->GetNativePointer() == nullptr)
        return nullptr;
    return &parts.Read(element, structure);
}

// The slot with its children read too.
ReadParts::Slot* SlotWithChildren(ReadParts::Slot* slot)
{
    if (slot == nullptr)
        return nullptr;
    const uint64_t structure = slot->readUnder;
    if (slot->childrenUnder == structure)
        return slot;
    ReadParts& parts = Parts();
    return &parts.ReadChildren(uint32_t(slot - parts.slots.data()), structure);
}
} // namespace

namespace
{
void PrefetchSlotRecords(const ReadParts::Slot& slot)
{
    __builtin_prefetch(slot.rect);
    for (uint32_t i = 0; i < slot.count; ++i)
        __builtin_prefetch(slot.parts[i].component);
}
} // namespace

void PrefetchLayoutElement(uint32_t element)
{
    const ReadParts& parts = Parts();
    if (element == 0 || element >= parts.slots.size())
        return;
    // The element's own records and those of its children, which its steps ask next.
    const ReadParts::Slot& slot = parts.slots[element];
    PrefetchSlotRecords(slot);
    if (slot.childrenUnder != slot.readUnder)
        return;
    for (uint32_t i = 0; i < slot.childCount; ++i)
        if (slot.children[i] != 0 && slot.children[i] < parts.slots.size())
            PrefetchSlotRecords(parts.slots[slot.children[i]]);
}

void PrefetchLayoutElementOf(RectTransform* rect)
{
    if (rect == nullptr)
        return;
    const ReadParts& parts = Parts();
    const uint32_t element = rect->m_LayoutSlot;
    if (element != 0 && element < parts.slots.size())
        __builtin_prefetch(&parts.slots[element]);
    // Its native record, which a placement writes.
    __builtin_prefetch(rect->GetNativePointer());
}

uint32_t LayoutElementOf(RectTransform* rect)
{
    return CurrentSlot(rect) != nullptr ? rect->m_LayoutSlot : 0;
}

LayoutElementRead ReadLayoutElement(uint32_t element)
{
    const ReadParts::Slot* slot = SlotWithChildren(CurrentSlot(element));
    if (slot == nullptr)
        return {};
    return {slot->rect, {slot->parts, slot->count}, {slot->children, slot->childCount}};
}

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
    parts.SweepIfWorthIt();
}

std::span<const LayoutPart> LayoutPartsOf(RectTransform* rect)
{
    const ReadParts::Slot* slot = CurrentSlot(rect);
    return slot != nullptr ? std::span<const LayoutPart>(slot->parts, slot->count) : std::span<const LayoutPart>();
}

int32_t LayoutChildCount(RectTransform* rect)
{
    const ReadParts::Slot* slot = SlotWithChildren(CurrentSlot(rect));
    return slot != nullptr ? int32_t(slot->childCount) : 0;
}

Ref<RectTransform> LayoutChild(RectTransform* rect, int32_t index)
{
    const ReadParts::Slot* slot = SlotWithChildren(CurrentSlot(rect));
    if (slot == nullptr || index < 0 || uint32_t(index) >= slot->childCount || slot->children[index] == 0)
        return nullptr;
    return Parts().slots[slot->children[index]].rect;
}

bool IsLayoutElementActive(RectTransform* rect)
{
    const ReadParts::Slot* slot = CurrentSlot(rect);
    return slot != nullptr && slot->gameObjectActive;
}

LayoutAxisScope::LayoutAxisScope() : m_Outer(Parts().axisScope)
{
    Parts().axisScope = ++Parts().axisScopesMade;
}

LayoutAxisScope::~LayoutAxisScope()
{
    Parts().axisScope = m_Outer;
}

LayoutSizesRead ReadLayoutSizes(RectTransform* rect, int32_t axis)
{
    ReadParts& parts = Parts();
    const ReadParts::Slot* slot = CurrentSlot(rect);
    if (slot == nullptr)
        return {};
    const uint32_t element = rect->m_LayoutSlot;
    const ReadParts::SlotMore& more = parts.more[element];
    if (parts.axisScope != 0 && more.keptScope == parts.axisScope && more.keptAxis == axis)
        return {&more.kept, {}, element};
    return {nullptr, {slot->parts, slot->count}, element};
}

void KeepLayoutSizes(uint32_t element, int32_t axis, const LayoutSizes& sizes)
{
    ReadParts& parts = Parts();
    if (parts.axisScope == 0 || element == 0 || element >= parts.more.size())
        return;
    ReadParts::SlotMore& more = parts.more[element];
    more.keptScope = parts.axisScope;
    more.keptAxis = axis;
    more.kept = sizes;
}

void ForgetKeptLayoutSizes(RectTransform* rect)
{
    ReadParts& parts = Parts();
    if (parts.Find(rect) != nullptr)
        parts.more[rect->m_LayoutSlot].keptScope = 0;
}

void ForgetLayoutParts(Component* part)
{
    Ref<RectTransform> rect = As<RectTransform>(part->get_transform());
    if (rect.Get() == nullptr)
        return;
    ReadParts& parts = Parts();
    if (ReadParts::Slot* slot = parts.Find(rect.Get()))
    {
        slot->readUnder = 0;
        parts.more[rect->m_LayoutSlot].keptScope = 0;
    }
}

namespace
{
uint64_t PlacementStampNow()
{
    return InternalCall<icall::RectTransform_GetPlacementStamp>()();
}

// The slot of a rect that has one; marks on a rect never read have nothing to skip.
ReadParts::Slot* MarkedSlot(RectTransform* rect)
{
    return rect != nullptr ? Parts().Find(rect) : nullptr;
}
} // namespace

void MarkLayoutChanged(RectTransform* rect)
{
    if (ReadParts::Slot* slot = MarkedSlot(rect))
        slot->changedAt = ++Parts().ticks;
}

void MarkLayoutChangedBelow(RectTransform* rect)
{
    MarkLayoutChanged(rect);
}

void NoteLayoutPlacement(RectTransform* rect, uint64_t advance)
{
    ReadParts& parts = Parts();
    parts.notedPlacements += advance;
    ReadParts::Slot* slot = MarkedSlot(rect);
    if (slot == nullptr || slot->moved || parts.visits == nullptr)
        return;
    slot->moved = true;
    parts.moved.push_back(rect->m_LayoutSlot);
}

uint64_t NotedPlacementChanges()
{
    return Parts().notedPlacements;
}

LayoutVisits::LayoutVisits(uint32_t root, bool mayKeep)
    : m_Outer(Parts().visits), m_Root(root), m_Start(++Parts().ticks), m_Structure(StructureStampNow()), m_Moved(Parts().moved.size()),
      m_Keeping(false), m_OwnParts(true)
{
    ReadParts& parts = Parts();
    parts.visits = this;
    if (!mayKeep || root == 0 || root >= parts.slots.size())
        return;
    const ReadParts::SlotMore& more = parts.more[root];
    m_Keeping = more.rootStructure == m_Structure && more.rootPlacement == PlacementStampNow();
}

LayoutVisits::~LayoutVisits()
{
    ReadParts& parts = Parts();
    parts.visits = m_Outer;
    for (size_t i = m_Moved; i < parts.moved.size(); ++i)
        if (parts.moved[i] < parts.slots.size())
            parts.slots[parts.moved[i]].moved = false;
    parts.moved.resize(m_Moved);
    if (m_Root == 0 || m_Root >= parts.slots.size())
        return;
    // A rebuild that changed the structure, or met a part of another kind, leaves nothing to keep.
    ReadParts::SlotMore& more = parts.more[m_Root];
    const bool keepable = m_OwnParts && StructureStampNow() == m_Structure;
    more.rootStructure = keepable ? m_Structure : 0;
    more.rootPlacement = keepable ? PlacementStampNow() : 0;
}

bool LayoutVisits::IsKeeping()
{
    return Parts().visits != nullptr && Parts().visits->m_Keeping;
}

uint64_t LayoutVisits::PlacementStamp()
{
    return PlacementStampNow();
}

uint64_t LayoutVisits::EnteredCount()
{
    return Parts().entered;
}

bool LayoutVisits::Enter(uint32_t element, bool& moved)
{
    ReadParts& parts = Parts();
    ReadParts::Slot& slot = parts.slots[element];
    if (!m_Keeping)
    {
        slot.visitedAt = m_Start;
        ++parts.entered;
        return true;
    }
    // A move is caught up on within the rebuild that made it. An element left alone keeps its
    // last visit, so a later pass still sees what changed since.
    moved = moved || slot.moved;
    const bool again = slot.visitedAt == m_Start;
    const uint64_t before = again ? parts.more[element].visitedBefore : slot.visitedAt;
    if (!moved && slot.changedAt <= before)
        return false;
    if (!again)
    {
        parts.more[element].visitedBefore = slot.visitedAt;
        slot.visitedAt = m_Start;
    }
    ++parts.entered;
    return true;
}

void LayoutVisits::Meet(uint32_t element)
{
    if (m_Keeping || !m_OwnParts)
        return;
    // A child nothing read is asked nothing.
    const ReadParts& parts = Parts();
    const ReadParts::Slot& slot = parts.slots[element];
    m_OwnParts = slot.ownParts;
    for (uint32_t i = 0; i < slot.childCount && m_OwnParts; ++i)
        m_OwnParts = parts.slots[slot.children[i]].ownParts;
}

} // namespace RederEngine::UI
