// Deep copies of objects: a plain object, or a whole GameObject hierarchy when the source is a
// GameObject or a component. Every source object is written with the binary transfer and read
// back into a fresh object of its class; references inside the copied set are then rewritten to
// the copies (references to anything else stay), and the copies are named, placed and awakened
// together.
#pragma once
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

class Object;
class Transform;

// The copy of source (null when it was destroyed while awakening), named "<name>(Clone)".
Object* CloneObject(Object& source);
// The copy's root becomes a child of parent: with keepWorldPose it keeps the source's world pose,
// otherwise its local values. A persistent parent is refused (logged): the copy has no parent.
Object* CloneObject(Object& source, Transform& parent, bool keepWorldPose);
// A copy without parent whose transform gets the world position and rotation.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
