#include "fuzz/FuzzObjects.h"
#include <map>
#include <set>
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TagManager.h"
#include "engine/objects/Transform.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/serialize/testing/WritingIdentities.h"
#include "fuzz/FuzzSupport.h"

namespace
{
std::set<InstanceID> s_Kept;
} // namespace

void KeepCurrentObjects()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), objects, false);
    for (Object* object : objects)
        s_Kept.insert(object->GetInstanceID());
}

void DestroyAllObjects()
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<GameObject>(), gameObjects, false);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (Object* object : gameObjects)
        if (s_Kept.count(object->GetInstanceID()) == 0)
            ids.push_back(object->GetInstanceID());
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        for (InstanceID id : ids)
        {
            GameObject* gameObject = IsRegisteredInstanceID(id) ? ObjectCast<GameObject>(ResolveInstanceID(id)) : nullptr;
            if (gameObject == nullptr || gameObject->IsBeingDestroyed())
                continue;
            Transform* transform = gameObject->GetTransform();
            if (pass == 0 && transform != nullptr && transform->GetParent() != nullptr)
                continue;
            DestroyObjectHighLevel(gameObject);
        }
    }
    dynamic_array<Object*> rest(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), rest, false);
    for (Object* object : rest)
        if (s_Kept.count(object->GetInstanceID()) == 0)
            DestroyObject(object);
}

std::vector<std::pair<Object*, int64_t>> CreateSeedScene(int64_t first)
{
    GameObject* root = CreateGameObject("Root", {"Transform"});
    GameObject* child = CreateGameObject("Child", {"Transform"});
    child->GetTransform()->SetParent(root->GetTransform());
    TagManager* tags = NewObject<TagManager>();
    tags->ResetToDefaults();
    return {{root, first}, {root->GetTransform(), first + 1}, {child, first + 2}, {child->GetTransform(), first + 3}, {tags, first + 4}};
}

void AddSeedObjects(SerializedFileBuilder& builder, const std::vector<std::pair<Object*, int64_t>>& objects)
{
    {
        std::map<InstanceID, int64_t> localIDs;
        for (const auto& [object, localID] : objects)
            localIDs[object->GetInstanceID()] = localID;
        WritingIdentities identities(std::move(localIDs));
        for (const auto& [object, localID] : objects)
            builder.AddObject(*object, localID);
    }
    DestroyAllObjects();
}

void WriteObjectFuzzSeed(const char* name, uint8_t kind, Object& object)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.push_back(kind);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetWriter().Init(&sink);
        object.BinaryWrite(transfer);
        transfer.GetWriter().Finish();
    }
    WriteFuzzSeed(name, bytes.data(), bytes.size());
}
