// ScreenSingleton: a window component of which one instance per class lives at a time; it
// registers itself when it wakes and starts hidden.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"

class ScreenSingleton : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ScreenSingleton, RederEngine::MonoBehaviour);
    struct Statics
    {
        // One registered instance per class; dead entries are replaced.
        Ref<System::Collections::Generic::List<ScreenSingleton>> instances;
    };

    // The registered instance of this exact class, or null.
    static Ref<ScreenSingleton> get_Instance(ManagedClass* type);
    template<class T>
    static Ref<T> get_Instance()
    {
        return static_cast<T*>(get_Instance(T::ClassOf()).Get());
    }
    // A second live instance of the same class raises InvalidOperationException.
    void Awake();
    void SetShown(bool shown);
    bool get_IsShown();
};
