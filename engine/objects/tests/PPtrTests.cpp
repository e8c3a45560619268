#include <cstring>
#include "engine/objects/PPtr.h"
#include "engine/objects/tests/FakePersistentManager.h"
#include "engine/objects/tests/ObjectModelFixture.h"
#include "engine/objects/tests/TestClasses.h"
#include "engine/objects/tests/TransferDoubles.h"

namespace
{
class PPtrTest : public ObjectModelTest
{
protected:
    void RegisterTestClasses() override
    {
        RegisterTypeTestClasses();
        RegisterComponentTestClasses();
    }
};

template<class T>
T ReadAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

TEST_F(PPtrTest, SerializedFilesHoldFileAndPathIDsBackToBack)
{
    FakePersistentManager files;
    InstanceID id = files.Store("file", 5, TypeOf<TestA>());
    PPtr<TestA> reference = PPtr<TestA>::FromInstanceID(id);
    PPtr<TestA> none;

    TestWriteTransfer writer(kTransferSerializedFile);
    reference.Transfer(writer);
    none.Transfer(writer);
    ASSERT_EQ(writer.bytes.size(), 24u);
    EXPECT_EQ(ReadAt<int32_t>(writer.bytes, 0), 0);
    EXPECT_EQ(ReadAt<int64_t>(writer.bytes, 4), 5);
    EXPECT_EQ(ReadAt<int32_t>(writer.bytes, 12), 0);
    EXPECT_EQ(ReadAt<int64_t>(writer.bytes, 16), 0);

    TestReadTransfer reader(writer.bytes, kTransferSerializedFile);
    PPtr<TestA> first = PPtr<TestA>::FromInstanceID(99);
    PPtr<TestA> second = PPtr<TestA>::FromInstanceID(99);
    first.Transfer(reader);
    second.Transfer(reader);
    EXPECT_EQ(first.GetInstanceID(), id);
    EXPECT_EQ(second.GetInstanceID(), 0);
    EXPECT_NE(first.Resolve(), nullptr); // loaded on demand
}

TEST_F(PPtrTest, WithoutTheFileOptionTheInstanceIDTravelsItself)
{
    TestWriteTransfer writer;
    PPtr<TestA> reference = PPtr<TestA>::FromInstanceID(-14);
    reference.Transfer(writer);
    EXPECT_EQ(ReadAt<int64_t>(writer.bytes, 4), 0);

    TestReadTransfer reader(writer.bytes);
    PPtr<TestA> read;
    read.Transfer(reader);
    EXPECT_EQ(read.GetInstanceID(), -14);
}

TEST_F(PPtrTest, ResolvingGivesNullForAnotherClass)
{
    TestA* a = NewObject<TestA>();
    EXPECT_EQ(PPtr<TestA>(a).Resolve(), a);
    EXPECT_EQ(PPtr<TestC>::FromInstanceID(a->GetInstanceID()).Resolve(), nullptr);
    EXPECT_EQ(PPtr<TestA>().Resolve(), nullptr);
    EXPECT_STREQ(PPtr<GameObject>::GetTypeString(), "PPtr<GameObject>");
    EXPECT_STREQ(DirectPPtr<Reder::Component>::GetTypeString(), "PPtr<Component>");
}

TEST_F(PPtrTest, DirectReferencesStoreNullForATargetOfAnotherClass)
{
    GameObject* gameObject = NewObject<GameObject>();
    TestComponent* component = NewObject<TestComponent>();

    TestWriteTransfer writer;
    writer.Put<int32_t>(component->GetInstanceID());
    writer.Put<int64_t>(0);
    writer.Put<int32_t>(gameObject->GetInstanceID());
    writer.Put<int64_t>(0);
    TestReadTransfer reader(writer.bytes);
    DirectPPtr<GameObject> wrongClass(gameObject);
    DirectPPtr<GameObject> rightClass;
    wrongClass.Transfer(reader);
    rightClass.Transfer(reader);
    EXPECT_EQ(wrongClass.Get(), nullptr);
    EXPECT_EQ(rightClass.Get(), gameObject);

    TestRemapTransfer remap([&](int32_t) { return component->GetInstanceID(); });
    rightClass.Transfer(remap);
    EXPECT_EQ(rightClass.Get(), nullptr);
}

TEST_F(PPtrTest, ReadingPathIDZeroFromAFileGivesNoObject)
{
    FakePersistentManager files;
    TestWriteTransfer writer;
    writer.Put<int32_t>(0);
    writer.Put<int64_t>(0);
    TestReadTransfer reader(writer.bytes, kTransferSerializedFile);
    DirectPPtr<GameObject> reference(NewObject<GameObject>());
    reference.Transfer(reader);
    EXPECT_EQ(reference.Get(), nullptr);
}
} // namespace
