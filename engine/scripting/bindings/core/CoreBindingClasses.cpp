#include "engine/scripting/bindings/core/CoreBindings.h"

#include <iterator>
#include "engine/scripting/bindings/InternalCallRegistration.h"

const InternalCallClassEntry kCoreBindingClasses[] = {
    {"RederEngine.AnimationCurve", &RegisterAnimationCurveInternalCalls},
    {"RederEngine.Application", &RegisterApplicationInternalCalls},
    {"RederEngine.Behaviour", &RegisterBehaviourInternalCalls},
    {"RederEngine.Component", &RegisterComponentInternalCalls},
    {"RederEngine.Debug", &RegisterDebugInternalCalls},
    {"RederEngine.GameObject", &RegisterGameObjectInternalCalls},
    {"RederEngine.Gizmos", &RegisterGizmosInternalCalls},
    {"RederEngine.Gradient", &RegisterGradientInternalCalls},
    {"RederEngine.iOS.Device", &RegisterDeviceInternalCalls},
    {"RederEngine.Handheld", &RegisterHandheldInternalCalls},
    {"RederEngine.iOS.NotificationHelper", &RegisterNotificationHelperInternalCalls},
    {"RederEngine.Hash128", &RegisterHash128InternalCalls},
    {"RederEngine.Input", &RegisterInputInternalCalls},
    {"RederEngine.Matrix4x4", &RegisterMatrix4x4InternalCalls},
    {"RederEngine.MonoBehaviour", &RegisterMonoBehaviourInvokeInternalCalls},
    {"RederEngine.NoAllocHelpers", &RegisterNoAllocHelpersInternalCalls},
    {"RederEngine.Object", &RegisterObjectInternalCalls},
    {"RederEngine.PlayerConnectionInternal", &RegisterPlayerConnectionInternalCalls},
    {"RederEngine.PlayerPrefs", &RegisterPlayerPrefsInternalCalls},
    {"RederEngine.Playables.PlayableGraph", &RegisterPlayableGraphInternalCalls},
    {"RederEngine.Playables.PlayableHandle", &RegisterPlayableInternalCalls},
    {"RederEngine.Playables.PlayableOutputHandle", &RegisterPlayableOutputHandleInternalCalls},
    {"RederEngine.QualitySettings", &RegisterQualitySettingsInternalCalls},
    {"RederEngine.Quaternion", &RegisterQuaternionInternalCalls},
    {"RederEngine.Random", &RegisterRandomInternalCalls},
    {"RederEngine.RectOffset", &RegisterRectOffsetInternalCalls},
    {"RederEngine.RectTransform", &RegisterRectTransformInternalCalls},
    {"RederEngine.Resources", &RegisterResourcesInternalCalls},
    {"RederEngine.ScriptableObject", &RegisterScriptableObjectInternalCalls},
    {"RederEngine.SystemInfo", &RegisterSystemInfoInternalCalls},
    {"RederEngine.TextAsset", &RegisterTextAssetInternalCalls},
    {"RederEngine.TouchScreenKeyboard", &RegisterTouchScreenKeyboardInternalCalls},
    {"RederEngine.Time", &RegisterTimeInternalCalls},
    {"RederEngine.Transform", &RegisterTransformInternalCalls},
    {"RederEngine.UnhandledExceptionHandler", &RegisterUnhandledExceptionHandlerInternalCalls},
};
const size_t kCoreBindingClassCount = std::size(kCoreBindingClasses);
