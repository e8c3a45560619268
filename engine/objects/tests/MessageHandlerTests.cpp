#include <algorithm>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/tests/ObjectModelFixture.h"
#include "engine/objects/tests/TestClasses.h"

namespace
{
MessageId kTestCollisionEnter2D("OnCollisionEnter2D", kMessageSendToScripts | kMessageInComponentMask, &MessageParameterType::Collision2D);

class MessageHandlerTest : public ObjectModelTest
{
protected:
    void RegisterTestClasses() override { RegisterComponentTestClasses(); }

    static uint32_t IndexOf(const TypeRecord* type) { return type->runtimeTypeIndex; }
};

std::vector<std::string> s_Calls;

void ComponentCallback(Object*, int32_t, const MessageData&) { s_Calls.push_back("component"); }
void TestComponentCallback(Object*, int32_t, const MessageData&) { s_Calls.push_back("test"); }
void GenericHandler(Object*, int32_t index, const MessageData&) { s_Calls.push_back(std::string("generic ") + MessageIdAt(index).GetName()); }

TEST_F(MessageHandlerTest, MaskedMessagesComeFirstThenNamesInByteOrder)
{
    EXPECT_LT(kOnCollisionEnter.GetIndex(), kTestCollisionEnter2D.GetIndex());
    const dynamic_array<MessageId*>& messages = GetMessageList();
    int32_t masked = GetMessageHandler().GetMaskedMessageCount();
    EXPECT_GT(masked, 0);
    for (size_t i = 0; i < messages.size(); ++i)
    {
        EXPECT_EQ(messages[i]->GetIndex(), int32_t(i));
        EXPECT_EQ(messages[i]->HasOption(kMessageInComponentMask), int32_t(i) < masked) << messages[i]->GetName();
        if (i > 0 && messages[i - 1]->HasOption(kMessageInComponentMask) == messages[i]->HasOption(kMessageInComponentMask))
        {
            EXPECT_LE(std::string(messages[i - 1]->GetName()), std::string(messages[i]->GetName()));
        }
    }
}

TEST_F(MessageHandlerTest, ConflictingDefinitionsAreReportedAndBothKept)
{
    RuntimeStaticList local = {nullptr};
    MessageId asInt("OnTestConflict", 0, &MessageParameterType::Int, nullptr, local);
    MessageId asFloat("OnTestConflict", 0, &MessageParameterType::Float, nullptr, local);
    MessageId forScripts("OnTestOptions", kMessageSendToScripts, nullptr, nullptr, local);
    MessageId notForScripts("OnTestOptions", 0, nullptr, nullptr, local);
    RunRuntimeStaticInitialise(local);

    LogCapture log;
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    std::vector<std::string> messages = log.Messages();
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "There are conflicting definitions of the message: OnTestConflict. The parameter of one message has to be "
                            "the same across all definitions of that message.",
                            "There are conflicting options of the message: OnTestOptions",
                        }));
    EXPECT_GE(asInt.GetIndex(), 0);
    EXPECT_GE(asFloat.GetIndex(), 0);
    EXPECT_NE(asInt.GetIndex(), asFloat.GetIndex());
    RunRuntimeStaticCleanUp(local);
}

TEST_F(MessageHandlerTest, ClassesInheritTheNearestBaseCallback)
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(TypeOf<Reder::Component>(), kOnLayersChanged, ComponentCallback, nullptr);
    handler.RegisterMessageCallback(TypeOf<TestComponent>(), kOnLayersChanged, TestComponentCallback, nullptr);
    handler.BuildSupportMatrix();

    int32_t message = kOnLayersChanged.GetIndex();
    EXPECT_TRUE(handler.Supports(IndexOf(TypeOf<TestQuietComponent>()), message));
    EXPECT_FALSE(handler.Supports(IndexOf(TypeOf<GameObject>()), message));
    EXPECT_FALSE(handler.Supports(IndexOf(TypeOf<TestQuietComponent>()), kOnDidAddComponent.GetIndex()));

    s_Calls.clear();
    handler.Dispatch(IndexOf(TypeOf<TestQuietComponent>()), nullptr, message, MessageData());
    handler.Dispatch(IndexOf(TypeOf<TestComponent>()), nullptr, message, MessageData());
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"component", "test"}));
}

TEST_F(MessageHandlerTest, AGenericHandlerTakesTheScriptMessagesAndItsOwnCallbacks)
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetGenericHandler(TypeOf<TestQuietComponent>(), GenericHandler, [](Object*, int32_t index, const MessageData&) {
        return index != kOnJointBreak.GetIndex();
    });
    handler.RegisterMessageCallback(TypeOf<TestQuietComponent>(), kOnLayersChanged, ComponentCallback, nullptr);
    handler.BuildSupportMatrix();

    uint32_t scripts = IndexOf(TypeOf<TestQuietComponent>());
    for (const MessageId* message : GetMessageList())
    {
        bool expected = message->HasOption(kMessageSendToScripts) || message == &kOnLayersChanged;
        EXPECT_EQ(handler.Supports(scripts, message->GetIndex()), expected) << message->GetName();
    }
    EXPECT_FALSE(handler.Supports(scripts, kOnAnimatorMoveBuiltin.GetIndex()));
    EXPECT_TRUE(handler.Supports(scripts, kOnAnimatorMove.GetIndex()));

    EXPECT_TRUE(handler.AcceptsMessage(scripts, nullptr, kOnLayersChanged));
    EXPECT_TRUE(handler.AcceptsMessage(scripts, nullptr, kOnParticleTrigger));
    EXPECT_FALSE(handler.AcceptsMessage(scripts, nullptr, kOnJointBreak));
    EXPECT_FALSE(handler.AcceptsMessage(scripts, nullptr, kOnDidAddComponent));

    s_Calls.clear();
    handler.Dispatch(scripts, nullptr, kOnParticleTrigger.GetIndex(), MessageData());
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"generic OnParticleTrigger"}));
}

TEST_F(MessageHandlerTest, ACallbackExpectingAnotherParameterTypeIsNotCalled)
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(TypeOf<TestComponent>(), kOnJointBreak, TestComponentCallback, &MessageParameterType::Int);
    LogCapture log;
    handler.BuildSupportMatrix();

    uint32_t index = IndexOf(TypeOf<TestComponent>());
    EXPECT_FALSE(handler.Supports(index, kOnJointBreak.GetIndex()));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0], "The message: OnJointBreak in the class with type index: " + std::to_string(index) +
                                     " uses a parameter type that is different from the message's parameter type: int != float.");
}

TEST_F(MessageHandlerTest, ClassesOrMessagesOutsideTheMatrixAreNotSupported)
{
    MessageHandler& handler = GetMessageHandler();
    EXPECT_FALSE(handler.Supports(kRuntimeTypeIndexUnassigned, kOnLayersChanged.GetIndex()));
    EXPECT_FALSE(handler.Supports(0, -1));
    handler.Reset();
    EXPECT_FALSE(handler.Supports(0, 0));
}

TEST(ModuleInterfacesTest, AbsentModulesAnswerNull)
{
    EXPECT_EQ(GetVRDevice(), nullptr);
    EXPECT_EQ(GetPhysicsModuleInterface(), nullptr);
    IAudio* audio = reinterpret_cast<IAudio*>(0x40);
    SetAudioModuleInterface(audio);
    EXPECT_EQ(GetAudioModuleInterface(), audio);
    SetAudioModuleInterface(nullptr);
    EXPECT_EQ(GetAudioModuleInterface(), nullptr);
}
} // namespace
