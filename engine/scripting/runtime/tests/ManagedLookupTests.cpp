#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

// Three assemblies as the scripting manager lists them: the engine's first assembly, a module
// assembly it falls back to, and a game assembly it does not.
namespace LookupTests
{
class ProfilerMarker : public System::Object
{
    REDER_CLASS(ProfilerMarker, System::Object);

    class AutoScope : public System::Object
    {
        REDER_CLASS(AutoScope, System::Object);
    };
};

class Seeker : public System::Object
{
    REDER_CLASS(Seeker, System::Object);
    void Probe() {}
    void Hide() {}
};

class Finder : public Seeker
{
    REDER_CLASS(Finder, Seeker);
    void Play() {}
    void Play(int32_t) {}
    static void ResetAll() {}
    void ResetOne() {}
    void Mixed(int32_t) {}
    void Mixed() {}
    void Hide() {}
    template<class T>
    Ref<T> Get() { return nullptr; }

private:
    void Secret(float) {}
};

class Lonely : public System::Object
{
    REDER_CLASS(Lonely, System::Object);
};

REDER_CLASS_BEGIN(ProfilerMarker, "Reder.Profiling", "ProfilerMarker")
    REDER_NESTED(AutoScope);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ProfilerMarker::AutoScope, "Reder.Profiling", "AutoScope")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Seeker, "RederEngine", "Seeker")
    REDER_METHOD(Probe);
    REDER_METHOD(Hide);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Finder, "RederEngine", "Finder")
    REDER_METHOD_SIGNATURE(Play, void());
    REDER_METHOD_SIGNATURE(Play, void(int32_t));
    d.Method("Reset", &Finder::ResetAll);
    d.Method("Reset", &Finder::ResetOne);
    REDER_METHOD_SIGNATURE(Mixed, void(int32_t));
    REDER_METHOD_SIGNATURE(Mixed, void());
    REDER_METHOD(Hide);
    d.GenericMethodDefinition("Get", 0);
    d.Method("Get", &Finder::Get<ProfilerMarker>).GenericArguments<ProfilerMarker>();
    d.GenericMethodDefinition("OnlyOpen", 1);
    REDER_METHOD(Secret).Access(kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Lonely, "", "Lonely")
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterEngineAssembly)
    REDER_ASSEMBLY_CLASS(Seeker);
REDER_ASSEMBLY_END()

REDER_ASSEMBLY_BEGIN(RegisterCoreModuleAssembly)
    REDER_ASSEMBLY_CLASS(ProfilerMarker);
    REDER_ASSEMBLY_CLASS(ProfilerMarker::AutoScope);
    REDER_ASSEMBLY_CLASS(Finder);
REDER_ASSEMBLY_END()

REDER_ASSEMBLY_BEGIN(RegisterLookupGameAssembly)
    REDER_ASSEMBLY_CLASS(Lonely);
REDER_ASSEMBLY_END()
} // namespace LookupTests

using namespace LookupTests;

namespace
{
constexpr const char* kEngine = "RederEngine.dll";
constexpr const char* kCoreModule = "RederEngine.CoreModule.dll";
constexpr const char* kGame = "Lookup-Game.dll";
} // namespace

class ManagedLookup : public testing::Test
{
protected:
    void SetUp() override
    {
        static std::once_flag once;
        std::call_once(once, [] {
            LoadManagedAssembly({kEngine, RegisterEngineAssembly});
            LoadManagedAssembly({kCoreModule, RegisterCoreModuleAssembly});
            LoadManagedAssembly({kGame, RegisterLookupGameAssembly});
        });
        m_Table.Open({kEngine, "", kCoreModule, kGame, "NotLoaded.dll"}, {1, 2, 4, 1, 4});
        SetManagedAssemblyTable(&m_Table);
    }
    void TearDown() override { SetManagedAssemblyTable(nullptr); }

    ManagedAssemblyTable m_Table;
};

