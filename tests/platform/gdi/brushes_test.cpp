// Brushes: each one is live until DeleteObject; a handle that is no live brush is refused; a
// reset drops them all.
#include "gdi.h"
#include "gdi/gdi_objects.h"
#include "kernel.h"
#include "platformhooks.h"
#include "user.h"
#include "user/wm/window_manager.h"

#include <gtest/gtest.h>

namespace {

// The platform is reset on both sides of each test because the live brush counts are checked as
// exact totals. A brush a test leaves behind, as the first one leaves none but others might,
// cannot shift the count in the next.
class Brushes : public ::testing::Test {
  protected:
    void SetUp() override { PlatformReset(); }
    void TearDown() override { PlatformReset(); }
};

TEST_F(Brushes, LiveUntilDeletedAndForgottenByAFreshStart) {
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    ASSERT_TRUE(face);
    ASSERT_TRUE(red);
    EXPECT_NE(face, red);
    // GetSysColor yields a colour and no brush, so only the two created handles count.
    EXPECT_EQ(gdi::LiveBrushes(), 2);

    COLORREF color = 0;
    ASSERT_TRUE(user::BrushColor(red, &color));
    EXPECT_EQ(color, RGB(255, 0, 0));
    EXPECT_EQ(user::NearestColor(color), screen::Color::LightRed);

    EXPECT_EQ(DeleteObject(red), TRUE);
    EXPECT_EQ(DeleteObject(red), FALSE) << "deleted already";
    EXPECT_FALSE(user::BrushColor(red, &color));
    // The handle is a colour index plus one, not a created object. BrushColor can resolve such a
    // handle, yet DeleteObject refuses it and the count stays at 1.
    EXPECT_EQ(DeleteObject(HBRUSH(COLOR_WINDOW + 1)), FALSE)
        << "a system colour brush is no object";
    EXPECT_EQ(gdi::LiveBrushes(), 1);
    EXPECT_TRUE(user::BrushColor(face, &color));

    PlatformReset();
    EXPECT_EQ(gdi::LiveBrushes(), 0) << "a fresh start forgets them";
    EXPECT_FALSE(user::BrushColor(face, &color));
}

TEST_F(Brushes, SystemColourBrushesAndTheNearestScreenColours) {
    struct Case {
        int16_t index;
        screen::Color nearest;
    } cases[] = {
        {COLOR_BTNFACE, screen::Color::LightGray},  {COLOR_WINDOW, screen::Color::White},
        {COLOR_ACTIVECAPTION, screen::Color::Blue}, {COLOR_BTNSHADOW, screen::Color::DarkGray},
        {COLOR_BACKGROUND, screen::Color::Cyan},    {COLOR_BTNTEXT, screen::Color::Black},
    };
    for (const Case& c : cases) {
        COLORREF color = 0;
        // Adding one keeps index 0 from becoming a null handle. The sum is an int, so it is
        // narrowed to 16 bits before it becomes a handle.
        ASSERT_TRUE(user::BrushColor(HBRUSH(uint16_t(c.index + 1)), &color)) << c.index;
        EXPECT_EQ(color, GetSysColor(c.index));
        EXPECT_EQ(user::NearestColor(color), c.nearest) << c.index;
    }
    EXPECT_EQ(user::NearestColor(RGB(250, 250, 10)), screen::Color::Yellow) << "near, not equal";
    // An index below or above the table gives black instead of an error.
    EXPECT_EQ(GetSysColor(-1), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(400), RGB(0, 0, 0));
}

TEST_F(Brushes, DeviceColoursOnlyLiveDuringAPaint) {
    // No paint is under way here, so both setters return zero.
    EXPECT_EQ(SetTextColor(HDC(0x4000), RGB(1, 2, 3)), 0u);
    EXPECT_EQ(SetBkMode(HDC(0x4000), TRANSPARENT), 0);
}

} // namespace
