// RederEngine.GUILayoutUtility: one layout tree per owner (the behaviour whose OnGUI runs, or a
// window). The layout pass records an entry per control into a new tree, which is solved at the
// end of that pass; every later pass of the same event declares the same controls in the same
// order and reads their rects back. RederEngine.GUILayoutRoots: the tree of one owner.
#pragma once
#include <cstdint>
#include "api/imgui/GUILayoutEntry.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedStack.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine
{
class GUILayoutRoots final : public System::Object
{
    REDER_CLASS(GUILayoutRoots, System::Object);

    void ctor();

    // The group that receives the next entry.
    Ref<GUILayoutGroup> topLevel;
    // The open groups; the bottom is the owner's top-level group.
    Ref<System::Collections::Generic::Stack<GUILayoutGroup>> groupStack;
    // Only a list of the fixed areas; never measured itself.
    Ref<GUILayoutGroup> freeGroups;
};

class GUILayoutUtility final : public System::Object
{
    REDER_CLASS(GUILayoutUtility, System::Object);

    struct Statics
    {
        Ref<System::Collections::Generic::Dictionary<int32_t, GUILayoutRoots>> storedLayouts;
        Ref<System::Collections::Generic::Dictionary<int32_t, GUILayoutRoots>> storedWindows;
        // The selected owner's three fields; every operation works on it.
        Ref<GUILayoutRoots> current;
        Rect placeholderRect;
        static void cctor(Statics& statics);
    };

    static Ref<GUILayoutRoots> get_current() { return StaticsOf<GUILayoutUtility>().current; }
    static Ref<GUILayoutRoots> SelectRoots(int32_t ownerId, bool forWindow);
    static void BeginRoots(int32_t ownerId);
    static void BeginWindowRoots(int32_t windowId, Ref<GUIStyle> style, GUISizeOptions options);
    static void SolveLayout();
    static void SolveLayoutFullScreen();
    static Ref<GUILayoutGroup> OpenGroup(Ref<GUIStyle> style, GUISizeOptions options, Ref<System::Type> groupType);
    static void CloseGroup();
    static Ref<GUILayoutGroup> OpenArea(Ref<GUIStyle> style, Ref<System::Type> groupType);
    // (0, 0, 1, 1) in the layout pass and in a used one; else the next solved rect.
    static Rect ReserveRect(Ref<GUIContent> content, Ref<GUIStyle> style, GUISizeOptions options);
    static Rect ReserveRect(float minWidth, float maxWidth, float minHeight, float maxHeight, Ref<GUIStyle> style, GUISizeOptions options);
    // An argument error for a type that is not a layout group.
    static Ref<GUILayoutGroup> NewGroup(Ref<System::Type> groupType);
    // This system makes no windows: the rectangle is empty and a move does nothing.
    static Rect Internal_GetWindowRect(int32_t windowId);
    static void Internal_MoveWindow(int32_t windowId, Rect rect);
    // Pops the innermost group; the one below receives the next entries.
    static void PopGroup();

    template<class Group>
    static Ref<System::Type> GroupType()
    {
        return Ref<System::Type>(static_cast<System::Type*>(ManagedClassTypeObject(Group::ClassOf())));
    }

private:
    static Rect ReserveEntry(Ref<GUILayoutEntry> entry);
    // The layout pass starts a new tree under the roots.
    static void StartTree(Ref<GUILayoutRoots> roots, Ref<GUILayoutGroup> top);
    static Ref<GUILayoutGroup> OpenGroupIn(Ref<GUILayoutGroup> parent, Ref<GUIStyle> style, GUISizeOptions options, Ref<System::Type> groupType);
    static void SolveFreeGroups(Ref<GUILayoutGroup> list);
    static void SolveGroup(Ref<GUILayoutGroup> group);
    static bool IsLayoutPass();
};
} // namespace RederEngine