TEST_F(ManagedLookup, NestedClassesAreFoundByTheirPathOnly)
{
    LogCapture capture;
    EXPECT_EQ(ProfilerMarker::AutoScope::ClassOf(), FindManagedClass(kCoreModule, "Reder.Profiling", "ProfilerMarker/AutoScope"));
    EXPECT_EQ(ProfilerMarker::ClassOf(), FindManagedClass(kCoreModule, "Reder.Profiling", "ProfilerMarker/")) << "a trailing slash ends the walk";
    EXPECT_EQ(nullptr, FindManagedClass(kCoreModule, "", "AutoScope"));
    EXPECT_EQ(nullptr, FindManagedClass(kCoreModule, "Reder.Profiling", "AutoScope"));
    EXPECT_EQ(nullptr, FindManagedClass(kCoreModule, "Reder.Profiling", "ProfilerMarker/Missing"));
    EXPECT_EQ(nullptr, FindManagedClass(kCoreModule, "Reder.Profiling", "ProfilerMarker//AutoScope"));
    EXPECT_EQ(nullptr, FindManagedClass(kCoreModule, "Reder.Profiling", "/AutoScope"));
    EXPECT_EQ(0u, capture.Count()) << "the quiet form never logs";
}

TEST_F(ManagedLookup, LoggingFormsReportTheReferenceAsGiven)
{
    LogCapture capture;
    EXPECT_EQ(nullptr, FindManagedClassOrLogError(kCoreModule, "Reder.Profiling", "ProfilerMarker/Missing"));
    ASSERT_EQ(1u, capture.Count());
    const CapturedLogRecord record = capture.Records()[0];
    EXPECT_EQ("Unable to find type [RederEngine.CoreModule.dll]Reder.Profiling.ProfilerMarker/Missing", record.message);
    EXPECT_EQ(kError, record.mode);
    EXPECT_EQ("", record.file);

    capture.Clear();
    EXPECT_EQ(nullptr, FindManagedMethodOrLogError(kCoreModule, "RederEngine", "Absent", "Play"));
    EXPECT_EQ(std::vector<std::string>{"Unable to find method Play in [RederEngine.CoreModule.dll]RederEngine.Absent"}, capture.Messages())
        << "a missing class reports the method, not the type";

    capture.Clear();
    EXPECT_NE(nullptr, FindManagedClassOrLogError(kCoreModule, "Reder.Profiling", "ProfilerMarker/AutoScope"));
    EXPECT_NE(nullptr, FindManagedMethodOrLogError(kCoreModule, "RederEngine", "Finder", "Probe")) << "found in the base class";
    EXPECT_EQ(0u, capture.Count());
}

