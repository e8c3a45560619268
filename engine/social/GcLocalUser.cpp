#include "engine/social/GcLocalUser.h"

#include <atomic>
#include <memory>
#include <set>
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/social/GameCenterBridge.h"
#include "engine/social/bindings/GameCenterABI.h"

namespace GameCenter
{
namespace
{
using RederEngine::SocialPlatforms::GameCenter::GcUserProfileData;
using Completion = std::function<void()>;
using FriendTest = std::function<bool(const GKPlayer&)>;

bool authViewPresented = false;

void CallWithIntAndText(const char* method, int32_t value, const char* text)
{
    ManagedMethodCall call(static_cast<ManagedMethod*>(nullptr));
    call.AddInt(value);
    call.AddString(text);
    CallGameCenterPlatformNow(method, call);
}

void CallWithInt(const char* method, int32_t value)
{
    ManagedMethodCall call(static_cast<ManagedMethod*>(nullptr));
    call.AddInt(value);
    CallGameCenterPlatformNow(method, call);
}

void HandleAuthentication(const std::shared_ptr<GKLocalPlayer>& player, const UIViewControllerRef& view, const GKErrorRef& error)
{
    if (view)
    {
        PresentGameCenterView(view);
        authViewPresented = true;
        return;
    }
    if (authViewPresented)
    {
        RegainFocusAfterGameCenterView();
        authViewPresented = false;
    }
    if (player && player->isAuthenticated())
    {
        player->loadPhotoForSize(GKPhotoSizeSmall, [](UIImageRef photo, GKErrorRef photoError) {
            RunOnGameCenterMainThread([photo, photoError] {
                GcLocalUser::GetInstance().SetImage(PhotoOrPlaceholder(photo, photoError));
                QueueGameCenterCallback("AuthenticateCallbackWrapper", 1, nullptr);
            });
        });
        return;
    }
    const bool described = error && !error->localizedDescription.empty();
    QueueGameCenterCallback("AuthenticateCallbackWrapper", 0, described ? error->localizedDescription.c_str() : nullptr);
}

// The platform class with class methods only: users and friends with their photos.
struct PlayerWrapper
{
    static void LoadPhoto(const GKPlayerRef& player, bool friends, int32_t index, int32_t size, const std::shared_ptr<std::atomic<int32_t>>& photoLoadCount,
                   const Completion& done)
    {
        player->loadPhotoForSize(GKPhotoSizeSmall, [friends, index, size, photoLoadCount, done](UIImageRef photo, GKErrorRef error) {
            RunOnGameCenterMainThread([friends, index, size, photoLoadCount, done, photo, error] {
                ManagedMethodCall call(static_cast<ManagedMethod*>(nullptr));
                call.AddObject(PhotoOrPlaceholder(photo, error));
                call.AddInt(index);
                CallGameCenterPlatformNow(friends ? "SetFriendImage" : "SetUserImage", call);
                // Counted per batch, so overlapping batches each complete once, after their own photos.
                if (++*photoLoadCount == size)
                    done();
            });
        });
    }

    static void ProcessUsers(const GKPlayerList& players, bool friends, const Completion& done, const FriendTest& isFriend)
    {
        const int32_t count = int32_t(players.size());
        CallWithInt(friends ? "ClearFriends" : "ClearUsers", count);
        auto photoLoadCount = std::make_shared<std::atomic<int32_t>>(0);
        for (int32_t i = 0; i < count; ++i)
        {
            const GKPlayer& player = *players[size_t(i)];
            GcUserProfileData record{};
            record.alias = ManagedTextOrNull(player.alias);
            record.playerID = ManagedTextOrNull(player.playerID);
            record.isFriend = isFriend(player) ? 1 : 0;
            record.image = PlaceholderUserImage();
            ManagedMethodCall call(static_cast<ManagedMethod*>(nullptr));
            call.AddValueByPointer(&record);
            call.AddInt(i);
            CallGameCenterPlatformNow(friends ? "SetFriends" : "SetUser", call);
            LoadPhoto(players[size_t(i)], friends, i, count, photoLoadCount, done);
        }
        if (count == 0)
            done();
    }

    static bool AlwaysFriend(const GKPlayer&)
    {
        return true;
    }

    static void ProcessNonFriendUsers(const GKPlayerList& players, const Completion& done, const GKPlayerList& friends)
    {
        std::set<std::string> friendIDs;
        for (const GKPlayerRef& player : friends)
            if (!player->playerID.empty())
                friendIDs.insert(player->playerID);
        ProcessUsers(players, false, done, [friendIDs](const GKPlayer& player) { return !player.playerID.empty() && friendIDs.count(player.playerID) != 0; });
    }

