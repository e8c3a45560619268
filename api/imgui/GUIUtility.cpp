#include "api/imgui/GUIUtility.h"

#include <bit>
#include "api/imgui/GUI.h"
#include "api/imgui/GUIContent.h"
#include "api/imgui/GUILayoutUtility.h"
#include "api/imgui/GUISkin.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/ui/imgui/bindings/IMGUIABI.h"

namespace RederEngine
{
void GUIControlStateCache::Statics::cctor(Statics& statics)
{
    statics.s_StateCache = New<System::Collections::Generic::Dictionary<int32_t, System::Object>>();
}

namespace
{
bool SameParameters(const ManagedMethod* a, const ManagedMethod* b)
{
    if (a->parameters.size() != b->parameters.size())
        return false;
    for (size_t i = 0; i < a->parameters.size(); ++i)
        if (a->parameters[i].klass != b->parameters[i].klass)
            return false;
    return true;
}
} // namespace

int32_t GUITargetAttribute::GetGUITargetAttrValue(Ref<System::Type> klass, Ref<System::String> methodName)
{
    if (klass.Get() == nullptr || methodName.Get() == nullptr)
        return -1;
    const std::string name = methodName->ToUtf8();
    ManagedMethod* method = FindManagedMethodInClass(klass->GetClass(), name.c_str(), -1, kMethodLookupInstanceOnly);
    if (method == nullptr)
        return -1;
    // The method's own attributes, then those of the base methods it overrides; a derived
    // attribute class does not count.
    for (ManagedClass* c = method->klass; c != nullptr; c = c->parent)
        for (ManagedMethod* candidate : c->Methods())
        {
            if (candidate->isStatic || candidate->name != name || !SameParameters(candidate, method))
                continue;
            for (size_t i = 0; i < candidate->CustomAttributeCount(); ++i)
            {
                if (candidate->CustomAttribute(i) != ClassOf())
                    continue;
                System::Object* exception = nullptr;
                System::Object* attribute = NewManagedMethodAttribute(candidate, i, &exception);
                if (exception != nullptr)
                    Throw(Ref<System::Exception>(static_cast<System::Exception*>(exception)));
                return static_cast<GUITargetAttribute*>(attribute)->displayMask;
            }
        }
    return -1;
}

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus, Rect position)
{
    return InternalCall<icall::GUIUtility_GetControlID_Injected>()(hint, int32_t(focus), reinterpret_cast<const icall::RectABI*>(&position));
}

int32_t GUIUtility::get_hotControl() { return InternalCall<icall::GUIUtility_Internal_GetHotControl>()(); }
void GUIUtility::set_hotControl(int32_t id) { InternalCall<icall::GUIUtility_Internal_SetHotControl>()(id); }
int32_t GUIUtility::get_keyboardControl() { return InternalCall<icall::GUIUtility_Internal_GetKeyboardControl>()(); }
void GUIUtility::set_keyboardControl(int32_t id) { InternalCall<icall::GUIUtility_Internal_SetKeyboardControl>()(id); }
int32_t GUIUtility::get_guiDepth() { return InternalCall<icall::GUIUtility_get_guiDepth>()(); }
float GUIUtility::get_pixelsPerPoint() { return InternalCall<icall::GUIUtility_get_pixelsPerPoint>()(); }
void GUIUtility::set_mouseUsed(bool used) { InternalCall<icall::GUIUtility_set_mouseUsed>()(used); }
void GUIUtility::set_textFieldInput(bool focused) { InternalCall<icall::GUIUtility_set_textFieldInput>()(focused); }
Ref<System::String> GUIUtility::get_systemCopyBuffer()
{
    return Ref<System::String>(static_cast<System::String*>(InternalCall<icall::GUIUtility_get_systemCopyBuffer>()()));
}
void GUIUtility::set_systemCopyBuffer(Ref<System::String> text) { InternalCall<icall::GUIUtility_set_systemCopyBuffer>()(ManagedStringRef{text.Get()}); }

