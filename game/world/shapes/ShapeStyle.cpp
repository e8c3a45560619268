#include "game/world/shapes/ShapeSide.h"
#include "game/world/shapes/ShapeStyle.h"

#include "api/core/Debug.h"
#include "api/core/Random.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedXml.h"

using System::String;
using System::Xml::XmlElement;
using System::Xml::XmlNode;

void SideDefinition::ctor()
{
    pieceLists = System::Array<PieceList>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*pieceLists)[i] = New<PieceList>();
}

void ShapeStyle::ctor()
{
    fitCorners = true;
    edgeWidth = 1.0f;
    fillScale = 1.0f;
}

Ref<String> ShapeStyle::PieceName(Ref<String> styleName, int32_t side, int32_t list, int32_t index)
{
    static const char* const kSides[] = {"Top", "Bottom", "Left", "Right"};
    static const char* const kLists[] = {"Start", "Body", "End"};
    const Ref<String> separator = Str("_");
    const Ref<String> sideName = side >= 0 && side < 4 ? Str(kSides[side]) : System::Int32{side}.ToString();
    const Ref<String> listName = list >= 0 && list < 3 ? Str(kLists[list]) : System::Int32{list}.ToString();
    Ref<String> name = String::Concat(styleName ? styleName : String::get_Empty(), separator, sideName);
    name = String::Concat(name, separator, listName);
    name = String::Concat(name, separator, System::Int32{index}.ToString());
    return String::Concat(name, Str("."), Str("png"));
}

void ShapeStyle::BuildFromDefinition(Ref<ShapeStyleDefinition> definition)
{
    set_name(definition->name);
    const int32_t sides = definition->sideCounts->get_Count();
    sideDefinitions = System::Array<SideDefinition>::New(sides);
    for (int32_t i = 0; i < sides; ++i)
    {
        Ref<System::Array<int32_t>> counts = (*definition->sideCounts)[i]->variantCounts;
        Ref<SideDefinition> side = New<SideDefinition>();
        side->pieceLists = System::Array<PieceList>::New(counts->get_Length());
        for (int32_t j = 0; j < counts->get_Length(); ++j)
        {
            Ref<PieceList> list = New<PieceList>();
            list->pieces = System::Array<PieceEntry>::New((*counts)[j]);
            for (int32_t k = 0; k < (*counts)[j]; ++k)
                (*list->pieces)[k] = New<PieceEntry>(PieceName(definition->name, i, j, k));
            (*side->pieceLists)[j] = list;
        }
        (*sideDefinitions)[i] = side;
    }
}

void ShapeStyle::ResolvePieces(Ref<FrameAtlas> source)
{
    atlas = source;
    for (int32_t i = 0; i < get_SideCount(); ++i)
        for (const Ref<PieceList>& list : *(*sideDefinitions)[i]->pieceLists)
            for (const Ref<PieceEntry>& piece : *list->pieces)
                piece->Resolve(source);
}

namespace
{
bool NameIs(const Ref<XmlNode>& node, std::u16string_view name)
{
    return node && TextOf(node->get_Name()) == name;
}

// The child elements of a node with the given name, in order.
template<class Visit>
void ForEachElement(const Ref<XmlNode>& parent, std::u16string_view name, Visit visit)
{
    if (!parent)
        return;
    for (const Ref<XmlNode>& child : *parent->get_ChildNodes())
        if (Ref<XmlElement> element = As<XmlElement>(child); element && NameIs(element, name))
            visit(element);
}

// Null for anything but a well-formed definition with whole counts in range.
Ref<ShapeStyleDefinition> ReadDefinition(const Ref<String>& text)
{
    Ref<System::Xml::XmlDocument> document = New<System::Xml::XmlDocument>();
    document->LoadXml(text);
    Ref<XmlElement> root = document->get_DocumentElement();
    if (!NameIs(root, u"ShapeStyleDefinition"))
        return nullptr;
    Ref<ShapeStyleDefinition> definition = New<ShapeStyleDefinition>();
    if (Ref<XmlNode> name = root->SelectSingleNode(Str("name")))
        definition->name = name->get_InnerText();
    bool valid = true;
    ForEachElement(root->SelectSingleNode(Str("sideCounts")), u"SideCounts", [&](const Ref<XmlElement>& side) {
        Ref<System::Collections::Generic::List<int32_t>> counts = New<System::Collections::Generic::List<int32_t>>();
        ForEachElement(side->SelectSingleNode(Str("variantCounts")), u"int", [&](const Ref<XmlElement>& entry) {
            int32_t count = 0;
            valid = valid && System::Int32::TryParse(entry->get_InnerText(), count) && count >= 0 && count <= ShapeStyleDefinition::kMaxPieces;
            counts->Add(count);
        });
        Ref<SideCounts> entry = New<SideCounts>();
        if (counts->get_Count() > 0)
            entry->variantCounts = counts->ToArray();
        definition->sideCounts->Add(entry);
    });
    return valid ? definition : nullptr;
}
} // namespace

Ref<ShapeStyleDefinition> ShapeStyleDefinition::Load(Ref<String> text)
{
    Ref<ShapeStyleDefinition> definition;
    try
    {
        definition = ReadDefinition(text ? text : String::get_Empty());
    }
    catch (const ThrownException&)
    {
        definition = nullptr;
    }
    if (!definition)
        RederEngine::Debug::LogError(Str("A shape style definition is not a ShapeStyleDefinition document with piece counts of 0 to 1024; no style is read."));
    return definition;
}

REDER_CLASS_BEGIN(SideDefinition, "", "SideDefinition")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(pieceLists);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(SideCounts, "", "SideCounts")
    REDER_FIELD(variantCounts);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Item);
    REDER_METHOD(set_Item);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ShapeStyleDefinition, "", "ShapeStyleDefinition")
    REDER_FIELD(name);
    REDER_FIELD(sideCounts);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Load);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ShapeStyle, "", "ShapeStyle")
    REDER_FIELD(leftOffset);
    REDER_FIELD(bottomOffset);
    REDER_FIELD(rightOffset);
    REDER_FIELD(topOffset);
    REDER_FIELD(fitCorners);
    REDER_FIELD(fillOffByDefault);
    REDER_FIELD(alignMode);
    REDER_FIELD(edgeWidth);
    REDER_FIELD(buildRuns);
    REDER_FIELD(sideDefinitions);
    REDER_FIELD(atlas);
    REDER_FIELD(fillMaterial);
    REDER_FIELD(fillScale);
    REDER_FIELD(profile);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(BuildFromDefinition);
    REDER_METHOD(ResolvePieces);
REDER_CLASS_END()
