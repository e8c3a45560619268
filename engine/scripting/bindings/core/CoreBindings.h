// The core engine's internal calls: one registration function per managed class, and the list
// of them that the program hands to SetInternalCallClassList beside its own.
#pragma once
#include <cstddef>

struct InternalCallClassEntry;
class Transform;

void RegisterComponentInternalCalls();
void RegisterGameObjectInternalCalls();
void RegisterBehaviourInternalCalls();
void RegisterTransformInternalCalls();
void RegisterRectTransformInternalCalls();
void RegisterObjectInternalCalls();
void RegisterTimeInternalCalls();
void RegisterApplicationInternalCalls();
void RegisterSystemInfoInternalCalls();
void RegisterRandomInternalCalls();
void RegisterDebugInternalCalls();
void RegisterPlayerConnectionInternalCalls();
void RegisterPlayerPrefsInternalCalls();
void RegisterQuaternionInternalCalls();
void RegisterMatrix4x4InternalCalls();
void RegisterHash128InternalCalls();
void RegisterAnimationCurveInternalCalls();
void RegisterGradientInternalCalls();
void RegisterRectOffsetInternalCalls();
void RegisterNoAllocHelpersInternalCalls();
void RegisterPlayableInternalCalls();
void RegisterPlayableGraphInternalCalls();
void RegisterPlayableOutputHandleInternalCalls();
void RegisterGizmosInternalCalls();
void RegisterDeviceInternalCalls();
void RegisterQualitySettingsInternalCalls();
void RegisterNotificationHelperInternalCalls();
void RegisterUnhandledExceptionHandlerInternalCalls();
void RegisterResourcesInternalCalls();
void RegisterTextAssetInternalCalls();
void RegisterMonoBehaviourInvokeInternalCalls();
void RegisterScriptableObjectInternalCalls();
void RegisterInputInternalCalls();
void RegisterTouchScreenKeyboardInternalCalls();
void RegisterHandheldInternalCalls();

// GameObject.Find's lookup: null for a null or empty path and for "/" alone.
Transform* FindGameObjectTransformByPath(const char* path);

// Every class above, by full managed name.
extern const InternalCallClassEntry kCoreBindingClasses[];
extern const size_t kCoreBindingClassCount;
