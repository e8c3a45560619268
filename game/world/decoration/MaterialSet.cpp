#include "game/world/decoration/MaterialSet.h"
#include "api/core/Shader.h"
#include "game/framework/utils/CollectionUtil.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::Material;

void MaterialSet::ctor()
{
    templates = Materials::New(0);
    queueSettings = System::Array<QueueSetting>::New(0);
    cache = New<System::Collections::Generic::Dictionary<RederEngine::Texture, Materials>>();
}

Ref<MaterialSet::Materials> MaterialSet::Create(const Ref<RederEngine::Texture>& texture)
{
    Ref<Materials> made = Materials::New(templates->get_Length());
    for (int32_t i = 0; i < templates->get_Length(); ++i)
    {
        Ref<Material> clone = Cast<Material>(RederEngine::Object::Instantiate((*templates)[i]));
        clone->set_renderQueue((*queueSettings)[i]->renderQueue);
        clone->SetFixedTextureProperty(texture);
        (*made)[i] = clone;
    }
    return made;
}

Ref<Material> MaterialSet::Get(Ref<RederEngine::Texture> texture, int32_t index)
{
    if (!built || !IsAlive(defaultMaterials))
    {
        built = true;
        defaultMaterials = Create(texture);
    }
    if (!RederEngine::Object::OperatorBool(texture))
        return (*defaultMaterials)[index];
    Ref<Materials> set;
    if (!cache->TryGetValue(texture, set) || !IsAlive(set))
    {
        set = Create(texture);
        cache->set_Item(texture, set);
    }
    return (*set)[index];
}

int32_t MaterialSet::IndexOfShader(Ref<Material> material)
{
    Ref<RederEngine::Shader> shader = material->get_shader();
    for (int32_t i = 0; i < templates->get_Length(); ++i)
        if ((*templates)[i]->get_shader().Get() == shader.Get())
            return i;
    return -1;
}

Ref<System::String> MaterialSet::ShaderName(int32_t index)
{
    return (*templates)[index]->get_shader()->get_name();
}

void MaterialSet::Clear()
{
    if (defaultMaterials)
    {
        for (Ref<Material> material : *defaultMaterials)
            GameUtils::Destroy(material);
        defaultMaterials = nullptr;
    }
    for (auto pair : *cache)
    {
        for (int32_t i = 0; i < pair.value->get_Length(); ++i)
        {
            GameUtils::Destroy((*pair.value)[i]);
            (*pair.value)[i] = nullptr;
        }
    }
    cache->Clear();
    built = false;
}

Ref<System::Array<MaterialSet::QueueSetting>> MaterialSet::ResizedQueueSettings()
{
    return CollectionUtil::ArrayResize<QueueSetting>(queueSettings, templates->get_Length());
}

REDER_CLASS_BEGIN(MaterialSet::QueueSetting, "", "MaterialSet/QueueSetting")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(renderQueue);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(MaterialSet, "", "MaterialSet")
    REDER_FIELD_ACCESS(built, kFieldPrivate);
    REDER_FIELD(templates);
    REDER_FIELD(queueSettings);
    REDER_FIELD_ACCESS(defaultMaterials, kFieldPrivate);
    REDER_FIELD_ACCESS(cache, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Get);
    REDER_METHOD(get_Count);
    REDER_METHOD(IndexOfShader);
    REDER_METHOD(ShaderName);
    REDER_METHOD(Clear);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(ResizedQueueSettings);
    REDER_METHOD(OnValidate);
REDER_CLASS_END()
