#include <gtest/gtest.h>
#include "engine/input/KeyNames.h"

TEST(KeyNames, NamesAndCodesMapBothWays)
{
    struct Case
    {
        const char* name;
        int32_t code;
    } cases[] = {
        {"space", 32}, {"Space", 0}, {"SPACE", 0}, {"", 0}, {"a", 97}, {"!", 33}, {"~", 126}, {"world 95", 255},
        {"[5]", 261}, {"equals", 272}, {"undo", 322}, {"mouse 0", 323}, {"mouse 6", 329},
        {"joystick button 0", 330}, {"joystick button 19", 349}, {"joystick 1 button 0", 350},
        {"joystick 16 button 19", 669}, {"joystick 17 button 0", 0}, {"nonsense", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(StringToKey(c.name), c.code) << c.name;
        if (c.code != 0)
        {
            EXPECT_EQ(KeyToString(c.code), core::string(c.name)) << c.code;
        }
    }
}

TEST(KeyNames, UnusedAndOutOfRangeCodesHaveNoName)
{
    for (int32_t code : {-1, 0, 65, 90, 128, 297, 670, 100000})
        EXPECT_TRUE(KeyToString(code).empty()) << code;
    EXPECT_EQ(CountNamedKeys(), 583);
}

TEST(KeyNames, JoystickButtonToKeyChecksBothRanges)
{
    EXPECT_EQ(JoystickButtonToKey(0, 0), 330);
    EXPECT_EQ(JoystickButtonToKey(16, 19), 669);
    EXPECT_EQ(JoystickButtonToKey(17, 0), 0);
    EXPECT_EQ(JoystickButtonToKey(-1, 0), 0);
    EXPECT_EQ(JoystickButtonToKey(1, 20), 0);
    EXPECT_EQ(JoystickButtonToKey(1, -1), 0);
}
