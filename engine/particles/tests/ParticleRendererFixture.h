// A registry with the renderer, mesh and particle classes, and objects destroyed after each test.
#pragma once
#include <gtest/gtest.h>
#include <vector>
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/materials/Material.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/shaders/Shader.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "engine/serialize/testing/BinaryBytes.h"

class ParticleRendererTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        Renderer::RegisterClass("Core");
        Mesh::RegisterClass("Core");
        Texture::RegisterClass("Core");
        Texture2D::RegisterClass("Core");
        Sprite::RegisterClass("Core");
        Shader::RegisterClass("Core");
        Material::RegisterClass("Core");
        MeshRenderer::RegisterClass("Core");
        SkinnedMeshRenderer::RegisterClass("Core");
        SpriteRenderer::RegisterClass("Core");
        ParticleSystem::RegisterClass("ParticleSystem");
        ParticleSystemRenderer::RegisterClass("ParticleSystem");
        InitializeTypeRegistry();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObject(object);
        CleanupObjectRegistry();
    }
    template<class T>
    T& Make()
    {
        T* object = NewObject<T>(kMemParticles);
        object->ResetToDefaults();
        m_Objects.push_back(object);
        return *object;
    }
    // A one-triangle mesh with the given sub-mesh count.
    Mesh& MakeMesh(int subMeshes, bool readable = true)
    {
        Mesh& mesh = Make<Mesh>();
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        mesh.SetPositions(positions, 3);
        mesh.SetSubMeshCount(size_t(subMeshes), false);
        const uint32_t indices[3] = {0, 1, 2};
        for (int i = 0; i < subMeshes; ++i)
            mesh.SetIndices(i, 0, indices, 3, true, 0);
        mesh.m_IsReadable = readable;
        return mesh;
    }

    std::vector<Object*> m_Objects;
};

// Writes stored (a struct with some stored layout) and reads it into the object through its tree.
template<class Stored>
void ReadStoredRenderer(ParticleSystemRenderer& renderer, Stored& stored)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, &stored, sizeof(Stored));
        build.BeginTransfer("Base", Stored::GetTypeString(), &stored, 0);
        stored.Transfer(build);
        build.EndTransfer();
    }
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(stored);
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    renderer.ReadTypeTree(transfer);
}
