// What the camera tests share: a camera on its own GameObject, a 1000 x 500 screen, and the
// binary and type-tree round trips of stored records.
#pragma once
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "engine/textures/testing/FixedScreen.h"

class CameraTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallFixedScreen(1000, 500);
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject);
        RemoveFixedScreen();
        SetCurrentCamera(nullptr);
    }
    Camera& MakeCamera(const char* name = "Main Camera")
    {
        GameObject* gameObject = CreateGameObject(name, {"Transform", "Camera"});
        m_GameObjects.push_back(gameObject);
        return *gameObject->QueryComponent<Camera>();
    }
    static Transform& TransformOf(Camera& camera) { return *camera.GetGameObject().GetTransform(); }

    std::vector<GameObject*> m_GameObjects;
};

// The object's type tree, rooted under its class name, as a stored file would carry it.
template<class T>
void BuildRenderTypeTree(T& object, TypeTree& tree)
{
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, 0, &object, sizeof(T));
    object.BuildTypeTree(transfer);
}

template<class T>
void ReadRenderTypeTree(T& object, const TypeTree& stored, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0)
{
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(flags, kMemTempAlloc);
    transfer.Setup(stored.Root(), &source, 0, bytes.size());
    object.ReadTypeTree(transfer);
    transfer.GetReader().End();
}

// The first node of that name below the root.
inline TypeTreeIterator FindRenderTreeNode(const TypeTree& tree, const char* name)
{
    for (uint32_t i = 0; i < tree.Nodes().size(); ++i)
    {
        TypeTreeIterator it(&tree, i);
        if (std::strcmp(it.Name(), name) == 0)
            return it;
    }
    return TypeTreeIterator();
}
