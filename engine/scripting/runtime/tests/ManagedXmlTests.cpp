#include <gtest/gtest.h>
#include <string>
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedXml.h"

namespace
{
using namespace System::Xml;

std::string XmlLoadFailure(const std::string& text)
{
    try
    {
        New<XmlDocument>()->LoadXml(Str(text.c_str()));
    }
    catch (const ThrownException& thrown)
    {
        return thrown.GetException()->GetType()->get_Name()->ToUtf8() + ": " + thrown.GetException()->get_Message()->ToUtf8();
    }
    return "loaded";
}

TEST(ManagedXmlTest, SelectsChildrenAndJoinsInnerText)
{
    Ref<XmlDocument> document = New<XmlDocument>();
    document->LoadXml(Str("<?xml version=\"1.0\"?>\n<plist version='1'>\n  <dict>\n    <key>a &amp; b</key>\n    <real>1.5<![CDATA[<x>]]>&#x41;&#66;</real>\n    <!-- note -->\n    <empty/>\n  </dict>\n</plist>"));
    Ref<XmlNode> dict = document->SelectSingleNode(Str("plist"))->SelectSingleNode(Str("dict"));
    ASSERT_TRUE(dict);
    EXPECT_EQ(document->get_DocumentElement()->get_Name()->ToUtf8(), "plist");
    ASSERT_EQ(dict->get_ChildNodes()->get_Count(), 4);
    EXPECT_EQ((*dict->get_ChildNodes())[0]->get_InnerText()->ToUtf8(), "a & b");
    EXPECT_EQ((*dict->get_ChildNodes())[1]->get_InnerText()->ToUtf8(), "1.5<x>AB");
    EXPECT_EQ((*dict->get_ChildNodes())[2]->get_NodeType(), XmlNodeType::Comment);
    EXPECT_EQ(dict->get_InnerText()->ToUtf8(), "a & b1.5<x>AB");
    EXPECT_EQ(document->SelectSingleNode(Str("/plist/dict/empty"))->get_ChildNodes()->get_Count(), 0);
    EXPECT_EQ(document->SelectSingleNode(Str("plist/none")).Get(), nullptr);
}

TEST(ManagedXmlTest, RefusesDocumentTypesUnknownEntitiesAndBadStructure)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", "XmlException: DTD is prohibited in this XML document. Line 1, position 1."},
        {"<a>&x;</a>", "XmlException: Reference to undeclared entity. Line 1, position 4."},
        {"<a><b></a>", "XmlException: The end tag does not match the start tag. Line 1, position 11."},
        {"<a>", "XmlException: Unexpected end of file has occurred. Elements are not closed. Line 1, position 4."},
        {"", "XmlException: Root element is missing. Line 1, position 1."},
        {"<a/><b/>", "XmlException: There are multiple root elements. Line 1, position 6."},
        {"text", "XmlException: Data at the root level is invalid. Line 1, position 5."},
        {"<a>&#0;</a>", "XmlException: Invalid character reference. Line 1, position 4."},
        {"<a b=c/>", "XmlException: An attribute value must be quoted. Line 1, position 6."},
    };
    for (const auto& [text, failure] : cases)
        EXPECT_EQ(XmlLoadFailure(text), failure) << text;

    std::string deep;
    for (int32_t i = 0; i < 257; ++i)
        deep += "<e>";
    EXPECT_EQ(XmlLoadFailure(deep).substr(0, 56), "XmlException: Elements are nested deeper than 256 levels");
    std::string fits;
    for (int32_t i = 0; i < 256; ++i)
        fits += "<e>";
    for (int32_t i = 0; i < 256; ++i)
        fits += "</e>";
    EXPECT_EQ(XmlLoadFailure(fits), "loaded");
}
} // namespace
