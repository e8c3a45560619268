// JsonUtility's managed checks: what it refuses before the engine is asked, and what it passes on.
#include <gtest/gtest.h>
#include "api/jsonserialize/JsonUtility.h"
#include "api/jsonserialize/tests/JsonApiTestAssembly.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"

using namespace JsonApiTests;
using RederEngine::JsonUtility;

namespace
{
class JsonUtilityApi : public testing::Test
{
protected:
    void SetUp() override { EngineSide::Install(); }

    template<class T>
    static Ref<System::Type> TypeOf()
    {
        return Ref<System::Type>(static_cast<System::Type*>(ManagedClassTypeObject(T::ClassOf())));
    }
    // "Namespace.Class: message" of what the call raised, "" when it returned.
    template<class Call>
    static std::string Raised(Call call)
    {
        try
        {
            call();
        }
        catch (const ThrownException& thrown)
        {
            return ManagedClassFullName(thrown.GetException()->GetManagedClass()) + std::string(": ") + thrown.GetException()->get_Message()->ToUtf8();
        }
        return "";
    }
};

TEST_F(JsonUtilityApi, ToJsonRefusesEngineObjectsThatAreNoScripts)
{
    EXPECT_EQ("", JsonUtility::ToJson(Ref<System::Object>())->ToUtf8());
    EXPECT_EQ("{}", JsonUtility::ToJson(New<Settings>(), true)->ToUtf8());
    JsonUtility::ToJson(New<Door>());
    JsonUtility::ToJson(New<Profile>());
    EXPECT_EQ("System.ArgumentException: JsonUtility.ToJson only serializes plain classes and structs, MonoBehaviour and ScriptableObject.",
              Raised([] { JsonUtility::ToJson(New<Crate>()); }));

    EXPECT_EQ((std::vector<std::string>{"ToJson|Settings|pretty", "ToJson|Door|compact", "ToJson|Profile|compact"}), EngineSide::calls)
        << "null and refused objects never reach the engine";
}

TEST_F(JsonUtilityApi, FromJsonRefusesTypesItCannotCreateBeforeParsing)
{
    EXPECT_EQ(nullptr, JsonUtility::FromJson(Ref<System::String>(), TypeOf<Settings>()).Get());
    EXPECT_EQ(nullptr, JsonUtility::FromJson(Str(""), TypeOf<Settings>()).Get());
    EXPECT_EQ("System.ArgumentNullException: Value cannot be null.\nParameter name: type",
              Raised([] { JsonUtility::FromJson(Str("{}"), Ref<System::Type>()); }));
    const std::string refused = "System.ArgumentException: JsonUtility.FromJson cannot create an instance of the abstract or engine-object type ";
    EXPECT_EQ(refused + "Shape", Raised([] { JsonUtility::FromJson(Str("not even JSON"), TypeOf<Shape>()); }));
    EXPECT_EQ(refused + "IShape", Raised([] { JsonUtility::FromJson(Str("{}"), TypeOf<IShape>()); }));
    EXPECT_EQ(refused + "Profile", Raised([] { JsonUtility::FromJson(Str("{}"), TypeOf<Profile>()); }));
    EXPECT_EQ(refused + "Door", Raised([] { JsonUtility::FromJson(Str("{}"), TypeOf<Door>()); }));
    EXPECT_TRUE(EngineSide::calls.empty());

    JsonUtility::FromJson(Str("{\"volume\":3}"), TypeOf<Settings>());
    EXPECT_EQ((std::vector<std::string>{"FromJson|{\"volume\":3}|null|Settings"}), EngineSide::calls);
}

TEST_F(JsonUtilityApi, TheGenericFromJsonChecksTheResultsClass)
{
    EXPECT_EQ(nullptr, JsonUtility::FromJson<Settings>(Str("{}")).Get()) << "a null result stays null";
    Ref<Settings> settings = New<Settings>();
    EngineSide::fromJsonResult = settings.Get();
    EXPECT_EQ(settings.Get(), JsonUtility::FromJson<Settings>(Str("{}")).Get());
    EngineSide::fromJsonResult = New<Door>().Get();
    EXPECT_EQ("System.InvalidCastException", Raised([] { JsonUtility::FromJson<Settings>(Str("{}")); }).substr(0, 27));
}
} // namespace
