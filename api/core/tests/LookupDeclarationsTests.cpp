// The classes and methods the engine looks up by name in the core module, as its lookup tables
// name them, and the few members these records carry.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/BootConfigData.h"
#include "api/core/RectTransform.h"
#include "api/core/SerializationAttributes.h"
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/scripting/runtime/AttributeArguments.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

using namespace RederEngine;

namespace
{
ManagedImage* CoreImage()
{
    return ManagedClassImage(Object::ClassOf());
}

struct LookedUp
{
    const char* nameSpace;
    const char* className;
    const char* methodName; // null for a class
};

int32_t s_Reapplied = 0;
void CountReapply(Ref<RectTransform>)
{
    ++s_Reapplied;
}
} // namespace

TEST(LookupDeclarations, EveryNameTheEngineAsksForResolves)
{
    const LookedUp names[] = {
        {"RederEngine.Experimental.PlayerLoop", "Initialization", nullptr},
        {"RederEngine.Experimental.PlayerLoop", "EarlyUpdate/XRUpdate", nullptr},
        {"RederEngine.Experimental.PlayerLoop", "FixedUpdate/ScriptRunBehaviourFixedUpdate", nullptr},
        {"RederEngine.Experimental.PlayerLoop", "PreUpdate/WindUpdate", nullptr},
        {"RederEngine.Experimental.PlayerLoop", "Update/ScriptRunDelayedTasks", nullptr},
        {"RederEngine.Experimental.PlayerLoop", "PreLateUpdate/UpdateNetworkManager", nullptr},
        {"RederEngine.Experimental.PlayerLoop", "PostLateUpdate/PlayerSendFrameComplete", nullptr},
        {"RederEngine.Experimental.LowLevel", "PlayerLoopSystemInternal", nullptr},
        {"Reder.Collections", "ReadOnlyAttribute", nullptr},
        {"Reder.Collections", "DeallocateOnJobCompletionAttribute", nullptr},
        {"Reder.Collections.LowLevel.Unsafe", "NativeContainerSupportsDeferredConvertListToArray", nullptr},
        {"Reder.Collections.LowLevel.Unsafe", "NativeSetThreadIndexAttribute", nullptr},
        {"RederEngine", "SerializeField", nullptr},
        {"RederEngine", "SerializePrivateVariables", nullptr},
        {"RederEngine", "PreferBinarySerialization", nullptr},
        {"RederEngine", "GameObject", nullptr},
        {"RederEngine", "Keyframe", nullptr},
        {"RederEngine", "AnimationCurve", nullptr},
        {"RederEngine", "Gradient", nullptr},
        {"RederEngine", "RectOffset", nullptr},
        {"RederEngine.Serialization", "FormerlySerializedAsAttribute", nullptr},
        {"RederEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize"},
        {"RederEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize"},
        {"RederEngine", "ContextMenu", nullptr},
        {"RederEngine", "ExtensionOfNativeClassAttribute", nullptr},
        {"RederEngine", "AssemblyIsEditorAssembly", nullptr},
        {"RederEngine", "FailedToLoadScriptObject", nullptr},
        {"RederEngine", "PreloadData", "PreloadDataDontStripMe"},
        {"RederEngine", "BootConfigData", "WrapBootConfigData"},
        {"RederEngine", "Resolution", nullptr},
        {"RederEngine", "ResourceRequest", nullptr},
        {"RederEngine", "Transform", nullptr},
        {"RederEngine", "RectTransform", "SendReapplyDrivenProperties"},
        {"RederEngine.iOS", "LocalNotification", nullptr},
        {"RederEngine.iOS", "RemoteNotification", nullptr},
        {"RederEngine", "LowerResBlitTexture", "LowerResBlitTextureDontStripMe"},
        {"RederEngine", "HideInInspector", nullptr},
        {"RederEngine", "Renderer", nullptr},
        {"RederEngine", "TextAsset", nullptr},
        {"RederEngine", "Shader", nullptr},
        {"RederEngine.Experimental.Playables", "CameraPlayable", nullptr},
        {"RederEngine.Experimental.Playables", "TexturePlayableOutput", nullptr},
        {"RederEngine.Playables", "INotificationReceiver", nullptr},
        {"RederEngine.Playables", "IPlayableBehaviour", "OnBehaviourPause"},
        {"RederEngine.Playables", "IPlayableBehaviour", "ProcessFrame"},
        {"RederEngine.Playables", "Playable", nullptr},
        {"RederEngine.Playables", "PlayableAsset", "Internal_CreatePlayable"},
        {"RederEngine.Playables", "PlayableAsset", "Internal_GetPlayableAssetDuration"},
        {"RederEngine.Playables", "PlayableBehaviour", nullptr},
        {"RederEngine.Playables", "PlayableGraph", nullptr},
        {"RederEngine.Playables", "PlayableOutput", nullptr},
        {"RederEngine.Playables", "ScriptPlayableOutput", nullptr},
    };
    for (const LookedUp& name : names)
    {
        ManagedClass* klass = FindManagedClassInImage(CoreImage(), name.nameSpace, name.className);
        ASSERT_NE(nullptr, klass) << name.nameSpace << "." << name.className;
        if (name.methodName != nullptr)
        {
            EXPECT_NE(nullptr, FindManagedMethodByName(klass, name.methodName, -1)) << name.className << "::" << name.methodName;
        }
    }
}

