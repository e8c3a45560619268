#include "engine/render/flares/FlareLayer.h"
#include "engine/objects/GameObject.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/flares/FlareManager.h"
#include "engine/serialize/TransferImplement.h"

template<class TransferFunction>
void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

REDER_IMPLEMENT_CLASS(FlareLayer, "FlareLayer", "", 124, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(FlareLayer)

void FlareLayer::AddToManager()
{
    GameObject* gameObject = GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera != nullptr && GetFlareManager() != nullptr)
        GetFlareManager()->AddCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    GameObject* gameObject = GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera != nullptr && GetFlareManager() != nullptr)
        GetFlareManager()->RemoveCamera(*camera);
}
