#include "none/none.h"

namespace native::none {

namespace {

class NoDisplayBackEnd final : public BackEnd {
public:
    // What would be drawn on the window fails later, in DirectDraw.
    bool CreateWindow(HWND, const char*, int, int, int, int, bool, std::unique_ptr<DisplayWindow>&) override
    {
        return true;
    }
    void ShowPointer(bool) override {}
    // Nobody could dismiss the box: the program must not wait for that (the text is on stderr).
    void ShowMessageBox(const char*, const char*, DisplayWindow*) override {}
    void Pump(bool) override {}
    // Nothing can come.
    bool Wait(const WaitFor&) override { return false; }
};

} // namespace

std::unique_ptr<BackEnd> NoDisplay() { return std::make_unique<NoDisplayBackEnd>(); }

} // namespace native::none