TEST(LookupDeclarations, ScriptsFindTheseMembersAndFieldsByTheirNames)
{
    const LookedUp members[] = {
        {"RederEngine.Experimental.Rendering", "IRuntimeReflectionSystem", "TickRealtimeProbes"},
        {"RederEngine.SceneManagement", "SceneManagerAPIInternal", "LoadSceneAsyncNameIndexInternal"},
        {"RederEngine", "MonoBehaviour", "StartCoroutine_Auto"},
    };
    for (const LookedUp& name : members)
    {
        ManagedClass* klass = FindManagedClassInImage(CoreImage(), name.nameSpace, name.className);
        ASSERT_NE(nullptr, klass) << name.nameSpace << "." << name.className;
        EXPECT_NE(nullptr, FindManagedMethodByName(klass, name.methodName, -1)) << name.className << "::" << name.methodName;
    }
    ManagedClass* reflection = FindManagedClassInImage(CoreImage(), "RederEngine.Experimental.Rendering", "IRuntimeReflectionSystem");
    EXPECT_TRUE(ManagedClassIsInterface(reflection));
    EXPECT_TRUE(ManagedClassIsSubclassOf(FindManagedClassInImage(CoreImage(), "RederEngine.Experimental.Rendering", "BuiltinRuntimeReflectionSystem"), reflection));

    struct Field
    {
        const char* nameSpace;
        const char* className;
        const char* fieldName;
        int32_t offset; // from the object's start, as the serializer counts
    };
    const Field fields[] = {
        {"RederEngine", "Hash128", "part0", 16},
        {"RederEngine", "Hash128", "part1", 20},
        {"RederEngine", "Hash128", "part2", 24},
        {"RederEngine", "Hash128", "part3", 28},
        {"RederEngine.Networking.PlayerConnection", "MessageArgs", "m_PlayerId", 16},
        {"RederEngine.Networking.PlayerConnection", "MessageArgs", "m_Data", 24},
    };
    for (const Field& name : fields)
    {
        ManagedClass* klass = FindManagedClassInImage(CoreImage(), name.nameSpace, name.className);
        ASSERT_NE(nullptr, klass) << name.className;
        ManagedField* field = FindManagedField(klass, name.fieldName);
        ASSERT_NE(nullptr, field) << name.className << "." << name.fieldName;
        EXPECT_EQ(name.offset, ManagedFieldOffset(field)) << name.className << "." << name.fieldName;
    }
}

