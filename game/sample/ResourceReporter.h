// A game script that loads assets by name through Resources.Load on its first Update and says on
// the console what it finds: a texture's size and a hash of its pixel bytes, a sprite's rect,
// pivot and pixels per unit, a material's colour and a text asset's text.
#pragma once
#include "api/core/MonoBehaviour.h"

class ResourceReporter : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ResourceReporter, RederEngine::MonoBehaviour);

    Ref<System::String> textureName;
    Ref<System::String> spriteName;
    Ref<System::String> materialName;
    Ref<System::String> textName;

    void Update();

private:
    bool m_Reported;
};
