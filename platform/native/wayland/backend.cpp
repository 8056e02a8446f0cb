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

    void Pump(bool) override
    {
        Own.Connection.ReadOnce(NowNs());
        CheckAnswering();
    }

    // The one poll of the connection, for its events; without them, a sleep. While the toplevel
    // waits for its size, the poll also ends when the compositor is to be asked whether it answers.
    bool Wait(const WaitFor& wait) override
    {
        if (!wait.Events) {
            PollUntil(nullptr, 0, wait.DeadlineNs);
            return false;
        }
        for (;;) {
            const bool asking = CheckAnswering();
            const std::int64_t deadline =
                asking && Own.AskingDue() < wait.DeadlineNs ? Own.AskingDue() : wait.DeadlineNs;
            if (Own.Connection.ReadOnce(deadline)) {
                return true;
            }
            if (!asking || NowNs() >= wait.DeadlineNs) {
                return false;
            }
        }
    }

private:
    // The compositor is waited on while the toplevel waits for its size: it must still answer.
    // True where it is being asked.
    bool CheckAnswering()
    {
        if (Own.Window == nullptr || !Own.Window->AwaitsSize()) {
            return false;
        }
        Own.CheckAnswering();
        return true;
    }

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
