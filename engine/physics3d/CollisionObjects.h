// The managed Collision a script's OnCollision… handler receives, made from the native record for
// the side being told. With "m_ReuseCollisionCallbacks" on one object and one contact array serve
// every message; they are held until the scripting domain unloads.
#pragma once

struct CollisionRecord;
namespace System
{
class Object;
}

System::Object* MakeCollisionObject(const CollisionRecord& record);
void ReleaseReusedCollisionObjects();
// Installs the maker in the script-message dispatch (and removes it).
void InstallCollisionObjectMaker();
void RemoveCollisionObjectMaker();