Rect GUIUtility::AlignRectToDevice(Rect rect)
{
    int32_t widthInPixels = 0, heightInPixels = 0;
    return AlignRectToDevice(rect, widthInPixels, heightInPixels);
}

Rect GUIUtility::AlignRectToDevice(Rect rect, int32_t& widthInPixels, int32_t& heightInPixels)
{
    icall::RectABI out{};
    InternalCall<icall::GUIUtility_AlignRectToDevice_Injected>()(reinterpret_cast<const icall::RectABI*>(&rect), &widthInPixels, &heightInPixels, &out);
    return std::bit_cast<Rect>(out);
}

void GUIUtility::RequireGUIPass()
{
    if (get_guiDepth() <= 0)
        ThrowNew<System::ArgumentException>(Str("You can only call GUI functions from inside OnGUI."));
}

Ref<System::Object> GUIUtility::StateObjectFor(Ref<System::Type> type, int32_t controlID)
{
    auto& cache = StaticsOf<GUIControlStateCache>().s_StateCache;
    Ref<System::Object> found;
    ManagedClass* klass = type->GetClass();
    if (cache->TryGetValue(controlID, found) && found.Get() != nullptr && found->GetManagedClass() == klass)
        return found;
    System::Object* exception = nullptr;
    Ref<System::Object> made(NewManagedObjectConstructed(klass, &exception));
    if (exception != nullptr)
        Throw(Ref<System::Exception>(static_cast<System::Exception*>(exception)));
    cache->set_Item(controlID, made.Get());
    return made;
}

Ref<System::Object> GUIUtility::GetDefaultSkin()
{
    System::Object* skin = InternalCall<icall::GUIUtility_Internal_GetDefaultSkin>()(StaticsOf<GUIUtility>().skinMode);
    return Ref<System::Object>(skin != nullptr && skin->GetManagedClass() == GUISkin::ClassOf() ? skin : nullptr);
}

void GUIUtility::ResetPassState()
{
    GUI::DoSetSkin(Ref<GUISkin>());
    GUI::set_changed(false);
}

bool GUIUtility::IsExitSignal(Ref<System::Exception> exception)
{
    System::Exception* current = exception.Get();
    if (current == nullptr)
        return false;
    ManagedClass* wrapper = System::Reflection::TargetInvocationException::ClassOf();
    while (current->GetManagedClass() == wrapper && current->get_InnerException().Get() != nullptr)
        current = current->get_InnerException().Get();
    return current->GetManagedClass() == GUIExitException::ClassOf();
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    Statics& statics = StaticsOf<GUIUtility>();
    statics.skinMode = skinMode;
    statics.ownerId = instanceID;
    ResetPassState();
    if (useGUILayout != 0)
        GUILayoutUtility::BeginRoots(instanceID);
}

void GUIUtility::EndGUI(int32_t layoutType)
{
    try
    {
        if (layoutType != 0 && Event::get_current()->get_type() == EventType::Layout)
        {
            if (layoutType == 1)
                GUILayoutUtility::SolveLayout();
            else if (layoutType == 2)
                GUILayoutUtility::SolveLayoutFullScreen();
        }
        GUILayoutUtility::SelectRoots(StaticsOf<GUIUtility>().ownerId, false);
        GUIContent::ClearTemps();
    }
    catch (...)
    {
        InternalCall<icall::GUIUtility_Internal_ExitGUI>()();
        throw;
    }
    InternalCall<icall::GUIUtility_Internal_ExitGUI>()();
}

bool GUIUtility::EndGUIFromException(Ref<System::Exception> exception)
{
    InternalCall<icall::GUIUtility_Internal_ExitGUI>()();
    return IsExitSignal(exception);
}

REDER_CLASS_BEGIN(GUIExitException, "RederEngine", "GUIExitException")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUIControlStateCache, "RederEngine", "GUIControlStateCache")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_StateCache);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUITargetAttribute, "RederEngine", "GUITargetAttribute")
    REDER_FIELD(displayMask);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(GetGUITargetAttrValue);
REDER_CLASS_END()

