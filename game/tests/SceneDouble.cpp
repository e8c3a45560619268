#include "game/tests/SceneDouble.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include "api/core/MonoBehaviour.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/InputABI.h"
#include "engine/scripting/bindings/PlayerPrefsABI.h"
#include "engine/scripting/bindings/SceneManagerABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/bindings/ResourcesABI.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace GameTests
{
namespace
{
std::vector<std::string>& EngineCallRecord()
{
    static std::vector<std::string> calls;
    return calls;
}

void NoteEngineCall(std::string call)
{
    EngineCallRecord().push_back(std::move(call));
}

// Laid out as the engine's objects: dispatch word, then the instance ID at 8.
struct SceneNode
{
    void* dispatch = nullptr;
    int32_t instanceID = 0;
    Rooted<System::Object> managed;
    std::string name;
    SceneNode* gameObject = nullptr; // self for a game object
    SceneNode* transform = nullptr;  // a game object's transform
    std::vector<SceneNode*> components; // a game object's, transform first
    uint64_t componentListStamp = 1;    // a game object's, stepped with each change of components
    SceneNode* parent = nullptr;        // transforms
    std::vector<SceneNode*> children;   // transforms
    bool active = true;
    bool enabled = true;
    int32_t layer = 0;
    icall::Vector3ABI localPosition{0, 0, 0};
    icall::QuaternionABI localRotation{0, 0, 0, 1};
    icall::Vector3ABI localScale{1, 1, 1};
    bool destroyed = false;
    // 2D joints
    SceneNode* connectedBody = nullptr;
    icall::Vector2ABI anchor{0, 0};
    icall::Vector2ABI connectedAnchor{0, 0};
    bool enableCollision = false;
    bool autoConfigureConnectedAnchor = true;
    float trailTime = 5.0f;
};

struct SceneStore
{
    SceneState state;
    std::vector<std::unique_ptr<SceneNode>> nodes;
    std::map<std::string, Rooted<RederEngine::Object>> resources;
    std::vector<std::string> destroyed;
    int32_t nextID = 2;
};

SceneStore& SceneStoreState()
{
    static SceneStore store;
    return store;
}

SceneNode* SceneNodeOf(System::Object* object)
{
    return object ? static_cast<SceneNode*>(static_cast<RederEngine::Object*>(object)->m_CachedPtr) : nullptr;
}

// The engine raises for a null or destroyed self.
SceneNode* LiveSceneNode(System::Object* self)
{
    SceneNode* node = SceneNodeOf(self);
    if (node == nullptr)
        ThrowNew<System::NullReferenceException>(Str(""));
    return node;
}

SceneNode* BindSceneNode(System::Object* object)
{
    auto& node = SceneStoreState().nodes.emplace_back(std::make_unique<SceneNode>());
    node->instanceID = SceneStoreState().nextID += 2;
    node->managed = Rooted<System::Object>(Ref<System::Object>(object));
    static_cast<RederEngine::Object*>(object)->m_CachedPtr = node.get();
    return node.get();
}

void SendSceneMessage(System::Object* target, const char* message)
{
    for (ManagedClass* klass = target->GetManagedClass(); klass; klass = ManagedClassParent(klass))
    {
        std::vector<ManagedMethod*> methods;
        ManagedClassMethods(klass, methods);
        for (ManagedMethod* method : methods)
            if (ManagedMethodIsInstance(method) && ManagedMethodParameterCount(method) == 0 && std::string(ManagedMethodName(method)) == message)
            {
                System::Object* exception = nullptr;
                InvokeManagedMethod(method, target, nullptr, 0, &exception, false);
                return;
            }
    }
}

SceneNode* AttachSceneComponent(SceneNode* gameObject, ManagedClass* klass)
{
    System::Object* component = AllocateManagedObject(klass);
    SceneNode* node = BindSceneNode(component);
    node->gameObject = gameObject;
    gameObject->components.push_back(node);
    ++gameObject->componentListStamp;
    return node;
}

SceneNode* MakeSceneGameObject(System::Object* managed, const std::string& name)
{
    SceneNode* node = BindSceneNode(managed);
    node->name = name;
    node->gameObject = node;
    node->transform = AttachSceneComponent(node, RederEngine::Transform::ClassOf());
    return node;
}

void DestroySceneNode(SceneNode* node)
{
    if (node == nullptr || node->destroyed)
        return;
    SceneNode* gameObject = node->gameObject;
    if (gameObject && gameObject != node && node != gameObject->transform)
    {
        // One component.
        SendSceneMessage(node->managed.Get().Get(), "OnDestroy");
        std::erase(gameObject->components, node);
        ++gameObject->componentListStamp;
    }
    else if (gameObject)
    {
        node = gameObject;
        for (SceneNode* child : std::vector<SceneNode*>(node->transform->children))
            DestroySceneNode(child->gameObject);
        for (SceneNode* component : node->components)
            if (component != node->transform)
                SendSceneMessage(component->managed.Get().Get(), "OnDestroy");
        if (SceneNode* parent = node->transform->parent)
            std::erase(parent->children, node->transform);
        for (SceneNode* component : node->components)
        {
            component->destroyed = true;
            static_cast<RederEngine::Object*>(component->managed.Get().Get())->m_CachedPtr = nullptr;
        }
    }
    SceneStoreState().destroyed.push_back(node->gameObject ? node->gameObject->name : node->name);
    node->destroyed = true;
    static_cast<RederEngine::Object*>(node->managed.Get().Get())->m_CachedPtr = nullptr;
}

System::Object* ManagedOfSceneNode(SceneNode* node);

SceneNode* CloneSceneGameObject(SceneNode* source, SceneNode* parent)
{
    auto* copy = static_cast<RederEngine::GameObject*>(AllocateManagedObject(RederEngine::GameObject::ClassOf()));
    SceneNode* node = MakeSceneGameObject(copy, source->name + "(Clone)");
    node->active = true;
    node->layer = source->layer;
    node->transform->localPosition = source->transform->localPosition;
    node->transform->localRotation = source->transform->localRotation;
    node->transform->localScale = source->transform->localScale;
    for (SceneNode* component : source->components)
        if (component != source->transform)
        {
            System::Object* original = component->managed.Get().Get();
            SceneNode* made = AttachSceneComponent(node, original->GetManagedClass());
            // A script's fields are copied as they stand (references stay shared), then it wakes,
            // as a prefab instance does.
            if (ManagedClassIsSubclassOf(original->GetManagedClass(), RederEngine::MonoBehaviour::ClassOf()))
            {
                constexpr size_t kScriptFields = sizeof(RederEngine::MonoBehaviour);
                const size_t size = static_cast<size_t>(ManagedClassInstanceSize(original->GetManagedClass()));
                if (size > kScriptFields)
                    std::memcpy(reinterpret_cast<char*>(ManagedOfSceneNode(made)) + kScriptFields, reinterpret_cast<char*>(original) + kScriptFields, size - kScriptFields);
                SendSceneMessage(ManagedOfSceneNode(made), "Awake");
            }
        }
    if (parent)
    {
        node->transform->parent = parent;
        parent->children.push_back(node->transform);
    }
    for (SceneNode* child : source->transform->children)
        CloneSceneGameObject(child->gameObject, node->transform);
    return node;
}

// World placement by translation and scale only: the game's tests do not rotate.
icall::Vector3ABI SceneNodeToWorld(SceneNode* node, icall::Vector3ABI p)
{
    for (; node; node = node->parent)
        p = {p.x * node->localScale.x + node->localPosition.x, p.y * node->localScale.y + node->localPosition.y, p.z * node->localScale.z + node->localPosition.z};
    return p;
}

icall::Vector3ABI SceneNodeToLocal(SceneNode* node, icall::Vector3ABI p)
{
    std::vector<SceneNode*> chain;
    for (; node; node = node->parent)
        chain.push_back(node);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        const SceneNode& n = **it;
        p = {(p.x - n.localPosition.x) / n.localScale.x, (p.y - n.localPosition.y) / n.localScale.y, (p.z - n.localPosition.z) / n.localScale.z};
    }
    return p;
}

System::Object* ManagedOfSceneNode(SceneNode* node)
{
    return node ? node->managed.Get().Get() : nullptr;
}

bool IsSceneKind(SceneNode* node, System::Object* type)
{
    return ManagedClassIsSubclassOf(node->managed.Get()->GetManagedClass(), ManagedClassFromTypeObject(type));
}
} // namespace

