#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "tools/bundle/BundleDescription.h"

TEST(BundleDescription, StatementsFillTheDescription)
{
    BundleDescription description;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseBundleDescription("# comment\n"
                                       "company  Reder Games \r\n"
                                       "product Sample Two\n"
                                       "boot wait-for-native-debugger 0\n"
                                       "boot headless\n"
                                       "pack loose\n"
                                       "leave-out BuildSettings\n"
                                       "build-version 5.6.1f1\n"
                                       "\n"
                                       "scene Assets/A.reder\n"
                                       "object Root\n"
                                       "object Child parent Root at 1 -2.5 3e1\n"
                                       "script Mover on Child speed=-3 lane=2147483647\n"
                                       "script Mover on Root\n"
                                       "scene Assets/B.reder\n"
                                       "object Root at 0 0 0\n",
                                       description, errors))
        << errors[0];
    EXPECT_EQ(description.companyName, "Reder Games");
    EXPECT_EQ(description.productName, "Sample Two");
    ASSERT_EQ(description.bootOptions.size(), 2u);
    EXPECT_EQ(description.bootOptions[0], (std::pair<std::string, std::string>{"wait-for-native-debugger", "0"}));
    EXPECT_EQ(description.bootOptions[1], (std::pair<std::string, std::string>{"headless", ""}));
    EXPECT_FALSE(description.packArchive);
    EXPECT_TRUE(description.writeGlobalGameManagers);
    EXPECT_EQ(description.leftOutManagers, std::vector<std::string>{"BuildSettings"});
    EXPECT_EQ(description.buildVersion, "5.6.1f1");
    ASSERT_EQ(description.scenes.size(), 2u);
    EXPECT_EQ(description.scenes[0].path, "Assets/A.reder");
    ASSERT_EQ(description.scenes[0].objects.size(), 2u);
    const BundleObject& child = description.scenes[0].objects[1];
    EXPECT_EQ(child.name, "Child");
    EXPECT_EQ(child.parent, 0);
    EXPECT_EQ(child.position[0], 1.0f);
    EXPECT_EQ(child.position[1], -2.5f);
    EXPECT_EQ(child.position[2], 30.0f);
    EXPECT_EQ(description.scenes[1].objects[0].parent, -1) << "parents are looked up in the object's own scene";
    ASSERT_EQ(description.scenes[0].scripts.size(), 2u);
    const BundleScript& mover = description.scenes[0].scripts[0];
    EXPECT_EQ(mover.className, "Mover");
    EXPECT_EQ(mover.object, 1);
    using Fields = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(mover.fields, (Fields{{"speed", -3}, {"lane", 2147483647}}));
    EXPECT_EQ(description.scenes[0].scripts[1].object, 0);
    EXPECT_TRUE(description.scenes[0].scripts[1].fields.empty());
    EXPECT_TRUE(description.scenes[1].scripts.empty());
}

TEST(BundleDescription, PhysicsStatementsPlaceTwoDimensionalComponents)
{
    BundleDescription description;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseBundleDescription("scene A\n"
                                       "object Ground\n"
                                       "object Box\n"
                                       "rigidbody2d on Ground static\n"
                                       "box-collider2d on Ground 20 1\n"
                                       "rigidbody2d on Box\n"
                                       "circle-collider2d on Box 0.5\n",
                                       description, errors))
        << errors[0];
    const std::vector<BundlePhysics2D>& components = description.scenes[0].physics2d;
    ASSERT_EQ(components.size(), 4u);
    EXPECT_EQ(components[0].kind, BundlePhysics2D::kRigidbody);
    EXPECT_EQ(components[0].object, 0);
    EXPECT_EQ(components[0].bodyType, 2);
    EXPECT_EQ(components[1].kind, BundlePhysics2D::kBoxCollider);
    EXPECT_EQ(components[1].size[0], 20.0f);
    EXPECT_EQ(components[1].size[1], 1.0f);
    EXPECT_EQ(components[2].bodyType, 0);
    EXPECT_EQ(components[2].object, 1);
    EXPECT_EQ(components[3].kind, BundlePhysics2D::kCircleCollider);
    EXPECT_EQ(components[3].size[0], 0.5f);
}

