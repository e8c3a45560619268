// What a component's class does in layout, read once per class from its class record: which
// layout interfaces it implements and where each sits in its objects. Layout passes test and
// reach the interfaces through this instead of casting every component of every element.
//
// Each element's parts (its components with a layout role, in component order), their activity,
// its children and its game object's activity are read once and kept from one rebuild to the
// next: every step and query answers from them while the scene's structure stamp holds (no
// component, activity or child list changed anywhere). After a change an element is read again
// when next asked: its parts only when its own component list changed (its stamp), or a toolkit
// part came to it or a part was destroyed meanwhile.
#pragma once
#include <cstdint>
#include <span>
#include "api/core/RectTransform.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/bindings/GameObjectABI.h"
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
    // The toolkit's own class, whose answers change only with a request for layout (or a
    // change of structure or placement): a rebuild may keep what it answered before.
    bool own = false;
    // A provider whose input steps do nothing (it answers from its own state): they are not called.
    bool idleInput = false;

    bool Any() const { return provider >= 0 || driver >= 0 || ignorable >= 0; }
};

const LayoutRoles& LayoutRolesOf(Component* component);

// The interface at the offset the roles give; the roles must have it.
template<class Interface>
Interface* LayoutInterfaceAt(Component* component, int32_t offset)
{
    return reinterpret_cast<Interface*>(reinterpret_cast<char*>(component) + offset);
}

// The scene's structure stamp now (see above).
inline uint64_t StructureStampNow()
{
    static const std::atomic<uint64_t>* const s_Stamp = InternalCall<icall::GameObject_GetStructureStampLocation>()();
    static uint64_t s_Unkept = 0;
    return s_Stamp != nullptr ? s_Stamp->load(std::memory_order_relaxed) : ++s_Unkept;
}

struct LayoutPart
{
    Component* component;
    const LayoutRoles* roles;
    // The part's activity when its element was read, under this structure stamp.
    uint64_t readUnder;
    bool active;
};

// Plain components count as active, behaviours only when active and enabled: as read, while the
// structure holds, else asked again.
inline bool IsActiveLayoutPart(const LayoutPart& part)
{
    if (!part.roles->behaviour)
        return true;
    return part.readUnder == StructureStampNow() ? part.active : static_cast<Behaviour*>(part.component)->get_isActiveAndEnabled();
}

// The rect's index-th child as the managed Transform answers it (GetChild); a child that is not a
// RectTransform is null. Index must be below LayoutChildCount.
int32_t LayoutChildCount(RectTransform* rect);
Ref<RectTransform> LayoutChild(RectTransform* rect, int32_t index);
// Whether the rect's game object is active in the hierarchy.
bool IsLayoutElementActive(RectTransform* rect);

// What layout read of a RectTransform, found by its element index.
struct LayoutElementRead
{
    RectTransform* rect = nullptr; // null: the element's rect was destroyed
    std::span<const LayoutPart> parts;
    // Element indices of the children in child order; 0 for a child that is no RectTransform.
    std::span<const uint32_t> children;
};

// Passes walk many elements whose records lie all over memory: they fetch the records of an
// element a few steps ahead while working on this one. By element index, or by rect.
void PrefetchLayoutElement(uint32_t element);
void PrefetchLayoutElementOf(RectTransform* rect);

// The rect's element index, read if it has none; 0 for a null or destroyed rect.
uint32_t LayoutElementOf(RectTransform* rect);
// The element as it is now, read again when the structure moved on. Element 0 reads as none.
LayoutElementRead ReadLayoutElement(uint32_t element);

// Changes between rebuilds. The rect's answers changed (it asked for layout), or something's
// below it did.
void MarkLayoutChanged(RectTransform* rect);
void MarkLayoutChangedBelow(RectTransform* rect);
// A placement during a rebuild moved the rect (the placement stamp moved on by advance): its
// later passes visit all of it.
void NoteLayoutPlacement(RectTransform* rect, uint64_t advance);
// How far noted placements moved the placement stamp, in all.
uint64_t NotedPlacementChanges();

// One rebuild of a root's tree. A rebuild that may keep what did not change does so when the
// root's last rebuild left the structure and the placements as they are now and met only the
// toolkit's own parts: it then goes into an element only when the element or something below it
// asked for layout since its last visit, or when it or an ancestor was moved. Visits may nest (a
// rebuild run from within another).
class LayoutVisits
{
public:
    LayoutVisits(uint32_t root, bool mayKeep);
    ~LayoutVisits();
    LayoutVisits(const LayoutVisits&) = delete;
    LayoutVisits& operator=(const LayoutVisits&) = delete;

    // Whether the pass goes into the element. moved says an ancestor was moved, and receives
    // whether this element was.
    bool Enter(uint32_t element, bool& moved);
    // The parts of an element visited, and of its children, after its steps: a class not the
    // toolkit's own keeps the next rebuild whole.
    void Meet(uint32_t element);

    // Whether the innermost rebuild running keeps what did not change: its placements then note
    // what they moved.
    static bool IsKeeping();
    static uint64_t PlacementStamp();
    // How many elements rebuilds went into so far, all passes counted.
    static uint64_t EnteredCount();

private:
    LayoutVisits* m_Outer;
    uint32_t m_Root;
    uint64_t m_Start;
    uint64_t m_Structure;
    size_t m_Moved;
    bool m_Keeping;
    bool m_OwnParts;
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

// What a size query of the rect along the axis needs, found once: the sizes kept (null when
// none) or else the parts to ask, and the element to keep the answer with.
struct LayoutSizesRead
{
    const LayoutSizes* kept = nullptr;
    std::span<const LayoutPart> parts;
    uint32_t element = 0;
};
LayoutSizesRead ReadLayoutSizes(RectTransform* rect, int32_t axis);
void KeepLayoutSizes(uint32_t element, int32_t axis, const LayoutSizes& sizes);
// The element's own steps ran: its sizes are asked again.
void ForgetKeptLayoutSizes(RectTransform* rect);

// The component came to its element: the element's parts are read again on next use. Lists
// handed out before stay as they were while a scope lives.
void ForgetLayoutParts(Component* part);
} // namespace RederEngine::UI
