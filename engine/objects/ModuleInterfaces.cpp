#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/GameObject.h"

REDER_IMPLEMENT_MODULE_INTERFACE(IIMGUI, GetIMGUIInterface, SetIMGUIInterface)
REDER_IMPLEMENT_MODULE_INTERFACE(IPhysics, GetPhysicsModuleInterface, SetPhysicsModuleInterface)
REDER_IMPLEMENT_MODULE_INTERFACE(TextRendering::ITextRendering, GetTextRenderingInterface, SetTextRenderingInterface)
REDER_IMPLEMENT_MODULE_INTERFACE(IAnimation, GetAnimationModuleInterface, SetAnimationModuleInterface)
REDER_IMPLEMENT_MODULE_INTERFACE(ICaptureScreenshot, GetCaptureScreenshotInterface, SetCaptureScreenshotInterface)
REDER_IMPLEMENT_MODULE_INTERFACE(IWind, GetWindInterface, SetWindInterface)
REDER_IMPLEMENT_MODULE_INTERFACE(IParticleSystem, GetParticleSystemInterface, SetParticleSystemInterface)
REDER_IMPLEMENT_MODULE_INTERFACE(IPhysics2D, GetPhysicsManager2D, SetPhysicsManager2D)
REDER_IMPLEMENT_MODULE_INTERFACE(IRaycast, GetRaycastInterface, SetRaycastInterface)
REDER_IMPLEMENT_MODULE_INTERFACE(IAnimationStateNetworkProvider, GetAnimationStateNetworkProvider, SetAnimationStateNetworkProvider)
REDER_IMPLEMENT_MODULE_INTERFACE(IAssetBundle, GetAssetBundleInterface, SetAssetBundleInterface)
REDER_IMPLEMENT_MODULE_INTERFACE(IAudio, GetAudioModuleInterface, SetAudioModuleInterface)
REDER_IMPLEMENT_MODULE_INTERFACE(IEnlighten, GetEnlightenInterface, SetEnlightenInterface)

MessageId kOnCollisionEnter("OnCollisionEnter", kMessageSendToScripts | kMessageInComponentMask, &MessageParameterType::Collision);
MessageId kOnCollisionExit("OnCollisionExit", kMessageSendToScripts | kMessageInComponentMask, &MessageParameterType::Collision);
MessageId kOnCollisionStay("OnCollisionStay", kMessageSendToScripts | kMessageInComponentMask, &MessageParameterType::Collision);
MessageId kOnJointBreak("OnJointBreak", kMessageSendToScripts, &MessageParameterType::Float);
MessageId kOnDidVelocityChange("OnDidVelocityChange", kMessageSkipDisabledScripts | kMessageInComponentMask, &MessageParameterType::Vector3f);
MessageId kOnAnimatorMove("OnAnimatorMove", kMessageSendToScripts | kMessageSkipDisabledScripts | kMessageInComponentMask);
MessageId kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", 0, &MessageParameterType::RootMotionData);
MessageId kOnAnimatorIK("OnAnimatorIK", kMessageSendToScripts | kMessageSkipDisabledScripts | kMessageInComponentMask, &MessageParameterType::Int);
MessageId kOnParticleCollision("OnParticleCollision", kMessageSendToScripts, &GameObject::s_TypeRecord);
MessageId kOnParticleTrigger("OnParticleTrigger", kMessageSendToScripts);
MessageId kOnParticleSystemStopped("OnParticleSystemStopped", kMessageSendToScripts);