TEST(BundleDescription, CameraStatementsSetClearColourProjectionAndDepth)
{
    BundleDescription description;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseBundleDescription("scene A\n"
                                       "object Main\n"
                                       "object Overlay\n"
                                       "camera on Main solid 0 0 1 1 orthographic 5\n"
                                       "camera on Overlay depth -1\n",
                                       description, errors))
        << errors[0];
    const std::vector<BundleCamera>& cameras = description.scenes[0].cameras;
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0].object, 0);
    EXPECT_TRUE(cameras[0].solid);
    EXPECT_EQ(cameras[0].color[2], 1.0f);
    EXPECT_TRUE(cameras[0].orthographic);
    EXPECT_EQ(cameras[0].orthographicSize, 5.0f);
    EXPECT_EQ(cameras[1].object, 1);
    EXPECT_FALSE(cameras[1].solid);
    EXPECT_FALSE(cameras[1].orthographic);
    EXPECT_EQ(cameras[1].depth, -1.0f);
}

TEST(BundleDescription, MeshFilterStatementsGiveQuadSizes)
{
    BundleDescription description;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseBundleDescription("scene A\nobject Floor\nobject Wall\nmesh-filter on Wall quad 8 1.5\n", description, errors)) << errors[0];
    const std::vector<BundleQuadMesh>& meshes = description.scenes[0].meshes;
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].object, 1);
    EXPECT_EQ(meshes[0].size[0], 8.0f);
    EXPECT_EQ(meshes[0].size[1], 1.5f);
}

TEST(BundleDescription, MeshRendererAndAmbientStatements)
{
    BundleDescription description;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseBundleDescription("scene A\nobject Lit\nmesh-renderer on Lit shader Reder/AmbientLit\nambient flat 1 0.5 0 1\n", description, errors))
        << errors[0];
    const BundleScene& scene = description.scenes[0];
    ASSERT_EQ(scene.meshRenderers.size(), 1u);
    EXPECT_EQ(scene.meshRenderers[0].object, 0);
    EXPECT_EQ(scene.meshRenderers[0].shader, "Reder/AmbientLit");
    EXPECT_TRUE(scene.flatAmbient);
    EXPECT_EQ(scene.ambientColor[1], 0.5f);
}

