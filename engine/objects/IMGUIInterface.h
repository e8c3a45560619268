// The immediate-mode GUI module as the script behaviours reach it (GetIMGUIInterface): running
// one behaviour's OnGUI, registering behaviours that have OnGUI, and the display mask of a
// script class's OnGUI. Slots 0 to 6 in their fixed order, then freeing a behaviour's GUI record and
// the style copies of script field serialisation.
#pragma once
#include <cstdint>

struct BehaviourListNode;
struct GUIStyleFieldValue;
struct ControlIDList;
struct ManagedClass;
struct ManagedMethod;
namespace System
{
class Object;
}

class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    // True when the event ended up used.
    virtual bool DoGUI(int32_t display, ControlIDList& list, int32_t useGUILayout, int32_t skinMode, ManagedMethod* onGUI, int32_t instanceID) = 0;
    virtual void RegisterBehaviour(BehaviourListNode& node) = 0;
    virtual ManagedClass* GetGUIStyleClass() = 0;
    virtual void Unused3() {}
    virtual void Unused4() {}
    virtual bool Unused5() { return false; }
    // Display 0 only (1) when the class has no mask or asking threw.
    virtual int32_t GetGUITargetMask(System::Object* scriptType) = 0;
    // The behaviour's record, made on first need; freed with the behaviour.
    virtual ControlIDList& GetControlIDList(void*& record) = 0;
    virtual void ReleaseControlIDList(void*& record) = 0;
    // A managed style's native record to and from its stored form (script field serialisation).
    virtual void CopyStyleToStoredForm(const void* nativeStyle, GUIStyleFieldValue& stored) = 0;
    virtual void CopyStoredFormToStyle(const GUIStyleFieldValue& stored, void* nativeStyle) = 0;
};
