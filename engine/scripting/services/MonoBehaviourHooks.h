// How other engine subsystems reach scripts through a MonoBehaviour: native messages (collisions,
// triggers and the rest), OnRenderObject, OnGUI, audio filters and the animated enabled flag.
// The camera, GUI and audio modules are reached through their module interfaces; while a module
// is absent its hook does nothing (OnGUI prints that it is not called).
#pragma once
#include <cstdint>

class MonoBehaviour;
class Object;
struct BehaviourListNode;
struct MessageData;
namespace System
{
class Object;
}

// The class initialise of MonoBehaviour: the handler for every native message of the class.
void RegisterMonoBehaviourMessageHandler();

// The behaviour has a managed instance and its script a method for message i.
bool CanHandleNotifyMessage(Object* receiver, int32_t messageIndex, const MessageData& data);
// Calls the script's method for message i with the message's argument. A disabled behaviour
// gets only messages without option 4. Data: Int, Float and Bool point at an int32_t, a float and
// a bool; MonoObject's value is the managed object; any other type's value is the engine object.
void HandleNotifyMessage(Object* receiver, int32_t messageIndex, const MessageData& data);
// The 2D physics module turns the pair record a collision message carries into the managed
// Collision2D its scripts receive; null (no module, or no report could be made) refuses the call.
using Collision2DMessageConverter = System::Object* (*)(const void* value);
void SetCollision2DMessageConverter(Collision2DMessageConverter converter);
// The same for the 3D physics module's collision record and its managed Collision.
using CollisionMessageConverter = System::Object* (*)(const void* value);
void SetCollisionMessageConverter(CollisionMessageConverter converter);

// The supported-messages bits of the messages (options 1 and 8) the script has methods for.
uint32_t GetSupportedMessages(MonoBehaviour& behaviour);

// The part of adding to the managers that concerns other subsystems: the OnRenderObject list and
// registration with the GUI module (without it, a console line says OnGUI is not called). Leaving
// the managers unlinks both nodes.
void AddMonoBehaviourHooks(MonoBehaviour& behaviour);
// The render manager's OnRenderObject list lives above this layer: the render manager installs how
// a behaviour's node joins it while it exists (null: nothing joins).
using RenderObjectListFunction = void (*)(BehaviourListNode& node);
void SetRenderObjectListFunction(RenderObjectListFunction function);
// Frees what the GUI module keeps on the behaviour (its control IDs); at destruction.
void ReleaseMonoBehaviourHooks(MonoBehaviour& behaviour);
// A script with OnRenderImage is an image filter of its GameObject's camera while it is enabled;
// the camera module installs the registration (add or remove), without it nothing happens.
using ImageFilterRegistration = void (*)(MonoBehaviour& behaviour, bool add);
void SetImageFilterRegistration(ImageFilterRegistration registration);
void SetImageFilterRegistered(MonoBehaviour& behaviour, bool registered);
// Calls OnRenderImage(source, destination) after the start sequence; null is the back buffer.
void RenderImageFilter(MonoBehaviour& behaviour, Object* source, Object* destination);
// Called by the render manager for each behaviour in its OnRenderObject list.
void RenderObject(MonoBehaviour& behaviour);
// Called by the GUI system; false when nothing ran.
bool DoGUI(MonoBehaviour& behaviour, int32_t useGUILayout, int32_t skinMode, int32_t display);
// The script's DSP filter; null without the audio module or without OnAudioFilterRead.
void* GetOrCreateAudioFilterDSP(MonoBehaviour& behaviour);
void* GetAudioFilterDSP(MonoBehaviour& behaviour);
void SetAudioFilterBypass(MonoBehaviour& behaviour, bool bypass);
// The audio module installs its script-filter operations while it is loaded (null: none); the
// filter is destroyed with its behaviour.
struct AudioFilterHooks
{
    void* (*getOrCreateDSP)(MonoBehaviour& behaviour);
    void* (*getDSP)(MonoBehaviour& behaviour);
    void (*setBypass)(MonoBehaviour& behaviour, bool bypass);
    void (*destroy)(MonoBehaviour& behaviour);
};
void SetAudioFilterHooks(const AudioFilterHooks* hooks);

// The animation binding of the enabled flag ("m_Enabled", binding kind 24) belongs to the
// animation module: it installs the functions that create the binding and register it with the
// module, and that free it. MonoBehaviour's class initialise and clean-up run them (nothing while
// the module is absent).
struct MonoBehaviourBindingHooks
{
    void (*create)();
    void (*destroy)();
};
void SetMonoBehaviourBindingHooks(const MonoBehaviourBindingHooks* hooks);
void CreateMonoBehaviourPropertyBinding();
void DestroyMonoBehaviourPropertyBinding();
