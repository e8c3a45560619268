#include "engine/scripting/bindings/core/CoreBindings.h"

#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/objects/StructureStamp.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/RectOffsetABI.h"

namespace rect_offset_bindings
{
using icall::RectABI;
using icall::RectOffsetABI;

// A managed List`1 keeps its backing array in its first field.
constexpr size_t kListItemsOffset = 16;

RectOffsetABI& SelfOffset(System::Object* self)
{
    return GetWrapperSelf<RectOffsetABI>(self);
}

void* InternalCreate()
{
    void* memory = MallocWithLabel(sizeof(RectOffsetABI), alignof(RectOffsetABI), kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(RectOffsetABI));
    return memory;
}

void InternalDestroy(void* offset)
{
    FreeWithLabel(offset, kMemDefault);
}

int32_t GetLeft(System::Object* self) { return SelfOffset(self).left; }
// A side that changes moves the placement stamp: layout groups read their padding from here.
void SetSide(int32_t& side, int32_t value)
{
    if (side == value)
        return;
    side = value;
    AdvancePlacementStamp();
}

void SetLeft(System::Object* self, int32_t value) { SetSide(SelfOffset(self).left, value); }
int32_t GetRight(System::Object* self) { return SelfOffset(self).right; }
void SetRight(System::Object* self, int32_t value) { SetSide(SelfOffset(self).right, value); }
int32_t GetTop(System::Object* self) { return SelfOffset(self).top; }
void SetTop(System::Object* self, int32_t value) { SetSide(SelfOffset(self).top, value); }
int32_t GetBottom(System::Object* self) { return SelfOffset(self).bottom; }
void SetBottom(System::Object* self, int32_t value) { SetSide(SelfOffset(self).bottom, value); }
int32_t GetHorizontal(System::Object* self) { return SelfOffset(self).left + SelfOffset(self).right; }
int32_t GetVertical(System::Object* self) { return SelfOffset(self).top + SelfOffset(self).bottom; }

// The width and height come from the moved edges, so their rounding follows the edges'.
void Add(System::Object* self, const RectABI* rect, RectABI* result)
{
    const RectOffsetABI& offset = SelfOffset(self);
    RectABI r;
    r.x = rect->x - float(offset.left);
    r.y = rect->y - float(offset.top);
    r.width = (rect->x + rect->width + float(offset.right)) - r.x;
    r.height = (rect->y + rect->height + float(offset.bottom)) - r.y;
    *result = r;
}

void Remove(System::Object* self, const RectABI* rect, RectABI* result)
{
    const RectOffsetABI& offset = SelfOffset(self);
    RectABI r;
    r.x = rect->x + float(offset.left);
    r.y = rect->y + float(offset.top);
    r.width = (rect->x + rect->width - float(offset.right)) - r.x;
    r.height = (rect->y + rect->height - float(offset.bottom)) - r.y;
    *result = r;
}

System::Object* ExtractArrayFromList(System::Object* list)
{
    if (list == nullptr)
        return nullptr;
    System::Object* items;
    std::memcpy(&items, reinterpret_cast<const char*>(list) + kListItemsOffset, sizeof(items));
    return items;
}
} // namespace rect_offset_bindings

void RegisterRectOffsetInternalCalls()
{
    using namespace rect_offset_bindings;
    RegisterInternalCall<icall::RectOffset_InternalCreate>(&InternalCreate);
    RegisterInternalCall<icall::RectOffset_InternalDestroy>(&InternalDestroy);
    RegisterInternalCall<icall::RectOffset_get_left>(&GetLeft);
    RegisterInternalCall<icall::RectOffset_set_left>(&SetLeft);
    RegisterInternalCall<icall::RectOffset_get_right>(&GetRight);
    RegisterInternalCall<icall::RectOffset_set_right>(&SetRight);
    RegisterInternalCall<icall::RectOffset_get_top>(&GetTop);
    RegisterInternalCall<icall::RectOffset_set_top>(&SetTop);
    RegisterInternalCall<icall::RectOffset_get_bottom>(&GetBottom);
    RegisterInternalCall<icall::RectOffset_set_bottom>(&SetBottom);
    RegisterInternalCall<icall::RectOffset_get_horizontal>(&GetHorizontal);
    RegisterInternalCall<icall::RectOffset_get_vertical>(&GetVertical);
    RegisterInternalCall<icall::RectOffset_Add_Injected>(&Add);
    RegisterInternalCall<icall::RectOffset_Remove_Injected>(&Remove);
}

void RegisterNoAllocHelpersInternalCalls()
{
    using namespace rect_offset_bindings;
    RegisterInternalCall<icall::NoAllocHelpers_ExtractArrayFromList>(&ExtractArrayFromList);
}
