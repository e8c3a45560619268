// Fixture, test classes and small helpers of the serialization tests.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Serialize.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

inline const char* const kCorruptMemoryStreamText =
    "The file 'MemoryStream' is corrupted! Remove it and launch reder again!\n[Position out of bounds!]";

// A fresh object model for each test, with the test classes below registered.
class SerializeTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

inline constexpr int32_t kTestAssetClassID = 30001;
inline constexpr int32_t kTestScriptedClassID = 30002;
inline constexpr int32_t kTestScriptHostClassID = 30003;
inline constexpr int32_t kTestMonoScriptClassID = 30004;
inline constexpr int32_t kTestTextureClassID = 30005;
inline constexpr int32_t kTestRendererClassID = 30006;
inline constexpr int32_t kTestColliderClassID = 30007;
inline constexpr int32_t kTestTransformClassID = 30008;
inline constexpr int32_t kTestLinkClassID = 30009;
inline constexpr int32_t kTestDereferencingClassID = 30010;
inline constexpr int32_t kTestReadWatcherClassID = 30011;

// An asset with one field of each common kind.
class TestAsset : public NamedObject
{
    REDER_DECLARE_CLASS(TestAsset, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit TestAsset(MemLabelId label);

    int32_t m_Value = 0;
    float m_Scale = 0.0f;
    core::string m_Label;
    dynamic_array<int32_t> m_Numbers;
    PPtr<Object> m_Target;
    bool m_Enabled = false;
    // Not stored: the ".res" image the last binary read was handed.
    const ResourceImage* m_ReadResourceImage = nullptr;
};

template<class TransferFunction>
void TestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Scale, "m_Scale");
    TransferString(transfer, m_Label, "m_Label");
    TransferArray(transfer, m_Numbers, "m_Numbers", sizeof(int32_t));
    transfer.Transfer(m_Target, "m_Target");
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
    if constexpr (requires { transfer.GetReader().GetResourceImage(1); })
        m_ReadResourceImage = transfer.GetReader().GetResourceImage(1);
}

// A class whose stored layout depends on the object (like a script component): it stores
// m_FieldCount fields "f0", "f1" ....
class TestScripted : public Object
{
    REDER_DECLARE_CLASS(TestScripted, Object)
    REDER_DECLARE_TRANSFER()
public:
    explicit TestScripted(MemLabelId label);
    bool HasScriptLayout() const override { return true; }

    int32_t m_FieldCount = 1;
    int32_t m_Fields[4] = {};
};

template<class TransferFunction>
void TestScripted::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[4] = {"f0", "f1", "f2", "f3"};
    for (int32_t i = 0; i < m_FieldCount && i < 4; ++i)
        transfer.Transfer(m_Fields[i], kNames[i]);
}

// One link of a chain: it holds the next link strongly, as a game object holds its components.
class TestLink : public Object
{
    REDER_DECLARE_CLASS(TestLink, Object)
    REDER_DECLARE_TRANSFER()
public:
    explicit TestLink(MemLabelId label) : Object(label) {}

    PPtr<Object> m_Next;
};

template<class TransferFunction>
void TestLink::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Next, "m_Next", kMetaStrongReference);
}

// A faulty class: its read dereferences the reference it has just read.
class TestDereferencing : public Object
{
    REDER_DECLARE_CLASS(TestDereferencing, Object)
    REDER_DECLARE_TRANSFER()
public:
    explicit TestDereferencing(MemLabelId label) : Object(label) {}

    PPtr<Object> m_Target;
    // Not stored: whether a read ran, and what its dereference gave.
    bool m_WasRead = false;
    Object* m_TargetDuringRead = nullptr;
};

template<class TransferFunction>
void TestDereferencing::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Target, "m_Target");
    if constexpr (TransferFunction::kIsReading)
    {
        m_WasRead = true;
        m_TargetDuringRead = m_Target.Resolve();
    }
}

