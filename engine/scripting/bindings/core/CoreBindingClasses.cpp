#include "engine/scripting/bindings/core/CoreBindings.h"

#include <iterator>
#include "engine/scripting/bindings/InternalCallRegistration.h"

const InternalCallClassEntry kCoreBindingClasses[] = {
    {"RederEngine.Behaviour", &RegisterBehaviourInternalCalls},
    {"RederEngine.Component", &RegisterComponentInternalCalls},
    {"RederEngine.GameObject", &RegisterGameObjectInternalCalls},
    {"RederEngine.MonoBehaviour", &RegisterMonoBehaviourInvokeInternalCalls},
    {"RederEngine.Object", &RegisterObjectInternalCalls},
    {"RederEngine.RectTransform", &RegisterRectTransformInternalCalls},
    {"RederEngine.ScriptableObject", &RegisterScriptableObjectInternalCalls},
    {"RederEngine.Transform", &RegisterTransformInternalCalls},
};
const size_t kCoreBindingClassCount = std::size(kCoreBindingClasses);
