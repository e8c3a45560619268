// The classes reder-player registers, in-process, started as the bundle tool starts them.
#include <gtest/gtest.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "platform/linux/player/PlayerProgram.h"

TEST(PlayerClasses, StoredRenderersAndMeshesHaveTheirClasses)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    CreateFileSystem();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterPlayerProgramClasses();
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();

    // Stored objects name their class by persistent ID.
    const TypeRecord* renderer = FindTypeByPersistentTypeID(25);
    ASSERT_NE(renderer, nullptr);
    struct Case
    {
        int32_t id;
        const char* name;
        bool isRenderer;
    };
    for (const Case& c : {Case{23, "MeshRenderer", true}, Case{212, "SpriteRenderer", true}, Case{43, "Mesh", false}, Case{33, "MeshFilter", false}})
    {
        const TypeRecord* type = FindTypeByPersistentTypeID(c.id);
        ASSERT_NE(type, nullptr) << c.name;
        EXPECT_STREQ(type->className, c.name);
        EXPECT_NE(type->factory, nullptr) << c.name;
        EXPECT_EQ(type->IsDerivedFrom(renderer), c.isRenderer) << c.name;
    }
    GameObject* quad = CreateGameObject("Quad", {"Transform", "MeshFilter", "MeshRenderer"});
    ASSERT_NE(quad, nullptr);
    EXPECT_NE(quad->QueryComponent<MeshFilter>(), nullptr);
    EXPECT_NE(quad->QueryComponent<MeshRenderer>(), nullptr);
    GameObject* sprite = CreateGameObject("Sprite", {"Transform", "SpriteRenderer"});
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->QueryComponent<SpriteRenderer>(), nullptr);
    DestroyObjectHighLevel(quad);
    DestroyObjectHighLevel(sprite);

    // Scripts get the managed class of a native type from RederEngine.<module>Module.dll: these
    // classes live in the core module, so any other module hands scripts plain Objects.
    for (const char* name : {"Shader", "Material", "ComputeShader", "Texture2D", "Cubemap", "RenderTexture", "Camera", "Mesh", "Sprite"})
    {
        const TypeRecord* type = FindTypeByName(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_STREQ(type->module, "Core") << name;
    }

    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    DestroyFileSystem();
    DestroyShaderTagRegistry();
    CleanupShaderKeywords();
    DestroyShaderPropertyNameTable();
    RunRuntimeStaticCleanUp();
}

// The player's static modules make the keyword and tag tables; the engine's clean-up walk takes
// them down again, so nothing of them outlives the engine.
TEST(PlayerClasses, TheEngineCleanUpReleasesTheShaderKeywordAndTagTables)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    const ShaderTagID tag = GetShaderTagID("Transparent");
    ASSERT_NE(0, tag);
    ASSERT_FALSE(GetShaderKeywordName(0).empty());

    RunRuntimeStaticCleanUp();
    EXPECT_EQ("<unknown tag>", GetShaderTagName(tag));
    EXPECT_TRUE(GetShaderKeywordName(0).empty());
}