// An asset whose read tells the test: a load can be stopped from inside it.
class TestReadWatcher : public Object
{
    REDER_DECLARE_CLASS(TestReadWatcher, Object)
    REDER_DECLARE_TRANSFER()
public:
    explicit TestReadWatcher(MemLabelId label) : Object(label) {}

    int32_t m_Value = 0;
    // Called with the value each read gives; null: nothing is called.
    static void (*s_Read)(int32_t value);
};

template<class TransferFunction>
void TestReadWatcher::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
    if constexpr (TransferFunction::kIsReading)
        if (s_Read != nullptr)
            s_Read(m_Value);
}

// A component that hosts a script (it carries the script-host attribute), as the scripting
// bridge sees script components.
class TestScriptHost : public Reder::Component
{
    REDER_DECLARE_CLASS(TestScriptHost, Reder::Component)
public:
    explicit TestScriptHost(MemLabelId label) : Reder::Component(label) {}
    bool HasScriptLayout() const override { return true; }
    // Logged in AwakeLog.
    void AwakeAfterLoad(AwakeMode mode) override;
};

// The script asset a script host names; registered under the script asset's class name.
class TestMonoScript : public NamedObject
{
    REDER_DECLARE_CLASS(TestMonoScript, NamedObject)
public:
    explicit TestMonoScript(MemLabelId label) : NamedObject(label) {}
};

// Instance IDs of the Awake* classes below, in the order their after-load operation ran. The
// watched GameObject is logged before the first of them that awakes after it joined the active
// list (which it does when it awakes).
std::vector<InstanceID>& AwakeLog();
void WatchGameObjectAwake(InstanceID gameObject);
bool IsInActiveList(const GameObject* gameObject);

// Stand-ins, under the engine's class names, for classes with awake-order rules of their own.
class AwakeTexture : public NamedObject
{
    REDER_DECLARE_CLASS(AwakeTexture, NamedObject)
public:
    explicit AwakeTexture(MemLabelId label) : NamedObject(label) {}
    void AwakeAfterLoad(AwakeMode mode) override;
};

class AwakeRenderer : public Reder::Component
{
    REDER_DECLARE_CLASS(AwakeRenderer, Reder::Component)
public:
    explicit AwakeRenderer(MemLabelId label) : Reder::Component(label) {}
    void AwakeAfterLoad(AwakeMode mode) override;
};

class AwakeCollider : public Reder::Component
{
    REDER_DECLARE_CLASS(AwakeCollider, Reder::Component)
public:
    explicit AwakeCollider(MemLabelId label) : Reder::Component(label) {}
    void AwakeAfterLoad(AwakeMode mode) override;
};

class AwakeTransform : public Transform
{
    REDER_DECLARE_CLASS(AwakeTransform, Transform)
public:
    explicit AwakeTransform(MemLabelId label) : Transform(label) {}
    void AwakeAfterLoad(AwakeMode mode) override;
};

// Struct helpers: a value of a type with GetTypeString and Transfer, through each transfer kind.
template<class T>
dynamic_array<uint8_t> WriteBinary(T& value, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Init(&sink);
    value.Transfer(transfer);
    transfer.GetWriter().Finish();
    return bytes;
}

template<class T>
void BuildTree(T& value, TypeTree& tree, uint32_t flags = 0)
{
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, flags, &value, sizeof(T));
    transfer.BeginTransfer("Base", T::GetTypeString(), &value, 0);
    value.Transfer(transfer);
    transfer.EndTransfer();
}

template<class T>
void ReadThroughTree(T& value, const TypeTree& stored, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0,
                     const FieldRenameRegistry* renames = nullptr, TypeTreeReadPlan* plan = nullptr)
{
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(flags, kMemTempAlloc, renames);
    transfer.Setup(stored.Root(), &source, 0, bytes.size(), plan);
    transfer.BeginTransfer("Base", T::GetTypeString(), nullptr, false);
    value.Transfer(transfer);
    transfer.EndTransfer();
    transfer.GetReader().End();
}

inline dynamic_array<uint8_t> Bytes(std::initializer_list<uint8_t> values)
{
    return dynamic_array<uint8_t>(values, kMemTempAlloc);
}

inline std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
