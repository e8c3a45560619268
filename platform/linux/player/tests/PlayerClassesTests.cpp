// The classes reder-player registers, in-process, started as the bundle tool starts them.
#include <gtest/gtest.h>
#include <string_view>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/animation/clips/AnimationClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Joint2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/render/mesh/Mesh.h"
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
    // Audio has six classes; the mixers' stay unregistered, so no stored mixer, group or snapshot
    // loads and a source's output group never resolves.
    for (const char* name : {"AudioManager", "AudioBehaviour", "AudioSource", "AudioListener", "AudioClip", "SampleClip"})
    {
        const TypeRecord* type = FindTypeByName(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_STREQ(type->module, "Audio") << name;
    }
    for (const char* name : {"AudioMixer", "AudioMixerGroup", "AudioMixerSnapshot"})
        EXPECT_EQ(FindTypeByName(name), nullptr) << name;
    EXPECT_EQ(TypeOf<AudioMixerGroup>()->factory, nullptr);
    EXPECT_FALSE(TypeOf<AudioMixerGroup>()->IsDerivedFrom(TypeOf<AudioMixerGroup>()));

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

// Every message the player defines carries the options and argument type scripts rely on:
// 1 reaches scripts, 4 skips disabled ones, 8 puts it in the component mask.
TEST(PlayerClasses, ThePlayersMessagesCarryTheirOptionsAndArgumentTypes)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    static TypeRecord kRecordMarker;
    const TypeRecord* const kRecord = &kRecordMarker;
    struct Case
    {
        const char* name;
        uint32_t options;
        const TypeRecord* argument; // kRecord: a module's own record, left unchecked
    };
    const Case cases[] = {
        {"OnDidModifyAnimatorController", 0, nullptr}, {"OnDidModifyOverrideClip", 0, nullptr}, {"ForceRecreateCollider", 0, nullptr},
        {"OnLayersChanged", 0, nullptr}, {"OnDidAddComponent", 0, TypeOf<Reder::Component>()}, {"OnDidRemoveComponent", 0, TypeOf<Reder::Component>()},
        {"OnSetPolygon2D", 0, &MessageParameterType::Polygon2D}, {"OnSpriteTilingPropertyChange", 0, kRecord}, {"OnDidModifyMeshDelete", 0, TypeOf<Mesh>()},
        {"OnDidModifyMeshBounds", 0, nullptr}, {"OnDidModifyMesh", 0, nullptr}, {"OnMeshFilterChanged", 0, nullptr},
        {"OnAnimatorMoveBuiltin", 0, &MessageParameterType::RootMotionData}, {"OnDidModifyMotion", 0, nullptr}, {"OnDidDeleteMotion", 0, nullptr},
        {"OnDidChangeMotionEvents", 0, TypeOf<AnimationClip>()}, {"OnDidModifyAvatar", 0, nullptr},
        {"OnCanvasGroupChanged", 1, nullptr}, {"OnCanvasHierarchyChanged", 1, nullptr}, {"OnControllerColliderHit", 1, kRecord},
        {"OnTerrainChanged", 1, &MessageParameterType::Int}, {"OnBecameVisible", 1, nullptr}, {"OnBecameInvisible", 1, nullptr}, {"OnTriggerEnter", 1, TypeOf<Collider>()},
        {"OnTriggerExit", 1, TypeOf<Collider>()}, {"OnJointBreak", 1, &MessageParameterType::Float}, {"OnParticleCollision", 1, TypeOf<GameObject>()},
        {"OnParticleTrigger", 1, nullptr}, {"OnParticleSystemStopped", 1, nullptr}, {"OnApplicationPause", 1, &MessageParameterType::Bool},
        {"OnApplicationFocus", 1, &MessageParameterType::Bool}, {"OnApplicationQuit", 1, nullptr}, {"OnLevelWasLoaded", 1, &MessageParameterType::Int},
        {"OnRectTransformRemoved", 1, nullptr}, {"OnRectTransformDimensionsChange", 1, nullptr}, {"OnTriggerEnter2D", 1, TypeOf<Collider2D>()},
        {"OnTriggerExit2D", 1, TypeOf<Collider2D>()}, {"OnTriggerStay2D", 1, TypeOf<Collider2D>()}, {"OnJointBreak2D", 1, TypeOf<Joint2D>()},
        {"OnBeforeTransformParentChanged", 1, nullptr}, {"OnTransformParentChanged", 1, nullptr}, {"OnTransformChildrenChanged", 1, nullptr},
        {"OnPreCull", 5, nullptr}, {"OnPostRender", 5, nullptr}, {"OnPreRender", 5, nullptr},
        {"OnTriggerStay", 9, TypeOf<Collider>()}, {"OnCollisionEnter", 9, &MessageParameterType::Collision}, {"OnCollisionExit", 9, &MessageParameterType::Collision},
        {"OnCollisionStay", 9, &MessageParameterType::Collision}, {"OnCollisionEnter2D", 9, &MessageParameterType::Collision2D}, {"OnCollisionExit2D", 9, &MessageParameterType::Collision2D},
        {"OnCollisionStay2D", 9, &MessageParameterType::Collision2D}, {"OnDidVelocityChange", 12, &MessageParameterType::Vector3f},
        {"OnWillRenderObject", 13, nullptr}, {"OnAnimatorMove", 13, nullptr}, {"OnAnimatorIK", 13, &MessageParameterType::Int},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t found = 0;
        for (const MessageId* message : GetMessageList())
        {
            if (std::string_view(message->GetName()) != c.name)
                continue;
            ++found;
            EXPECT_EQ(message->GetOptions(), c.options);
            if (c.argument != kRecord)
            {
                EXPECT_EQ(message->GetParameterType(), c.argument);
            }
        }
        EXPECT_GE(found, 1);
    }
    RunRuntimeStaticCleanUp();
}
