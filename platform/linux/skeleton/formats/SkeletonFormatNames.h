#pragma once
// The one table of the skeleton formats' spellings: atlas keywords and enum members, JSON keys,
// channel and attachment type names, blend names, the stepped marker, the reserved default-skin
// name and the binary name marker. Readers, test writers and the bundle tool all use it.
#include <cstddef>
#include <string_view>

namespace skeleton::names
{
// Until the published spellings are fixed here, every name is the record's own member or field
// name in lower case.
// Skins.
inline constexpr std::string_view kDefaultSkin = "default";
// The engine-side asset picks the binary reader when its lower-cased name holds this.
inline constexpr std::string_view kBinaryMarker = ".skel";

// Root sections.
inline constexpr std::string_view kSkeleton = "skeleton";
inline constexpr std::string_view kBones = "bones";
inline constexpr std::string_view kIk = "ikconstraints";
inline constexpr std::string_view kSlots = "slots";
inline constexpr std::string_view kSkins = "skins";
inline constexpr std::string_view kEvents = "events";
inline constexpr std::string_view kAnimations = "animations";

// Skeleton section.
inline constexpr std::string_view kHash = "hash";
inline constexpr std::string_view kVersion = "version";
inline constexpr std::string_view kWidth = "width";
inline constexpr std::string_view kHeight = "height";

// Bones, IK, slots.
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kParent = "parent";
inline constexpr std::string_view kLength = "length";
inline constexpr std::string_view kX = "x";
inline constexpr std::string_view kY = "y";
inline constexpr std::string_view kRotation = "rotation";
inline constexpr std::string_view kScaleX = "xscale";
inline constexpr std::string_view kScaleY = "yscale";
inline constexpr std::string_view kFlipX = "flipx";
inline constexpr std::string_view kFlipY = "flipy";
inline constexpr std::string_view kInheritScale = "inheritscale";
inline constexpr std::string_view kInheritRotation = "inheritrotation";
inline constexpr std::string_view kTarget = "target";
inline constexpr std::string_view kBendPositive = "bendpositive";
inline constexpr std::string_view kMix = "mix";
inline constexpr std::string_view kBone = "bone";
inline constexpr std::string_view kColor = "colour";
inline constexpr std::string_view kAttachment = "attachmentname";
inline constexpr std::string_view kAttachmentChannel = "attachment";
inline constexpr std::string_view kBlend = "blendmode";

// Attachments.
inline constexpr std::string_view kType = "type";
inline constexpr std::string_view kPath = "path";
inline constexpr std::string_view kVertices = "vertices";
inline constexpr std::string_view kTriangles = "triangles";
inline constexpr std::string_view kUvs = "regionuvs";
inline constexpr std::string_view kHull = "hulllength";
inline constexpr std::string_view kEdges = "edges";

// Events.
inline constexpr std::string_view kInt = "intvalue";
inline constexpr std::string_view kFloat = "floatvalue";
inline constexpr std::string_view kString = "stringvalue";

// Animations.
inline constexpr std::string_view kFfd = "deform";
inline constexpr std::string_view kDrawOrder = "draworder";
inline constexpr std::string_view kDrawOrderOld = "draw_order";
inline constexpr std::string_view kTime = "time";
inline constexpr std::string_view kCurve = "curve";
inline constexpr std::string_view kStepped = "stepped";
inline constexpr std::string_view kAngle = "angle";
inline constexpr std::string_view kOffset = "offset";
inline constexpr std::string_view kOffsets = "offsets";
inline constexpr std::string_view kSlot = "slot";
inline constexpr std::string_view kRotate = "rotate";
inline constexpr std::string_view kTranslate = "translate";
inline constexpr std::string_view kScale = "scale";
inline constexpr std::string_view kFlipXChannel = "flipx";
inline constexpr std::string_view kFlipYChannel = "flipy";

// Attachment kinds by ordinal, blend modes by ordinal.
inline constexpr std::string_view kAttachmentKinds[] = {"region", "boundingbox", "mesh", "weightedmesh"};
inline constexpr std::string_view kBlendModes[] = {"normal", "additive", "multiply", "screen"};

// Atlas text: pixel formats and filters by ordinal, the repeat values.
inline constexpr std::string_view kAtlasFormats[] = {"alpha", "intensity", "luminancealpha", "rgb565", "rgba4444", "rgb888", "rgba8888"};
inline constexpr std::string_view kAtlasFilters[] = {"nearest", "linear", "mipmap", "mipmapnearestnearest", "mipmaplinearnearest", "mipmapnearestlinear", "mipmaplinearlinear"};
inline constexpr std::string_view kRepeatX = "x";
inline constexpr std::string_view kRepeatY = "y";
inline constexpr std::string_view kRepeatXY = "xy";

template<std::size_t N>
inline int IndexOf(const std::string_view (&table)[N], std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (table[i] == name)
            return static_cast<int>(i);
    return -1;
}
} // namespace skeleton::names
