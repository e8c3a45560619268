#include "api/imgui/GUILayoutUtility.h"

#include <algorithm>
#include <bit>
#include <string>
#include "api/core/Debug.h"
#include "api/core/Screen.h"
#include "api/imgui/Event.h"
#include "api/imgui/GUIUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/ui/imgui/bindings/IMGUIABI.h"

namespace RederEngine
{
void GUILayoutRoots::ctor()
{
    topLevel = New<GUILayoutGroup>();
    groupStack = New<System::Collections::Generic::Stack<GUILayoutGroup>>();
    groupStack->Push(topLevel);
    freeGroups = New<GUILayoutGroup>();
}

void GUILayoutUtility::Statics::cctor(Statics& statics)
{
    statics.storedLayouts = New<System::Collections::Generic::Dictionary<int32_t, GUILayoutRoots>>();
    statics.storedWindows = New<System::Collections::Generic::Dictionary<int32_t, GUILayoutRoots>>();
    statics.current = New<GUILayoutRoots>();
    statics.placeholderRect = Rect{0, 0, 1, 1};
}

bool GUILayoutUtility::IsLayoutPass()
{
    return Event::get_current()->get_type() == EventType::Layout;
}

Ref<GUILayoutRoots> GUILayoutUtility::SelectRoots(int32_t ownerId, bool forWindow)
{
    Statics& statics = StaticsOf<GUILayoutUtility>();
    auto& stored = forWindow ? statics.storedWindows : statics.storedLayouts;
    Ref<GUILayoutRoots> roots;
    if (!stored->TryGetValue(ownerId, roots))
    {
        roots = New<GUILayoutRoots>();
        stored->set_Item(ownerId, roots);
    }
    statics.current->topLevel = roots->topLevel;
    statics.current->groupStack = roots->groupStack;
    statics.current->freeGroups = roots->freeGroups;
    return roots;
}

void GUILayoutUtility::BeginRoots(int32_t ownerId)
{
    Ref<GUILayoutRoots> roots = SelectRoots(ownerId, false);
    if (IsLayoutPass())
        StartTree(roots, New<GUILayoutGroup>());
}

void GUILayoutUtility::BeginWindowRoots(int32_t windowId, Ref<GUIStyle> style, GUISizeOptions options)
{
    Ref<GUILayoutRoots> roots = SelectRoots(windowId, true);
    if (!IsLayoutPass())
        return;
    Ref<GUILayoutGroup> top = New<GUILayoutGroup>();
    top->set_style(style);
    top->windowId = windowId;
    if (options.Get() != nullptr)
        top->TakeOptions(options);
    StartTree(roots, top);
}

void GUILayoutUtility::StartTree(Ref<GUILayoutRoots> roots, Ref<GUILayoutGroup> top)
{
    Ref<GUILayoutRoots> current = get_current();
    roots->topLevel = current->topLevel = top;
    roots->groupStack->Clear();
    roots->groupStack->Push(top);
    current->groupStack = roots->groupStack;
    roots->freeGroups = current->freeGroups = New<GUILayoutGroup>();
}

void GUILayoutUtility::SolveLayout()
{
    Ref<GUILayoutRoots> current = get_current();
    Ref<GUILayoutGroup> top = current->topLevel;
    if (top->windowId == -1)
    {
        const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
        top->MeasureWidth();
        top->PlaceHorizontally(0, std::min(float(Screen::get_width()) / pixelsPerPoint, top->maxWidth));
        top->MeasureHeight();
        top->PlaceVertically(0, std::min(float(Screen::get_height()) / pixelsPerPoint, top->maxHeight));
    }
    else
        SolveGroup(top);
    SolveFreeGroups(current->freeGroups);
}

void GUILayoutUtility::SolveLayoutFullScreen()
{
    Ref<GUILayoutRoots> current = get_current();
    Ref<GUILayoutGroup> top = current->topLevel;
    if (top.Get() == nullptr)
    {
        Debug::LogError(Str("GUILayout state invalid. Verify that all layout Begin/End calls match"));
        return;
    }
    const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
    top->MeasureWidth();
    top->PlaceHorizontally(0, float(Screen::get_width()) / pixelsPerPoint);
    top->MeasureHeight();
    top->PlaceVertically(0, float(Screen::get_height()) / pixelsPerPoint);
    SolveFreeGroups(current->freeGroups);
}

void GUILayoutUtility::SolveFreeGroups(Ref<GUILayoutGroup> list)
{
    for (int32_t i = 0; i < list->entries->get_Count(); ++i)
        SolveGroup(Cast<GUILayoutGroup>((*list->entries)[i]));
    list->Rewind();
}

namespace
{
float ClampToGiven(float value, float minimum, float maximum)
{
    if (value < minimum)
        return minimum;
    return value > maximum ? maximum : value;
}
} // namespace

void GUILayoutUtility::SolveGroup(Ref<GUILayoutGroup> group)
{
    // The limits set before measuring: a fixed area keeps exactly its declared size.
    const float minWidth = group->minWidth, maxWidth = group->maxWidth;
    group->MeasureWidth();
    group->PlaceHorizontally(group->rect.m_XMin, ClampToGiven(group->maxWidth, minWidth, maxWidth));
    const float minHeight = group->minHeight, maxHeight = group->maxHeight;
    group->MeasureHeight();
    group->PlaceVertically(group->rect.m_YMin, ClampToGiven(group->maxHeight, minHeight, maxHeight));
}

Ref<GUILayoutGroup> GUILayoutUtility::NewGroup(Ref<System::Type> groupType)
{
    if (!GroupType<GUILayoutGroup>()->IsAssignableFrom(groupType))
        ThrowNew<System::ArgumentException>(Str("OpenGroup can only be called with GUILayoutGroup and its derived types"));
    System::Object* exception = nullptr;
    Ref<System::Object> made(NewManagedObjectConstructed(groupType->GetClass(), &exception));
    if (exception != nullptr)
        Throw(Ref<System::Exception>(static_cast<System::Exception*>(exception)));
    return Cast<GUILayoutGroup>(made);
}

Ref<GUILayoutGroup> GUILayoutUtility::OpenGroup(Ref<GUIStyle> style, GUISizeOptions options, Ref<System::Type> groupType)
{
    return OpenGroupIn(get_current()->topLevel, style, options, groupType);
}

Ref<GUILayoutGroup> GUILayoutUtility::OpenArea(Ref<GUIStyle> style, Ref<System::Type> groupType)
{
    return OpenGroupIn(get_current()->freeGroups, style, GUISizeOptions(), groupType);
}

Ref<GUILayoutGroup> GUILayoutUtility::OpenGroupIn(Ref<GUILayoutGroup> parent, Ref<GUIStyle> style, GUISizeOptions options, Ref<System::Type> groupType)
{
    Ref<GUILayoutGroup> group;
    const EventType type = Event::get_current()->get_type();
    if (type == EventType::Layout || type == EventType::Used)
    {
        group = NewGroup(groupType);
        group->set_style(style);
        if (options.Get() != nullptr)
            group->TakeOptions(options);
        parent->Add(group);
    }
    else
    {
        Ref<GUILayoutEntry> next = parent->Next();
        if (next.Get() == nullptr || !ManagedClassIsSubclassOf(next->GetManagedClass(), GUILayoutGroup::ClassOf()))
        {
            const std::string message = "GUILayout: Mismatched LayoutGroup." + EventTypeName(type);
            ThrowNew<System::ArgumentException>(Str(message.c_str()));
        }
        group = Ref<GUILayoutGroup>(static_cast<GUILayoutGroup*>(next.Get()));
        group->Rewind();
    }
    Ref<GUILayoutRoots> current = get_current();
    current->groupStack->Push(group);
    current->topLevel = group;
    return group;
}

void GUILayoutUtility::CloseGroup()
{
    if (get_current()->groupStack->get_Count() == 0)
    {
        Debug::LogError(Str("You are ending a layout group that was never begun (there are more End calls than Begin calls)."));
        return;
    }
    PopGroup();
}

void GUILayoutUtility::PopGroup()
{
    Ref<GUILayoutRoots> current = get_current();
    current->groupStack->Pop();
    Ref<GUILayoutGroup> top;
    current->topLevel = current->groupStack->TryPeek(top) ? top : New<GUILayoutGroup>();
}

Rect GUILayoutUtility::ReserveEntry(Ref<GUILayoutEntry> entry)
{
    get_current()->topLevel->Add(entry);
    return StaticsOf<GUILayoutUtility>().placeholderRect;
}

Rect GUILayoutUtility::ReserveRect(Ref<GUIContent> content, Ref<GUIStyle> style, GUISizeOptions options)
{
    GUIUtility::RequireGUIPass();
    const EventType type = Event::get_current()->get_type();
    if (type == EventType::Layout)
    {
        if (style->get_heightDependsOnWidth())
            return ReserveEntry(New<GUIWrappingEntry>(style, content, options));
        Vector2 constraints{0, 0};
        for (int32_t i = 0; options.Get() != nullptr && i < options->get_Length(); ++i)
        {
            Ref<GUISizeOption> option = (*options)[i];
            if (option->kind == GUISizeOption::MaxWidth)
                constraints.x = option->FloatValue();
            else if (option->kind == GUISizeOption::MaxHeight)
                constraints.y = option->FloatValue();
        }
        const Vector2 size = style->CalcSizeWithConstraints(content, constraints);
        return ReserveEntry(New<GUILayoutEntry>(size.x, size.x, size.y, size.y, style, options));
    }
    if (type == EventType::Used)
        return StaticsOf<GUILayoutUtility>().placeholderRect;
    return get_current()->topLevel->Next()->rect;
}

Rect GUILayoutUtility::ReserveRect(float minWidth, float maxWidth, float minHeight, float maxHeight, Ref<GUIStyle> style, GUISizeOptions options)
{
    const EventType type = Event::get_current()->get_type();
    if (type == EventType::Layout)
        return ReserveEntry(New<GUILayoutEntry>(minWidth, maxWidth, minHeight, maxHeight, style, options));
    if (type == EventType::Used)
        return StaticsOf<GUILayoutUtility>().placeholderRect;
    return get_current()->topLevel->Next()->rect;
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowId)
{
    icall::RectABI out{};
    InternalCall<icall::GUILayoutUtility_Internal_GetWindowRect_Injected>()(windowId, &out);
    return std::bit_cast<Rect>(out);
}

void GUILayoutUtility::Internal_MoveWindow(int32_t windowId, Rect rect)
{
    const auto value = std::bit_cast<icall::RectABI>(rect);
    InternalCall<icall::GUILayoutUtility_Internal_MoveWindow_Injected>()(windowId, &value);
}

REDER_CLASS_BEGIN(GUILayoutRoots, "RederEngine", "GUILayoutRoots")
    REDER_FIELD(topLevel);
    REDER_FIELD(groupStack);
    REDER_FIELD(freeGroups);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUILayoutUtility, "RederEngine", "GUILayoutUtility")
    REDER_STATICS();
    REDER_STATIC_FIELD(storedLayouts);
    REDER_STATIC_FIELD(storedWindows);
    REDER_STATIC_FIELD(current);
    REDER_STATIC_FIELD(placeholderRect);
    REDER_METHOD(get_current);
    REDER_METHOD(SelectRoots);
    REDER_METHOD(BeginRoots);
    REDER_METHOD(BeginWindowRoots);
    REDER_METHOD(SolveLayout);
    REDER_METHOD(SolveLayoutFullScreen);
    REDER_METHOD(OpenGroup);
    REDER_METHOD(CloseGroup);
    REDER_METHOD(OpenArea);
    REDER_STATIC_METHOD_SIGNATURE(ReserveRect, Rect(Ref<GUIContent>, Ref<GUIStyle>, GUISizeOptions));
    REDER_STATIC_METHOD_SIGNATURE(ReserveRect, Rect(float, float, float, float, Ref<GUIStyle>, GUISizeOptions));
    REDER_METHOD(NewGroup);
    REDER_METHOD(PopGroup);
    REDER_METHOD(Internal_GetWindowRect);
    REDER_METHOD(Internal_MoveWindow);
    REDER_INTERNAL_CALL_SITE(icall::GUILayoutUtility_Internal_GetWindowRect_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUILayoutUtility_Internal_MoveWindow_Injected);
REDER_CLASS_END()
} // namespace RederEngine