    static void LoadUserIDs(const std::vector<std::string>& ids, bool friends, const Completion& done)
    {
        if (ids.empty())
        {
            done();
            return;
        }
        GKPlayer::loadPlayersForIdentifiers(ids, [friends, done](const GKPlayerList* players, GKErrorRef error) {
            GKPlayerList loaded = players ? *players : GKPlayerList();
            const bool failed = players == nullptr || error != nullptr;
            RunOnGameCenterMainThread([friends, done, loaded, failed] {
                if (failed)
                    done();
                else if (friends)
                    ProcessUsers(loaded, true, done, &AlwaysFriend);
                else if (GKLocalPlayer::localPlayer()->respondsToLoadFriendPlayers())
                    GKLocalPlayer::localPlayer()->loadFriendPlayersWithCompletionHandler([done, loaded](const GKPlayerList* friendList, GKErrorRef) {
                        GKPlayerList friendPlayers = friendList ? *friendList : GKPlayerList();
                        RunOnGameCenterMainThread([done, loaded, friendPlayers] { ProcessNonFriendUsers(loaded, done, friendPlayers); });
                    });
                else
                    ProcessUsers(loaded, false, done, [](const GKPlayer& player) { return player.isFriend; });
            });
        });
    }
};

// A completion that queues the receiver with the script's callback (the handle goes with it).
Completion QueueingCompletion(const char* method, System::Object* callback, bool withSuccess)
{
    auto handle = std::make_shared<ManagedObjectHandle>(AcquireCallbackHandle(callback));
    return [method, handle, withSuccess] {
        if (withSuccess)
            QueueGameCenterCallback(method, *handle, 1);
        else
            QueueGameCenterCallback(method, *handle);
        *handle = ManagedObjectHandle();
    };
}
} // namespace

GcLocalUser& GcLocalUser::GetInstance()
{
    static GcLocalUser* instance = new GcLocalUser();
    return *instance;
}

GcLocalUser::GcLocalUser() : m_Supported(GameKitHasClass(kGKLocalPlayer))
{
}

void GcLocalUser::Reset()
{
    m_Supported = GameKitHasClass(kGKLocalPlayer);
    SetImage(nullptr);
    authViewPresented = false;
}

void GcLocalUser::Authenticate()
{
    if (!m_Supported)
    {
        CallWithIntAndText("AuthenticateCallbackWrapper", 0, "GameCenter is not supported");
        return;
    }
    std::shared_ptr<GKLocalPlayer> player = GKLocalPlayer::localPlayer();
    if (player->isAuthenticated())
    {
        CallWithIntAndText("AuthenticateCallbackWrapper", 1, nullptr);
        return;
    }
    std::weak_ptr<GKLocalPlayer> weak = player;
    player->setAuthenticateHandler([weak](UIViewControllerRef view, GKErrorRef error) {
        RunOnGameCenterMainThread([weak, view, error] { HandleAuthentication(weak.lock(), view, error); });
    });
}

bool GcLocalUser::GetAuthenticated() const
{
    return m_Supported && GKLocalPlayer::localPlayer()->isAuthenticated();
}

std::string GcLocalUser::GetUserName() const
{
    return m_Supported ? GKLocalPlayer::localPlayer()->alias : std::string();
}

std::string GcLocalUser::GetUserID() const
{
    return m_Supported ? GKLocalPlayer::localPlayer()->playerID : std::string();
}

bool GcLocalUser::GetIsUnderage() const
{
    return m_Supported && GKLocalPlayer::localPlayer()->isUnderage();
}

System::Object* GcLocalUser::GetUserImage()
{
    if (GetAuthenticated() && m_Image.HasTarget())
        return HandleTarget(m_Image);
    System::Object* placeholder = PlaceholderUserImage();
    SetImage(placeholder);
    return placeholder;
}

void GcLocalUser::SetImage(System::Object* image)
{
    ReleaseCallbackHandle(m_Image);
    m_Image = AcquireCallbackHandle(image);
}

void GcLocalUser::LoadFriends(System::Object* callback)
{
    const Completion done = QueueingCompletion("TriggerFriendsCallbackWrapper", callback, true);
    std::shared_ptr<GKLocalPlayer> player = GKLocalPlayer::localPlayer();
    if (player->respondsToLoadFriendPlayers())
    {
        player->loadFriendPlayersWithCompletionHandler([done](const GKPlayerList* friends, GKErrorRef) {
            GKPlayerList loaded = friends ? *friends : GKPlayerList();
            RunOnGameCenterMainThread([done, loaded] { PlayerWrapper::ProcessUsers(loaded, true, done, &PlayerWrapper::AlwaysFriend); });
        });
        return;
    }
    player->loadFriendsWithCompletionHandler([done](const std::vector<std::string>* ids, GKErrorRef) {
        std::vector<std::string> loaded = ids ? *ids : std::vector<std::string>();
        RunOnGameCenterMainThread([done, loaded] { PlayerWrapper::LoadUserIDs(loaded, true, done); });
    });
}

void GcLocalUser::LoadUsers(System::ArrayBase* userIDs, System::Object* callback)
{
    std::vector<std::string> ids;
    const int32_t count = userIDs ? userIDs->get_Length() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        System::String* id = static_cast<System::String**>(userIDs->Data())[i];
        ids.push_back(id ? id->ToUtf8() : std::string());
    }
    PlayerWrapper::LoadUserIDs(ids, false, QueueingCompletion("TriggerUsersCallbackWrapper", callback, false));
}
} // namespace GameCenter