TEST(BundleDescription, BadLinesAreReportedAndSkipped)
{
    const std::pair<const char*, const char*> cases[] = {
        {"colour red", "line 1: unknown statement 'colour'"},
        {"company", "line 1: company needs a name"},
        {"boot a=b", "line 1: boot needs a KEY without '=' and an optional VALUE"},
        {"pack zip", "line 1: pack expects 'archive' or 'loose'"},
        {"object Hero", "line 1: object before the first scene"},
        {"scene A\nobject Hero parent Nobody", "line 2: parent 'Nobody' is not an earlier object of this scene"},
        {"scene A\nobject Hero parent Hero", "line 2: parent 'Hero' is not an earlier object of this scene"},
        {"scene A\nobject Hero at 1 2", "line 2: expected 'parent NAME' or 'at X Y Z', got 'at'"},
        {"scene A\nobject Hero at 1 nan 2", "line 2: 'nan' is not a finite number"},
        {"scene A\nobject Hero at 1 1e99 2", "line 2: '1e99' is not a finite number"},
        {"scene A\n\nscene", "line 3: scene expects one path"},
        {"script Mover on Hero", "line 1: script before the first scene"},
        {"scene A\nobject Hero\nscript Mover Hero", "line 3: script expects 'CLASS on NAME [FIELD=INTEGER ...]'"},
        {"scene A\nobject Hero\nscene B\nscript Mover on Hero", "line 4: 'Hero' is not an earlier object of this scene"},
        {"scene A\nobject Hero\nscript Mover on Hero speed", "line 3: expected FIELD=INTEGER (a 32-bit integer), got 'speed'"},
        {"scene A\nobject Hero\nscript Mover on Hero =1", "line 3: expected FIELD=INTEGER (a 32-bit integer), got '=1'"},
        {"scene A\nobject Hero\nscript Mover on Hero speed=1.5", "line 3: expected FIELD=INTEGER (a 32-bit integer), got 'speed=1.5'"},
        {"scene A\nobject Hero\nscript Mover on Hero speed=2147483648", "line 3: expected FIELD=INTEGER (a 32-bit integer), got 'speed=2147483648'"},
        {"scene A\nobject Hero\nscript Mover on Hero speed=", "line 3: expected FIELD=INTEGER (a 32-bit integer), got 'speed='"},
        {"scene A\nobject Hero\nscript Mover on Hero a=1 a=2", "line 3: field 'a' is given twice"},
        {"rigidbody2d on Hero", "line 1: rigidbody2d before the first scene"},
        {"scene A\nobject Hero\nrigidbody2d on Hero heavy", "line 3: expected a body type 'dynamic', 'kinematic' or 'static', got 'heavy'"},
        {"scene A\nobject Hero\nrigidbody2d Hero", "line 3: rigidbody2d expects 'on NAME [dynamic|kinematic|static]'"},
        {"scene A\nrigidbody2d on Hero", "line 2: 'Hero' is not an earlier object of this scene"},
        {"scene A\nobject Hero\nbox-collider2d on Hero 1", "line 3: box-collider2d expects 'on NAME WIDTH HEIGHT'"},
        {"scene A\nobject Hero\nbox-collider2d on Hero 1 0", "line 3: '0' is not a positive finite number"},
        {"scene A\nobject Hero\ncircle-collider2d on Hero inf", "line 3: 'inf' is not a positive finite number"},
        {"camera on Hero", "line 1: camera before the first scene"},
        {"mesh-filter on Hero quad 1 1", "line 1: mesh-filter before the first scene"},
        {"scene A\nobject Hero\nmesh-filter on Hero quad 1", "line 3: mesh-filter expects 'on NAME quad WIDTH HEIGHT'"},
        {"scene A\nobject Hero\nmesh-filter on Hero cube 1 1", "line 3: mesh-filter expects 'on NAME quad WIDTH HEIGHT'"},
        {"scene A\nmesh-filter on Hero quad 1 1", "line 2: 'Hero' is not an earlier object of this scene"},
        {"scene A\nobject Hero\nmesh-filter on Hero quad 2 -1", "line 3: '-1' is not a positive finite number"},
        {"scene A\ncamera on Hero", "line 2: 'Hero' is not an earlier object of this scene"},
        {"mesh-renderer on Hero shader S", "line 1: mesh-renderer before the first scene"},
        {"scene A\nobject Hero\nmesh-renderer on Hero S", "line 3: mesh-renderer expects 'on NAME shader SHADER'"},
        {"scene A\nmesh-renderer on Hero shader S", "line 2: 'Hero' is not an earlier object of this scene"},
        {"scene A\nambient flat 1 0 0", "line 2: ambient expects 'flat R G B A'"},
        {"scene A\nambient sky 1 0 0 1", "line 2: ambient expects 'flat R G B A'"},
        {"scene A\nambient flat 1 0 2 1", "line 2: '2' is not a number from 0 to 1"},
        {"scene A\nobject Hero\ncamera Hero", "line 3: camera expects 'on NAME [solid R G B A] [orthographic SIZE] [depth DEPTH]'"},
        {"scene A\nobject Hero\ncamera on Hero solid 0 0 1", "line 3: solid needs 4 numbers"},
        {"scene A\nobject Hero\ncamera on Hero solid 0 0 2 1", "line 3: '2' is out of range for solid"},
        {"scene A\nobject Hero\ncamera on Hero orthographic 0", "line 3: '0' is out of range for orthographic"},
        {"scene A\nobject Hero\ncamera on Hero depth nan", "line 3: 'nan' is not a finite number"},
        {"scene A\nobject Hero\ncamera on Hero fov 60", "line 3: expected 'solid R G B A', 'orthographic SIZE' or 'depth DEPTH', got 'fov'"},
    };
    for (const auto& [text, expected] : cases)
    {
        BundleDescription description;
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseBundleDescription(text, description, errors)) << text;
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_EQ(errors[0], expected);
    }

    // The good lines around a bad one still count.
    BundleDescription description;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseBundleDescription("scene A\nobject\nobject B\n", description, errors));
    EXPECT_EQ(errors, std::vector<std::string>{"line 2: object needs a name"});
    ASSERT_EQ(description.scenes.size(), 1u);
    EXPECT_EQ(description.scenes[0].objects.size(), 1u);
}
