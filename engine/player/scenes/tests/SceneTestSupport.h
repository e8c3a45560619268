// Fixture and test classes of the scene tests: a fresh object model with the player's and the
// scene classes, a persistent manager over files written to a temporary folder, a fresh scene
// manager and preload manager, and scene files made from real objects.
#pragma once
#include <map>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/objects/Component.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/PPtr.h"

class GameObject;
class PreloadManagerOperation;

// What the test objects saw, in order: "Awake A", "OnLevelWasLoaded A 1", ...
std::vector<std::string>& SceneTestLog();

namespace scene_fixture
{
// A component that logs its awakening and the level-loaded message, with its label.
class TestBehaviour : public Reder::Component
{
    REDER_DECLARE_CLASS(TestBehaviour, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    explicit TestBehaviour(MemLabelId label) : Reder::Component(label) {}
    void AwakeAfterLoad(AwakeMode mode) override;
    core::string m_Label;
};

// Stand-ins for the asset classes that scene loading treats by name.
class Texture : public NamedObject
{
    REDER_DECLARE_CLASS(Texture, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit Texture(MemLabelId label) : NamedObject(label) {}
};

class Material : public NamedObject
{
    REDER_DECLARE_CLASS(Material, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit Material(MemLabelId label) : NamedObject(label) {}
    PPtr<Object> m_Texture;
};

class RenderSettings : public LevelGameManager
{
    REDER_DECLARE_CLASS(RenderSettings, LevelGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit RenderSettings(MemLabelId label) : LevelGameManager(label) {}
};

} // namespace scene_fixture
using namespace scene_fixture;

struct StoredTestObject
{
    Object* object;
    int64_t localID;
};

class SceneTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the objects as a serialized file that the persistent manager knows as name;
    // references between them are stored by local ID.
    void WriteFile(const std::string& name, const std::vector<StoredTestObject>& objects);
    // "level<index>" with a root GameObject (Transform and TestBehaviour labelled with the name)
    // per name, plus the extra objects; the authoring objects are destroyed afterwards.
    void WriteScene(int32_t buildIndex, const std::vector<std::string>& roots, const std::vector<Object*>& extra = {});
    // The build settings list these scene paths ("Assets/<name>.reder").
    void SetBuildScenes(const std::vector<std::string>& names);
    // Frames (UpdatePreloading calls) until the loading thread finished the operation's thread
    // part; the frames spin, they never sleep.
    void RunFramesUntilThreadPartDone(PreloadManagerOperation& operation);
    // Frames until the operation is done; answers how many it took (limit + 1 when not done).
    int32_t RunFramesUntilDone(PreloadManagerOperation& operation, int32_t limit = 1000);

    std::string m_Folder;
    // References to these instance IDs are written as these local IDs (a file that names one of
    // its own objects in place of another).
    std::map<InstanceID, int64_t> m_AliasLocalIDs;
};

GameObject* FindGameObjectByName(const char* name);