bool GUIUtility::EndContainerGUIFromException(Ref<System::Exception> exception)
{
    Ref<System::FuncOf<System::Exception, bool>> hook = StaticsOf<GUIUtility>().containerExceptionHook;
    return hook.Get() != nullptr && hook->Invoke(exception);
}

bool GUIUtility::ProcessEvent(int32_t instanceID, void* nativeEvent)
{
    Ref<System::FuncOf2<int32_t, void*, bool>> hook = StaticsOf<GUIUtility>().processEventHook;
    return hook.Get() != nullptr && hook->Invoke(instanceID, nativeEvent);
}

namespace
{
void RunHook(const Ref<System::Action>& hook)
{
    if (hook.Get() != nullptr)
        hook->Invoke();
}
} // namespace

void GUIUtility::MarkGUIChanged() { RunHook(StaticsOf<GUIUtility>().changedHook); }
void GUIUtility::TakeCapture() { RunHook(StaticsOf<GUIUtility>().takeCaptureHook); }
void GUIUtility::RemoveCapture() { RunHook(StaticsOf<GUIUtility>().releaseCaptureHook); }

REDER_CLASS_BEGIN(GUIUtility, "RederEngine", "GUIUtility")
    REDER_STATICS();
    REDER_STATIC_FIELD(skinMode);
    REDER_STATIC_FIELD(ownerId);
    REDER_STATIC_FIELD(takeCaptureHook);
    REDER_STATIC_FIELD(releaseCaptureHook);
    REDER_STATIC_FIELD(processEventHook);
    REDER_STATIC_FIELD(containerExceptionHook);
    REDER_STATIC_FIELD(changedHook);
    REDER_STATIC_METHOD_SIGNATURE(GetControlID, int32_t(FocusType));
    REDER_STATIC_METHOD_SIGNATURE(GetControlID, int32_t(int32_t, FocusType));
    REDER_STATIC_METHOD_SIGNATURE(GetControlID, int32_t(int32_t, FocusType, Rect));
    REDER_STATIC_METHOD_SIGNATURE(GetControlID, int32_t(FocusType, Rect));
    REDER_METHOD(get_hotControl);
    REDER_METHOD(set_hotControl);
    REDER_METHOD(get_keyboardControl);
    REDER_METHOD(set_keyboardControl);
    REDER_METHOD(get_guiDepth);
    REDER_METHOD(get_pixelsPerPoint);
    REDER_METHOD(set_mouseUsed);
    REDER_METHOD(set_textFieldInput);
    REDER_METHOD(get_systemCopyBuffer);
    REDER_METHOD(set_systemCopyBuffer);
    REDER_STATIC_METHOD_SIGNATURE(AlignRectToDevice, Rect(Rect));
    REDER_STATIC_METHOD_SIGNATURE(AlignRectToDevice, Rect(Rect, int32_t&, int32_t&));
    REDER_METHOD(RequireGUIPass);
    REDER_METHOD(StateObjectFor);
    REDER_METHOD(GetDefaultSkin);
    REDER_METHOD(ResetPassState);
    REDER_METHOD(IsExitSignal);
    REDER_METHOD(ShouldRethrow);
    REDER_METHOD(BeginGUI);
    REDER_METHOD(EndGUI);
    REDER_METHOD(EndGUIFromException);
    REDER_METHOD(EndContainerGUIFromException);
    REDER_METHOD(ProcessEvent);
    REDER_METHOD(MarkGUIChanged);
    REDER_METHOD(TakeCapture);
    REDER_METHOD(RemoveCapture);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_GetControlID_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_Internal_GetHotControl);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_Internal_SetHotControl);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_Internal_GetKeyboardControl);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_Internal_SetKeyboardControl);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_get_guiDepth);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_get_pixelsPerPoint);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_set_mouseUsed);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_set_textFieldInput);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_get_systemCopyBuffer);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_set_systemCopyBuffer);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_AlignRectToDevice_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_Internal_ExitGUI);
    REDER_INTERNAL_CALL_SITE(icall::GUIUtility_Internal_GetDefaultSkin);
REDER_CLASS_END()
} // namespace RederEngine
