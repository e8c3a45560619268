#include <gtest/gtest.h>
#include <vector>
#include "engine/objects/ClassRegistration.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/ObjectLinks.h"

namespace links_fixture
{
// Records the messages it gets; a listener may unlink itself while being told.
class Listener : public Object
{
    REDER_DECLARE_CLASS(Listener, Object)
public:
    explicit Listener(MemLabelId label) : Object(label), link(this) {}
    void OnStopped(const MessageData&)
    {
        s_Told.push_back(name);
        if (detachWhenTold)
            link.Detach();
    }

    ObjectLink link;
    int name = 0;
    bool detachWhenTold = false;
    static inline std::vector<int> s_Told;
};
} // namespace links_fixture

REDER_IMPLEMENT_CLASS(links_fixture::Listener, "LinkListener", "", 900931, kTypeConcrete)

namespace
{
using links_fixture::Listener;

// Every entry's mirror points back at it.
void ExpectMirrored(const ObjectLinkList& list)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        const ObjectLinkList::Entry& entry = list.GetEntry(i);
        if (entry.link != nullptr)
        {
            EXPECT_EQ(entry.link->GetList(), &list);
            EXPECT_EQ(entry.link->GetPosition(), i);
        }
        else
        {
            const ObjectLinkList::Entry& mirror = entry.list->GetEntry(entry.backIndex);
            EXPECT_EQ(mirror.list, &list);
            EXPECT_EQ(mirror.backIndex, i);
        }
    }
}

TEST(ObjectLinks, RemovalMovesTheLastEntryAndFixesItsMirror)
{
    ObjectLinkList list(nullptr);
    ObjectLink a(nullptr), b(nullptr), c(nullptr);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    a.Detach(); // c moves into position 0
    EXPECT_EQ(c.GetPosition(), 0);
    ExpectMirrored(list);
    c.Detach(); // the moved partner still removes its own entry
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetEntry(0).link, &b);

    ObjectLinkList other(nullptr);
    other.Add(b); // a link is in one list at most
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(b.GetList(), &other);
}

TEST(ObjectLinks, MutualListsStayMirroredThroughRemovalAndClear)
{
    ObjectLinkList hub(nullptr), x(nullptr), y(nullptr), z(nullptr);
    ObjectLinkList::AddMutual(hub, x);
    ObjectLinkList::AddMutual(hub, y);
    ObjectLinkList::AddMutual(z, hub);
    ObjectLinkList::AddMutual(x, y);
    // Both sides of the pair hub-x go; each removal moves its list's last entry into the gap.
    hub.RemoveAt(0);
    x.RemoveAt(0);
    for (ObjectLinkList* list : {&hub, &x, &y, &z})
        ExpectMirrored(*list);
    hub.Clear();
    EXPECT_EQ(hub.GetCount(), 0);
    EXPECT_EQ(z.GetCount(), 0);
    ASSERT_EQ(y.GetCount(), 1);
    EXPECT_EQ(y.GetEntry(0).list, &x);
    ExpectMirrored(x);
    ExpectMirrored(y);
}

class ObjectLinksMessageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        Listener::RegisterClass("Test");
        InitializeTypeRegistry();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        RegisterMessageMethod<Listener, &Listener::OnStopped>(kOnParticleSystemStopped);
        GetMessageHandler().BuildSupportMatrix();
        Listener::s_Told.clear();
    }
    void TearDown() override
    {
        dynamic_array<Object*> leftovers(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
        for (Object* object : leftovers)
            DestroyObject(object);
        GetMessageHandler().Reset();
    }
};

TEST_F(ObjectLinksMessageTest, PartnersAreToldLastFirstAndMayUnlinkMeanwhile)
{
    ObjectLinkList list(nullptr);
    list.SendMessage(kOnParticleSystemStopped);
    EXPECT_TRUE(Listener::s_Told.empty());
    std::vector<Listener*> listeners;
    for (int i = 0; i < 4; ++i)
    {
        listeners.push_back(NewObject<Listener>());
        listeners.back()->name = i;
        list.Add(listeners.back()->link);
    }
    listeners[3]->detachWhenTold = true;
    listeners[1]->detachWhenTold = true;
    list.SendMessage(kOnParticleSystemStopped);
    EXPECT_EQ(Listener::s_Told, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(list.GetCount(), 2);
    ExpectMirrored(list);
}
} // namespace
