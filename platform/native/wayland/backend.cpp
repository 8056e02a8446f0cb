#include "wayland/wayland.h"

#include "sdl/message_box.h"
#include "wayland/client.h"
#include "wayland/toplevel.h"

namespace native::wayland {

namespace {

class OwnClient final : public BackEnd {
public:
    bool Open() { return Own.Open(); }

    // One toplevel, the first window's; a later window has messages only.
    bool CreateWindow(HWND hwnd, const char* title, int, int, int, int, bool,
                      std::unique_ptr<DisplayWindow>& shown) override
    {
        if (Own.Window == nullptr) {
            shown = std::make_unique<Toplevel>(Own, hwnd, title);
        }
        return true;
    }

    void ShowPointer(bool show) override { Own.TheSeat.ShowPointer(show); }

    // SDL's own box, which shows itself where it can without SDL's video (on an X display).
    void ShowMessageBox(const char* caption, const char* text, DisplayWindow*) override
    {
        sdl::ShowErrorBox(caption, text);
    }

    void Pump(bool) override { Own.Connection.ReadOnce(NowNs()); }

    // The one poll of the connection, for its events; without them, a sleep.
    bool Wait(const WaitFor& wait) override
    {
        if (!wait.Events) {
            PollUntil(nullptr, 0, wait.DeadlineNs);
            return false;
        }
        return Own.Connection.ReadOnce(wait.DeadlineNs);
    }

private:
    Client Own;
};

} // namespace

std::unique_ptr<BackEnd> ConnectOwnClient()
{
    auto client = std::make_unique<OwnClient>();
    if (!client->Open()) {
        return nullptr;
    }
    return client;
}

} // namespace native::wayland
