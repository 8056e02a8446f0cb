// Start-up: the calls and their order up to the first look at the message queue.
#include <gmock/gmock.h>

#include <cstring>

#include "fake_platform.h"
#include "fresh_process.h"
#include "main_window.h"
#include "screen.h"
#include "tables.h"
#include "trace.h"

namespace host_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using StartUp = HostTest;

std::vector<std::string> StartUpCalls()
{
    std::vector<std::string> calls = {
        "GetModuleHandleA(NULL)",
        "GetStockObject(4)", // BLACK_BRUSH
        "RegisterClassExA(\"Velmora\")",
        "CreateWindowExA(0,\"Velmora\",\"Velmora\",0x80000000,0,0,320,200,NULL,NULL,hinst,NULL)",
        "SetFocus(hwnd1)",
        "ShowCursor(0)",
        "DirectDrawCreate(NULL,out,NULL)",
        "ddraw->SetCooperativeLevel(hwnd1,0x11)",
        "ddraw->SetDisplayMode(320,200," + std::to_string(BitsPerPixel) + ")",
        "ddraw->CreateSurface({dwSize=" + std::to_string(sizeof(DDSURFACEDESC)) +
            ",dwFlags=0x1,dwCaps=0x200},out,NULL)",
        "ShowWindow(hwnd1,10)",
        // Given again to the shown window, where the first one went to a hidden one.
        "SetFocus(NULL)",
        "SetFocus(hwnd1)",
    };
    if (BitsPerPixel == 8) {
        calls.push_back("ddraw->CreatePalette(0x44,entries,out,NULL)");
        calls.push_back("surface->SetPalette(palette)");
    }
    return calls;
}

TEST_F(StartUp, MakesItsCallsInOrderBeforeTheFirstMessage)
{
    fake::AtPeek(1, PressEsc);
    EXPECT_EQ(RunProgram(), 0u);

    std::vector<std::string> startUp = Until(fake::Trace(), "[post {hwnd1,WM_KEYDOWN,0x1b,0}]");
    startUp.pop_back();
    EXPECT_THAT(startUp, ElementsAreArray(StartUpCalls()));
    EXPECT_LT(fake::CursorCount(), 0);
}

// The fields the host must fill: with any of them wrong, the registration, the window or its
// painting would break. Pointers and numbers alike are compared as their bits.
TEST_F(StartUp, RegistersTheClassWithWhatItNeeds)
{
    fake::AtPeek(1, PressEsc);
    RunProgram();

    const WNDCLASSEXA* const registered = fake::RegisteredClass("Velmora");
    ASSERT_NE(registered, nullptr);
    const auto bits = [](auto value) { return (std::uintptr_t)(value); };
    const struct {
        const char* field;
        std::uintptr_t value;
        std::uintptr_t expected;
    } fields[] = {
        {"cbSize", registered->cbSize, sizeof(WNDCLASSEXA)},
        {"style", registered->style, 3}, // CS_HREDRAW | CS_VREDRAW
        {"lpfnWndProc", bits(registered->lpfnWndProc), bits(&WndProc)},
        {"hInstance", bits(registered->hInstance), bits(fake::ModuleHandle())},
        {"hbrBackground", bits(registered->hbrBackground), bits(fake::StockObject(BLACK_BRUSH))},
    };
    for (const auto& f : fields) {
        EXPECT_EQ(f.value, f.expected) << f.field;
    }
    EXPECT_STREQ(registered->lpszClassName, "Velmora");
}

TEST_F(StartUp, ShowsThe8BitPixelsThroughTheBuiltRamp)
{
    fake::AtPeek(1, PressEsc);
    RunProgram();

    const std::vector<PALETTEENTRY> palette = fake::AttachedPalette();
    if constexpr (BitsPerPixel == 8) {
        ASSERT_EQ(palette.size(), 256u);
        ASSERT_EQ(sizeof ColorRamp, palette.size() * sizeof(PALETTEENTRY));
        EXPECT_EQ(std::memcmp(palette.data(), ColorRamp, sizeof ColorRamp), 0);
        // The ramp was built before it was handed over: a fresh process's ramp is all zero.
        EXPECT_NE(palette[255].peRed + palette[255].peGreen + palette[255].peBlue, 0);
    } else {
        EXPECT_THAT(palette, IsEmpty());
    }
}

} // namespace
} // namespace host_test
