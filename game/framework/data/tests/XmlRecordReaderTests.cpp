#include <gtest/gtest.h>
#include <string>
#include "engine/scripting/runtime/ManagedCulture.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/data/XmlRecordReader.h"
#include "game/tests/GameTestSupport.h"

namespace
{
constexpr const char* kXmlRecordItems = "<key>L</key><dict>"
                                        "<key>first</key><dict><key>E</key><real>1.5</real><key>J</key><real>-2</real><key>Z</key><real>9</real><key>F</key><real>3</real></dict>"
                                        "<key>second</key><dict><key>A</key><real>4</real><real>5</real></dict>"
                                        "</dict>";
constexpr const char* kXmlRecordHeader = "<key>M</key><dict><key>A</key><integer> 16777217 </integer><key>B</key><integer>-3</integer></dict>";

std::string XmlRecordDocument(const std::string& sections)
{
    return "<?xml version=\"1.0\"?><plist><dict><key>skip</key><dict><key>A</key><real>8</real></dict>" + sections + "</dict></plist>";
}

std::string XmlRecordFailure(const std::string& text)
{
    try
    {
        XmlRecordReader::Read(Str(text.c_str()));
    }
    catch (const ThrownException& thrown)
    {
        return thrown.GetException()->GetType()->get_Name()->ToUtf8();
    }
    return "read";
}

TEST(XmlRecordReaderTest, ReadsItemsAndHeaderInEitherOrder)
{
    for (const std::string& sections : {std::string(kXmlRecordItems) + kXmlRecordHeader, std::string(kXmlRecordHeader) + kXmlRecordItems})
    {
        Ref<TextDataHeader> header;
        Ref<XmlRecordReader::ItemList> items = XmlRecordReader::Read(Str(XmlRecordDocument(sections).c_str()), header);
        ASSERT_EQ(items->get_Count(), 2);
        Ref<TextDataEntry> first = (*items)[0];
        EXPECT_EQ(first->name->ToUtf8(), "first");
        EXPECT_EQ(first->valueE, 1.5f);
        EXPECT_EQ(first->valueJ, -2.0f);
        EXPECT_EQ(first->valueF, 3.0f); // the unknown key Z did not stop the entry
        EXPECT_EQ(first->valueC, 1.0f);
        EXPECT_EQ((*items)[1]->valueA, 5.0f); // a matched key stays pending for the next value
        EXPECT_EQ(header->valueA, 16777217) << "kept exactly, above a float's exact integers";
        EXPECT_EQ(header->valueB, -3);
        EXPECT_EQ(header->valueC, 1.0f);
        EXPECT_EQ(header->countD, 1);
    }
}

TEST(XmlRecordReaderTest, EmptyItemsKeepTheInitialHeader)
{
    Ref<TextDataHeader> header;
    Ref<XmlRecordReader::ItemList> items = XmlRecordReader::Read(Str(XmlRecordDocument("<key>L</key><dict/>").c_str()), header);
    EXPECT_EQ(items->get_Count(), 0);
    EXPECT_EQ(header->valueA, 0);
    EXPECT_EQ(header->valueC, 1.0f);
    EXPECT_EQ(header->countD, 1);
}

TEST(XmlRecordReaderTest, CommaCultureDoesNotReadAPointAsTheDecimalSeparator)
{
    System::Globalization::CultureInfo::set_CurrentCulture(New<System::Globalization::CultureInfo>(Str("de-DE")));
    Ref<XmlRecordReader::ItemList> items = XmlRecordReader::Read(Str(XmlRecordDocument(kXmlRecordItems).c_str()));
    System::Globalization::CultureInfo::set_CurrentCulture(System::Globalization::CultureInfo::get_InvariantCulture());
    EXPECT_NE((*items)[0]->valueE, 1.5f);
}

TEST(XmlRecordReaderTest, FailuresAreTheRuntimeExceptions)
{
    GameTests::TakeLogEntries();
    EXPECT_EQ(XmlRecordFailure("<plist><dict>"), "XmlException");
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 1u) << "each failure is logged once";
    EXPECT_EQ(log[0].rfind("0|The XML records cannot be read: ", 0), 0u) << log[0];
    EXPECT_EQ(XmlRecordFailure("<other><dict/></other>"), "NullReferenceException");
    EXPECT_EQ(XmlRecordFailure("<plist><array/></plist>"), "NullReferenceException");
    EXPECT_EQ(XmlRecordFailure(XmlRecordDocument("<!-- note --><key>L</key>")), "InvalidCastException");
    EXPECT_EQ(XmlRecordFailure(XmlRecordDocument("<key>L</key><dict><key>x</key><dict><key>E</key><real>one</real></dict></dict>")), "FormatException");
    EXPECT_EQ(XmlRecordFailure(XmlRecordDocument("<key>M</key><dict><key>A</key><integer>3000000000</integer></dict>")), "OverflowException");
    EXPECT_EQ(XmlRecordFailure(XmlRecordDocument("<key>L</key><dict><dict/></dict>")), "NullReferenceException");
    EXPECT_EQ(XmlRecordFailure("<!DOCTYPE plist [<!ENTITY big \"x\">]><plist><dict/></plist>"), "XmlException");
}
} // namespace