TEST(LookupDeclarations, EachPhaseNestsItsStepTypes)
{
    size_t steps = 0;
    for (const char* phase : {"Initialization", "EarlyUpdate", "FixedUpdate", "PreUpdate", "Update", "PreLateUpdate", "PostLateUpdate"})
    {
        ManagedClass* klass = FindManagedClassInImage(CoreImage(), "RederEngine.Experimental.PlayerLoop", phase);
        ASSERT_NE(nullptr, klass) << phase;
        EXPECT_TRUE(ManagedClassIsValueType(klass));
        std::vector<ManagedClass*> nested;
        ManagedClassNestedTypes(klass, nested);
        steps += nested.size();
    }
    EXPECT_EQ(117u, steps);
}

TEST(LookupDeclarations, AFormerNameReachesTheAttributeThroughItsConstructor)
{
    using Serialization::FormerlySerializedAs;
    using Serialization::FormerlySerializedAsAttribute;
    ManagedClass* klass = FormerlySerializedAs<"hp">::ClassOf();
    EXPECT_TRUE(ManagedClassIsSubclassOf(klass, FormerlySerializedAsAttribute::ClassOf()));
    EXPECT_NE(klass, FormerlySerializedAs<"mana">::ClassOf());
    // Readers take the name from the class: commands are built while the collector is held, when
    // making the attribute would wait on the collector for good.
    EXPECT_STREQ("hp", GetAttributeTextArgument(klass));
    EXPECT_EQ(nullptr, GetAttributeTextArgument(FormerlySerializedAsAttribute::ClassOf()));

    System::Object* exception = nullptr;
    auto* attribute = static_cast<FormerlySerializedAsAttribute*>(NewManagedObjectConstructed(klass, &exception));
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ("hp", attribute->get_oldName()->ToUtf8());
}

TEST(LookupDeclarations, TheBootConfigurationAnswersKeysAndValuesOfItsStore)
{
    ::BootConfigData store;
    const char* const arguments[] = {"-remote-input-stream", "10.0.0.2", "10.0.0.1", "-batchmode"};
    store.LoadArguments(arguments, 4);
    Ref<RederEngine::BootConfigData> options = RederEngine::BootConfigData::WrapBootConfigData(&store);
    EXPECT_TRUE(options->Contains(Str("remote-input-stream")));
    EXPECT_TRUE(options->Contains(Str("batchmode"))) << "a key without values";
    EXPECT_FALSE(options->Contains(Str("frames")));
    EXPECT_FALSE(options->Contains(nullptr));
    EXPECT_EQ("10.0.0.2", options->Get(Str("remote-input-stream"), 0)->ToUtf8());
    EXPECT_EQ("10.0.0.1", options->Get(Str("remote-input-stream"), 1)->ToUtf8());
    EXPECT_EQ(nullptr, options->Get(Str("remote-input-stream"), 2).Get());
    EXPECT_EQ(nullptr, options->Get(Str("remote-input-stream"), -1).Get());
    EXPECT_EQ(nullptr, options->Get(Str("batchmode"), 0).Get());
    EXPECT_EQ(nullptr, options->Get(nullptr, 0).Get());
}

TEST(LookupDeclarations, SmallMembersFollowTheirRules)
{
    EXPECT_THROW(RederEngine::BootConfigData::WrapBootConfigData(nullptr), ThrownException);
    int handle = 0;
    EXPECT_EQ(&handle, RederEngine::BootConfigData::WrapBootConfigData(&handle)->m_Ptr);

    ResetManagedStatics();
    s_Reapplied = 0;
    RectTransform::SendReapplyDrivenProperties(nullptr);
    Ref<RectTransform::ReapplyDrivenProperties> handler = RectTransform::ReapplyDrivenProperties::Bind(&CountReapply);
    RectTransform::add_reapplyDrivenProperties(handler);
    RectTransform::add_reapplyDrivenProperties(handler);
    RectTransform::SendReapplyDrivenProperties(nullptr);
    EXPECT_EQ(2, s_Reapplied);
    RectTransform::remove_reapplyDrivenProperties(handler);
    RectTransform::SendReapplyDrivenProperties(nullptr);
    EXPECT_EQ(3, s_Reapplied);
}
