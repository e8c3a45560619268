// The local player's side of the Game Center bridge: sign-in, identity and photo, and the loading
// of friends and of other players by identifier, each with its photo.
#pragma once
#include <string>
#include "engine/objects/ManagedObjectHandle.h"

namespace System
{
class Object;
class ArrayBase;
} // namespace System

namespace GameCenter
{
class GcLocalUser
{
public:
    static GcLocalUser& GetInstance();

    // The outcome reaches "AuthenticateCallbackWrapper": at once without GameKit or when signed
    // in already, else queued after the kit's handler has run.
    void Authenticate();
    bool GetAuthenticated() const;
    std::string GetUserName() const;
    std::string GetUserID() const;
    bool GetIsUnderage() const;
    // The photo while signed in; else a new placeholder each call.
    System::Object* GetUserImage();
    void LoadFriends(System::Object* callback);
    void LoadUsers(System::ArrayBase* userIDs, System::Object* callback);

    // Replaces the held image.
    void SetImage(System::Object* image);
    // Looks GameKit up again and forgets the image and sign-in view state (tests).
    void Reset();

private:
    GcLocalUser();
    bool m_Supported;
    ManagedObjectHandle m_Image;
};
} // namespace GameCenter