TEST_F(ManagedLookup, AssembliesAnswerByTheirListedNameAndOnlyTheFirstFallsBack)
{
    struct Case
    {
        const char* assembly;
        const char* nameSpace;
        const char* name;
        ManagedClass* expected;
    };
    const Case cases[] = {
        {kCoreModule, "RederEngine", "Finder", Finder::ClassOf()},
        {"RederEngine.CoreModule", "RederEngine", "Finder", Finder::ClassOf()},  // the name without its extension
        {kEngine, "RederEngine", "Finder", Finder::ClassOf()},                   // first assembly: module fallback
        {kEngine, "", "Lonely", nullptr},                                        // kind without a fallback bit
        {kGame, "", "Lonely", Lonely::ClassOf()},
        {kGame, "RederEngine", "Finder", nullptr},                               // no fallback from other assemblies
        {kCoreModule, "RederEngine", "Seeker", nullptr},
        {"Unlisted.dll", "RederEngine", "Finder", nullptr},
        {"NotLoaded.dll", "RederEngine", "Finder", nullptr},
        {"", "RederEngine", "Finder", nullptr},                                  // the empty entry is never opened
        {"mscorlib.dll", "System", "String", System::String::ClassOf()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FindManagedClass(c.assembly, c.nameSpace, c.name)) << c.assembly << " " << c.nameSpace << "." << c.name;
    EXPECT_EQ(nullptr, m_Table.FindClass(nullptr, "RederEngine", "Finder")) << "the scripting manager passes names unchecked";

    SetManagedAssemblyTable(nullptr);
    EXPECT_EQ(nullptr, FindManagedClass(kCoreModule, "RederEngine", "Finder")) << "without the manager's table";
    EXPECT_EQ(System::String::ClassOf(), FindManagedClass("mscorlib.dll", "System", "String")) << "the base class library always answers";
}

TEST_F(ManagedLookup, MethodsFollowCountOptionsAndDeclarationOrder)
{
    ManagedClass* finder = Finder::ClassOf();
    auto parameters = [](ManagedMethod* method) { return method ? ManagedMethodParameterCount(method) : -1; };
    auto isStatic = [](ManagedMethod* method) { return method && !ManagedMethodIsInstance(method); };

    EXPECT_EQ(0, parameters(FindManagedMethodInClass(finder, "Play", -1, 0))) << "the first declared overload";
    EXPECT_EQ(1, parameters(FindManagedMethodInClass(finder, "Play", 1, 0)));
    EXPECT_EQ(nullptr, FindManagedMethodInClass(finder, "Play", 2, 0));
    EXPECT_EQ(nullptr, FindManagedMethodInClass(finder, "play", -1, 0)) << "names are case-sensitive";

    EXPECT_TRUE(isStatic(FindManagedMethodInClass(finder, "Reset", -1, 0)));
    EXPECT_FALSE(isStatic(FindManagedMethodInClass(finder, "Reset", -1, kMethodLookupInstanceOnly))) << "skips the earlier static one";
    EXPECT_TRUE(isStatic(FindManagedMethodInClass(finder, "Reset", -1, kMethodLookupStaticOnly)));
    EXPECT_EQ(nullptr, FindManagedMethodInClass(finder, "Reset", -1, kMethodLookupInstanceOnly | kMethodLookupStaticOnly));
    EXPECT_EQ(0, parameters(FindManagedMethodInClass(finder, "Mixed", -1, kMethodLookupNoParameters)));

    EXPECT_EQ(nullptr, FindManagedMethodInClass(finder, "Probe", -1, kMethodLookupDeclaredOnly)) << "base classes hidden";
    ManagedMethod* probe = FindManagedMethodByName(finder, "Probe", -1);
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(Seeker::ClassOf(), ManagedMethodClass(probe));
    EXPECT_EQ(finder, ManagedMethodClass(FindManagedMethodByName(finder, "Hide", 0))) << "a derived declaration hides the base one";

    ManagedMethod* secret = FindManagedMethodByName(finder, "Secret", 1);
    ASSERT_NE(nullptr, secret) << "non-public methods are found";
    EXPECT_EQ(kFieldPrivate, secret->access);
    EXPECT_EQ(nullptr, FindManagedMethodByName(nullptr, "Play", -1));
}

TEST_F(ManagedLookup, OpenGenericMethodsAreNeverReturned)
{
    std::vector<ManagedMethod*> declared;
    ManagedClassMethods(Finder::ClassOf(), declared);
    ManagedMethod* open = nullptr;
    for (ManagedMethod* method : declared)
        if (strcmp(ManagedMethodName(method), "Get") == 0 && method->isGenericDefinition)
            open = method;
    ASSERT_NE(nullptr, open) << "the class lists its open definition";
    EXPECT_TRUE(ManagedClassIsInterface(ManagedClassFromType(ManagedMethodReturnType(open)))) << "a type parameter answers as one";

    ManagedMethod* get = FindManagedMethodByName(Finder::ClassOf(), "Get", -1);
    ASSERT_NE(nullptr, get);
    EXPECT_NE(open, get) << "the instance declared after the definition";
    EXPECT_EQ(std::vector<ManagedClass*>{ProfilerMarker::ClassOf()}, get->genericArguments);
    EXPECT_EQ(nullptr, FindManagedMethodByName(Finder::ClassOf(), "OnlyOpen", -1));
    EXPECT_EQ(nullptr, FindManagedMethodByName(Finder::ClassOf(), "OnlyOpen", 1));

    System::Object* exception = nullptr;
    EXPECT_EQ(nullptr, InvokeManagedMethod(open, New<Finder>().Get(), nullptr, 0, &exception, false));
    EXPECT_NE(nullptr, exception) << "an open definition cannot run";
}

TEST_F(ManagedLookup, ExactParameterTypesSelectOneOverload)
{
    ManagedClass* finder = Finder::ClassOf();
    ManagedClass* int32 = ManagedClassOf<int32_t>();
    ManagedClass* single = ManagedClassOf<float>();
    EXPECT_EQ(FindManagedMethodByName(finder, "Play", 1), FindManagedMethodWithParameterTypes(finder, "Play", &int32, 1));
    EXPECT_EQ(FindManagedMethodByName(finder, "Play", 0), FindManagedMethodWithParameterTypes(finder, "Play", nullptr, 0));
    EXPECT_EQ(nullptr, FindManagedMethodWithParameterTypes(finder, "Play", &single, 1));
    EXPECT_EQ(FindManagedMethodByName(finder, "Secret", 1), FindManagedMethodWithParameterTypes(finder, "Secret", &single, 1));
    EXPECT_NE(nullptr, FindManagedMethodWithParameterTypes(finder, "Probe", nullptr, 0)) << "base classes are searched";
}