SceneState& Scene()
{
    return SceneStoreState().state;
}

void InstallSceneDouble()
{
    EnterInternalCallOf<icall::Object_GetOffsetOfInstanceIDInCPlusPlusObject>([] { return 8; });
    EnterInternalCallOf<icall::Object_Destroy>([](System::Object* object, float) { DestroySceneNode(SceneNodeOf(object)); });
    EnterInternalCallOf<icall::Object_DestroyImmediate>([](System::Object* object, bool) { DestroySceneNode(SceneNodeOf(object)); });
    EnterInternalCallOf<icall::Object_DontDestroyOnLoad>([](System::Object*) {});
    EnterInternalCallOf<icall::Object_set_hideFlags>([](System::Object*, int32_t) {});
    EnterInternalCallOf<icall::Object_GetName>([](System::Object* object) {
        SceneNode* node = LiveSceneNode(object);
        return Str((node->gameObject ? node->gameObject->name : node->name).c_str()).Get();
    });
    EnterInternalCallOf<icall::Object_SetName>([](System::Object* object, ManagedStringRef name) { LiveSceneNode(object)->name = name.ToCoreString().c_str(); });
    EnterInternalCallOf<icall::Object_Internal_CloneSingle>([](System::Object* source) -> System::Object* {
        SceneNode* node = LiveSceneNode(source);
        if (node->gameObject == nullptr)
        {
            // An asset: a new object of its class.
            System::Object* copy = AllocateManagedObject(source->GetManagedClass());
            BindSceneNode(copy)->name = node->name + "(Clone)";
            return copy;
        }
        SceneNode* copy = CloneSceneGameObject(node->gameObject, nullptr);
        if (node == node->gameObject)
            return ManagedOfSceneNode(copy);
        const auto at = std::find(node->gameObject->components.begin(), node->gameObject->components.end(), node) - node->gameObject->components.begin();
        return ManagedOfSceneNode(copy->components[at]);
    });
    // Scene objects only; local placement is kept whatever the world-space flag says.
    EnterInternalCallOf<icall::Object_Internal_CloneSingleWithParent>([](System::Object* source, System::Object* parent, bool) -> System::Object* {
        SceneNode* node = LiveSceneNode(source);
        SceneNode* copy = CloneSceneGameObject(node->gameObject, LiveSceneNode(parent));
        if (node == node->gameObject)
            return ManagedOfSceneNode(copy);
        const auto at = std::find(node->gameObject->components.begin(), node->gameObject->components.end(), node) - node->gameObject->components.begin();
        return ManagedOfSceneNode(copy->components[at]);
    });
    EnterInternalCallOf<icall::ScriptableObject_CreateScriptableObject>([](System::Object* self) {
        if (SceneNodeOf(self) == nullptr)
            BindSceneNode(self);
    });
    EnterInternalCallOf<icall::ScriptableObject_CreateScriptableObjectInstanceFromType>([](System::Object* type) {
        System::Object* asset = AllocateManagedObject(ManagedClassFromTypeObject(type));
        BindSceneNode(asset);
        SendSceneMessage(asset, ".ctor");
        return asset;
    });

    EnterInternalCallOf<icall::GameObject_Internal_CreateGameObject>(
        [](System::Object* self, ManagedStringRef name) { MakeSceneGameObject(self, name.Get() ? name.ToCoreString().c_str() : "New Game Object"); });
    EnterInternalCallOf<icall::GameObject_Internal_AddComponentWithType>([](System::Object* self, System::Object* type) {
        ManagedClass* klass = ManagedClassFromTypeObject(type);
        SceneNode* component = AttachSceneComponent(LiveSceneNode(self), klass);
        // The engine runs a new script component's constructor before Awake.
        if (ManagedMethod* constructor = FindManagedMethodInClass(klass, ".ctor", 0, kMethodLookupInstanceOnly))
        {
            System::Object* exception = nullptr;
            InvokeManagedMethod(constructor, ManagedOfSceneNode(component), nullptr, 0, &exception, false);
        }
        SendSceneMessage(ManagedOfSceneNode(component), "Awake");
        return ManagedOfSceneNode(component);
    });
    EnterInternalCallOf<icall::GameObject_GetComponentFastPath>([](System::Object* self, System::Object* type, void* slotEnd) {
        System::Object* found = nullptr;
        for (SceneNode* component : LiveSceneNode(self)->components)
            if (IsSceneKind(component, type))
            {
                found = ManagedOfSceneNode(component);
                break;
            }
        static_cast<System::Object**>(slotEnd)[-1] = found;
    });
    // The object's own components as a typed array, with its children's depth first when asked
    // (inactive children only when included); result lists are not needed yet.
    EnterInternalCallOf<icall::GameObject_GetComponentsInternal>([](System::Object* self, System::Object* type, bool, bool recursive, bool includeInactive, bool,
                                                                     System::Object*) -> System::Object* {
        std::vector<System::Object*> found;
        std::function<void(SceneNode*)> collect = [&](SceneNode* object) {
            for (SceneNode* component : object->components)
                if (IsSceneKind(component, type))
                    found.push_back(ManagedOfSceneNode(component));
            if (!recursive || object->components.empty())
                return;
            for (SceneNode* child : object->components.front()->children)
                if (!child->destroyed && (includeInactive || child->gameObject->active))
                    collect(child->gameObject);
        };
        collect(LiveSceneNode(self));
        System::ArrayBase* array = NewManagedArray(ManagedClassFromTypeObject(type), static_cast<uint32_t>(found.size()));
        std::copy(found.begin(), found.end(), static_cast<System::Object**>(array->Data()));
        return array;
    });
    EnterInternalCallOf<icall::GameObject_GetComponent>([](System::Object* self, System::Object* type) -> System::Object* {
        for (SceneNode* component : LiveSceneNode(self)->components)
            if (IsSceneKind(component, type))
                return ManagedOfSceneNode(component);
        return nullptr;
    });
    EnterInternalCallOf<icall::Component_GetComponentFastPath>([](System::Object* self, System::Object* type, void* slotEnd) {
        System::Object* found = nullptr;
        for (SceneNode* component : LiveSceneNode(self)->gameObject->components)
            if (IsSceneKind(component, type))
            {
                found = ManagedOfSceneNode(component);
                break;
            }
        static_cast<System::Object**>(slotEnd)[-1] = found;
    });
    EnterInternalCallOf<icall::GameObject_get_transform>([](System::Object* self) { return ManagedOfSceneNode(LiveSceneNode(self)->transform); });
    EnterInternalCallOf<icall::Component_get_transform>([](System::Object* self) { return ManagedOfSceneNode(LiveSceneNode(self)->gameObject->transform); });
    EnterInternalCallOf<icall::Component_get_gameObject>([](System::Object* self) { return ManagedOfSceneNode(LiveSceneNode(self)->gameObject); });
    EnterInternalCallOf<icall::Component_GetComponentListStamp>([](System::Object* self) {
        const SceneNode* gameObject = LiveSceneNode(self)->gameObject;
        return gameObject != nullptr ? gameObject->componentListStamp : uint64_t(0);
    });
    // The double keeps no stamps of its changes: every answer differs, so nothing read is kept.
    EnterInternalCallOf<icall::GameObject_GetStructureStampLocation>([] { return static_cast<const std::atomic<uint64_t>*>(nullptr); });
    EnterInternalCallOf<icall::RectTransform_GetPlacementStamp>([] {
        static uint64_t s_Stamp = 0;
        return ++s_Stamp;
    });
    EnterInternalCallOf<icall::GameObject_SetActive>([](System::Object* self, bool active) { LiveSceneNode(self)->active = active; });
    EnterInternalCallOf<icall::GameObject_get_activeSelf>([](System::Object* self) { return LiveSceneNode(self)->active; });
    EnterInternalCallOf<icall::GameObject_get_layer>([](System::Object* self) { return LiveSceneNode(self)->layer; });
    EnterInternalCallOf<icall::GameObject_set_layer>([](System::Object* self, int32_t layer) { LiveSceneNode(self)->layer = layer; });

    EnterInternalCallOf<icall::Transform_get_localPosition_Injected>([](System::Object* self, icall::Vector3ABI* v) { *v = LiveSceneNode(self)->localPosition; });
    EnterInternalCallOf<icall::Transform_set_localPosition_Injected>([](System::Object* self, const icall::Vector3ABI* v) { LiveSceneNode(self)->localPosition = *v; });
    EnterInternalCallOf<icall::Transform_get_localRotation_Injected>([](System::Object* self, icall::QuaternionABI* q) { *q = LiveSceneNode(self)->localRotation; });
    EnterInternalCallOf<icall::Transform_set_localRotation_Injected>(
        [](System::Object* self, const icall::QuaternionABI* q) { LiveSceneNode(self)->localRotation = *q; });
    EnterInternalCallOf<icall::Transform_get_localScale_Injected>([](System::Object* self, icall::Vector3ABI* v) { *v = LiveSceneNode(self)->localScale; });
    EnterInternalCallOf<icall::Transform_set_localScale_Injected>([](System::Object* self, const icall::Vector3ABI* v) { LiveSceneNode(self)->localScale = *v; });
    EnterInternalCallOf<icall::Transform_GetParent>([](System::Object* self) { return ManagedOfSceneNode(LiveSceneNode(self)->parent); });
    EnterInternalCallOf<icall::Transform_SetParent>([](System::Object* self, System::Object* parent, bool) {
        SceneNode* node = LiveSceneNode(self);
        if (node->parent)
            std::erase(node->parent->children, node);
        node->parent = SceneNodeOf(parent);
        if (node->parent)
            node->parent->children.push_back(node);
        return true;
    });
    EnterInternalCallOf<icall::Transform_TransformPoint_Injected>(
        [](System::Object* self, const icall::Vector3ABI* point, icall::Vector3ABI* result) { *result = SceneNodeToWorld(LiveSceneNode(self), *point); });
    EnterInternalCallOf<icall::Transform_InverseTransformPoint_Injected>(
        [](System::Object* self, const icall::Vector3ABI* point, icall::Vector3ABI* result) { *result = SceneNodeToLocal(LiveSceneNode(self), *point); });
    EnterInternalCallOf<icall::Transform_get_position_Injected>([](System::Object* self, icall::Vector3ABI* result) {
        SceneNode* node = LiveSceneNode(self);
        *result = node->parent ? SceneNodeToWorld(node->parent, node->localPosition) : node->localPosition;
    });
    EnterInternalCallOf<icall::Transform_set_position_Injected>([](System::Object* self, const icall::Vector3ABI* value) {
        SceneNode* node = LiveSceneNode(self);
        node->localPosition = node->parent ? SceneNodeToLocal(node->parent, *value) : *value;
    });
    EnterInternalCallOf<icall::Transform_GetSiblingIndex>([](System::Object* self) {
        SceneNode* node = LiveSceneNode(self);
        if (!node->parent)
            return int32_t(0);
        return int32_t(std::find(node->parent->children.begin(), node->parent->children.end(), node) - node->parent->children.begin());
    });
    EnterInternalCallOf<icall::Transform_get_childCount>([](System::Object* self) { return int32_t(LiveSceneNode(self)->children.size()); });
    EnterInternalCallOf<icall::Transform_SetAsLastSibling>([](System::Object* self) {
        SceneNode* node = LiveSceneNode(self);
        if (!node->parent)
            return;
        std::erase(node->parent->children, node);
        node->parent->children.push_back(node);
    });
    EnterInternalCallOf<icall::Transform_GetChild>([](System::Object* self, int32_t index) { return ManagedOfSceneNode(LiveSceneNode(self)->children.at(size_t(index))); });

    EnterInternalCallOf<icall::Behaviour_get_enabled>([](System::Object* self) { return LiveSceneNode(self)->enabled; });
    EnterInternalCallOf<icall::Behaviour_set_enabled>([](System::Object* self, bool enabled) { LiveSceneNode(self)->enabled = enabled; });
    EnterInternalCallOf<icall::Object_FindObjectsOfType>([](System::Object* type) -> System::Object* {
        std::vector<System::Object*> found;
        for (auto& node : SceneStoreState().nodes)
            // Like the engine, objects that are switched off are not found.
            if (!node->destroyed && (!node->gameObject || node->gameObject->active) && IsSceneKind(node.get(), type))
                found.push_back(ManagedOfSceneNode(node.get()));
        System::ArrayBase* array = NewManagedArray(ManagedClassFromTypeObject(type), static_cast<uint32_t>(found.size()));
        std::copy(found.begin(), found.end(), static_cast<System::Object**>(array->Data()));
        return array;
    });
    EnterInternalCallOf<icall::GameObject_Find>([](ManagedStringRef name) -> System::Object* {
        const std::string wanted = name.ToCoreString().c_str();
        for (auto& node : SceneStoreState().nodes)
            if (!node->destroyed && node->gameObject == node.get() && node->active && node->name == wanted)
                return ManagedOfSceneNode(node.get());
        return nullptr;
    });
    EnterInternalCallOf<icall::GameObject_BroadcastMessage>([](System::Object* self, ManagedStringRef method, System::Object*, int32_t) {
        NoteEngineCall("GameObject.BroadcastMessage " + LiveSceneNode(self)->name + " " + std::string(method.ToCoreString().c_str()));
    });
    EnterInternalCallOf<icall::Input_set_simulateMouseWithTouches>([](bool value) { NoteEngineCall(std::string("Input.simulateMouseWithTouches ") + (value ? "true" : "false")); });
    EnterInternalCallOf<icall::Input_GetKeyInt>([](int32_t key) { return SceneStoreState().state.keysHeld.count(key) != 0; });
    EnterInternalCallOf<icall::Input_GetKeyDownInt>([](int32_t key) { return SceneStoreState().state.keysDown.count(key) != 0; });
    EnterInternalCallOf<icall::Application_set_targetFrameRate>([](int32_t rate) { NoteEngineCall("Application.targetFrameRate " + std::to_string(rate)); });
    EnterInternalCallOf<icall::Application_Quit>([](int32_t) { ++SceneStoreState().state.quitCount; });
    EnterInternalCallOf<icall::Application_get_internetReachability>([] { return SceneStoreState().state.internetReachability; });
    EnterInternalCallOf<icall::Application_get_productName>([] { return Str("Game").Get(); });
    EnterInternalCallOf<icall::SystemInfo_GetDeviceUniqueIdentifier>([] { return Str("device-1").Get(); });
    EnterInternalCallOf<icall::SystemInfo_GetDeviceName>([] { return Str("Test device").Get(); });
    EnterInternalCallOf<icall::SystemInfo_GetDeviceModel>([] { return Str("TestModel1,1").Get(); });
    EnterInternalCallOf<icall::PlayerPrefs_HasKey>([](ManagedStringRef key) { return StoredTexts().count(key.ToCoreString().c_str()) != 0; });
    EnterInternalCallOf<icall::PlayerPrefs_GetString>([](ManagedStringRef key, ManagedStringRef fallback) {
        auto found = StoredTexts().find(key.ToCoreString().c_str());
        return Str(found != StoredTexts().end() ? found->second.c_str() : fallback.ToCoreString().c_str()).Get();
    });
    EnterInternalCallOf<icall::PlayerPrefs_TrySetSetString>([](ManagedStringRef key, ManagedStringRef value) {
        StoredTexts()[key.ToCoreString().c_str()] = value.ToCoreString().c_str();
        return true;
    });
    EnterInternalCallOf<icall::Time_get_time>([] { return SceneStoreState().state.time; });
    EnterInternalCallOf<icall::PlayerPrefs_GetInt>([](ManagedStringRef key, int32_t fallback) {
        auto found = SceneStoreState().state.prefs.find(key.ToCoreString().c_str());
        return found == SceneStoreState().state.prefs.end() ? fallback : found->second;
    });
    EnterInternalCallOf<icall::PlayerPrefs_TrySetInt>([](ManagedStringRef key, int32_t value) {
        SceneStoreState().state.prefs[key.ToCoreString().c_str()] = value;
        return true;
    });
    EnterInternalCallOf<icall::Resources_UnloadUnusedAssets>([]() -> System::Object* {
        NoteEngineCall("Resources.UnloadUnusedAssets");
        return nullptr;
    });
    EnterInternalCallOf<icall::SceneManager_get_sceneCount>([] { return int32_t(1); });
    EnterInternalCallOf<icall::SceneManager_GetActiveScene_Injected>([](int32_t* scene) { *scene = 1; });
    EnterInternalCallOf<icall::SceneManager_GetSceneAt_Injected>([](int32_t, int32_t* scene) { *scene = 1; });
    EnterInternalCallOf<icall::Scene_GetNameInternal>([](int32_t) { return Str(SceneStoreState().state.activeScene.c_str()).Get(); });
    EnterInternalCallOf<icall::SceneManagerAPIInternal_LoadSceneAsyncNameIndexInternal_Injected>(
        [](ManagedStringRef name, int32_t index, icall::LoadSceneParametersABI*, bool) -> System::Object* {
            NoteEngineCall("SceneManager.LoadScene " + (name.Get() ? std::string(name.ToCoreString().c_str()) : "#" + std::to_string(index)));
            return nullptr;
        });
    EnterInternalCallOf<icall::Screen_get_width>([] { return SceneStoreState().state.screenWidth; });
    EnterInternalCallOf<icall::Screen_get_height>([] { return SceneStoreState().state.screenHeight; });
    EnterInternalCallOf<icall::Time_get_unscaledTime>([] { return SceneStoreState().state.unscaledTime; });
    EnterInternalCallOf<icall::Time_get_timeSinceLevelLoad>([] { return SceneStoreState().state.unscaledTime; });
    EnterInternalCallOf<icall::Time_get_deltaTime>([] { return SceneStoreState().state.deltaTime; });
    EnterInternalCallOf<icall::Time_get_timeScale>([] { return SceneStoreState().state.timeScale; });
    EnterInternalCallOf<icall::Time_set_timeScale>([](float scale) {
        SceneStoreState().state.timeScale = scale;
        NoteEngineCall("Time.timeScale " + std::to_string(scale).substr(0, 4));
    });
    EnterInternalCallOf<icall::Time_get_frameCount>([] { return SceneStoreState().state.frameCount; });
    // The scene has no cameras: the camera service and attachments live without one.
    EnterInternalCall<System::Object*()>("RederEngine.Camera::get_main", []() -> System::Object* { return nullptr; });
    EnterInternalCallOf<icall::Time_get_renderedFrameCount>([] { return SceneStoreState().state.frameCount; });
    EnterInternalCallOf<icall::Application_get_isPlaying>([] { return SceneStoreState().state.isPlaying; });
    EnterInternalCallOf<icall::Application_get_dataPath>([] { return Str(SceneStoreState().state.dataPath.c_str()).Get(); });
    EnterInternalCallOf<icall::Application_get_streamingAssetsPath>([] { return Str(SceneStoreState().state.streamingAssetsPath.c_str()).Get(); });
    EnterInternalCallOf<icall::Application_get_systemLanguage>([] { return SceneStoreState().state.systemLanguage; });
    EnterInternalCallOf<icall::Joint2D_get_connectedBody>([](System::Object* self) -> System::Object* {
        SceneNode* body = LiveSceneNode(self)->connectedBody;
        return body && !body->destroyed ? ManagedOfSceneNode(body) : nullptr;
    });
    EnterInternalCallOf<icall::Joint2D_set_connectedBody>([](System::Object* self, System::Object* body) { LiveSceneNode(self)->connectedBody = SceneNodeOf(body); });
    EnterInternalCallOf<icall::Joint2D_set_enableCollision>([](System::Object* self, bool value) { LiveSceneNode(self)->enableCollision = value; });
    EnterInternalCallOf<icall::AnchoredJoint2D_get_anchor_Injected>([](System::Object* self, icall::Vector2ABI* result) { *result = LiveSceneNode(self)->anchor; });
    EnterInternalCallOf<icall::AnchoredJoint2D_set_anchor_Injected>([](System::Object* self, const icall::Vector2ABI* value) { LiveSceneNode(self)->anchor = *value; });
    EnterInternalCallOf<icall::AnchoredJoint2D_get_connectedAnchor_Injected>(
        [](System::Object* self, icall::Vector2ABI* result) { *result = LiveSceneNode(self)->connectedAnchor; });
    EnterInternalCallOf<icall::AnchoredJoint2D_set_connectedAnchor_Injected>(
        [](System::Object* self, const icall::Vector2ABI* value) { LiveSceneNode(self)->connectedAnchor = *value; });
    EnterInternalCallOf<icall::AnchoredJoint2D_set_autoConfigureConnectedAnchor>(
        [](System::Object* self, bool value) { LiveSceneNode(self)->autoConfigureConnectedAnchor = value; });
    EnterInternalCallOf<icall::TrailRenderer_get_time>([](System::Object* self) { return LiveSceneNode(self)->trailTime; });
    EnterInternalCallOf<icall::TrailRenderer_set_time>([](System::Object* self, float time) { LiveSceneNode(self)->trailTime = time; });
    EnterInternalCallOf<icall::Physics2D_get_gravity_Injected>([](icall::Vector2ABI* gravity) { *gravity = {SceneStoreState().state.gravityX, SceneStoreState().state.gravityY}; });
    EnterInternalCallOf<icall::Resources_Load>([](ManagedStringRef path, System::Object* type) -> System::Object* {
        NoteEngineCall("Resources.Load " + std::string(path.ToCoreString().c_str()));
        auto found = SceneStoreState().resources.find(path.ToCoreString().c_str());
        if (found == SceneStoreState().resources.end() || !found->second.Get())
            return nullptr;
        System::Object* asset = found->second.Get().Get();
        if (ManagedClassIsSubclassOf(asset->GetManagedClass(), ManagedClassFromTypeObject(type)))
            return asset;
        // A stored game object answers with its component of the type.
        if (SceneNode* node = SceneNodeOf(asset); node && node->gameObject == node)
            for (SceneNode* component : node->components)
                if (IsSceneKind(component, type))
                    return ManagedOfSceneNode(component);
        return nullptr;
    });
}

std::vector<std::string> TakeEngineCalls()
{
    return std::exchange(EngineCallRecord(), {});
}

std::map<std::string, std::string>& StoredTexts()
{
    static std::map<std::string, std::string> texts;
    return texts;
}

void ResetScene()
{
    SceneStore& store = SceneStoreState();
    for (auto& node : store.nodes)
        if (!node->destroyed)
            static_cast<RederEngine::Object*>(node->managed.Get().Get())->m_CachedPtr = nullptr;
    store.nodes.clear();
    store.resources.clear();
    store.destroyed.clear();
    store.state = SceneState{};
    EngineCallRecord().clear();
}

void SetResource(const std::string& name, const Ref<RederEngine::Object>& asset)
{
    SceneStoreState().resources[name] = Rooted<RederEngine::Object>(asset);
}

void BindToScene(const Ref<RederEngine::Object>& object)
{
    BindSceneNode(object.Get());
}

std::vector<std::string> DestroyedNames()
{
    return SceneStoreState().destroyed;
}

int32_t LiveGameObjectCount()
{
    int32_t count = 0;
    for (auto& node : SceneStoreState().nodes)
        count += !node->destroyed && node->gameObject == node.get();
    return count;
}
} // namespace GameTests
