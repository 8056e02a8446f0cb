// SDL's video as a back end: SDL's windows, their events, SDL's wait for them.
#include "sdl/sdl.h"

#include "clock.h"
#include "sdl/events.h"
#include "sdl/message_box.h"
#include "sdl/video.h"
#include "sdl/visuals.h"
#include "sdl/window.h"
#include "trace.h"
#include "x11/focus.h"
#include "x11/news.h"

#include <optional>
#include <vector>

namespace native::sdl {

namespace {

class SdlBackEnd final : public BackEnd {
public:
    bool CreateWindow(HWND hwnd, const char* title, int x, int y, int width, int height, bool popup,
                      std::unique_ptr<DisplayWindow>& shown) override
    {
        // High DPI: on a scaled output the picture is drawn at the device's pixels, each frame pixel
        // a block of whole device pixels, not enlarged and smoothed by the compositor.
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
        if (popup) {
            flags |= SDL_WINDOW_BORDERLESS;
        }
        PreferIndexedScreenVisual();
        SDL_Window* sdl = SDL_CreateWindow(title, x, y, width > 0 ? width : 1, height > 0 ? height : 1, flags);
        if (sdl == nullptr) {
            Trace("no window: %s", SDL_GetError());
            return false;
        }
        auto window = std::make_unique<Window>(sdl, hwnd, Windows);
        if (window->X11Connection != nullptr && !X11.has_value()) {
            X11.emplace(window->X11Connection);
        }
        shown = std::move(window);
        return true;
    }

    void ShowPointer(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

    void ShowMessageBox(const char* caption, const char* text, DisplayWindow* owner) override
    {
        ShowErrorBox(caption, text, owner != nullptr ? static_cast<Window*>(owner)->Sdl : nullptr);
    }

    void Pump(bool connectionJustRead) override
    {
        const std::int64_t now = NowMs();
        if (now - LastPumpMs < PumpPeriodMs && !NewsWaiting(connectionJustRead)) {
            return;
        }
        LastPumpMs = now;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            Report(event);
        }
    }

    // For events, SDL's own wait, which reads its connection; without them, a sleep. Where a
    // window waits for the focus that no window manager would give it back, the wait also hears
    // the X server's own events (SDL's system events, not reported), each a moment to look again.
    bool Wait(const WaitFor& wait) override
    {
        if (!wait.Events) {
            PollUntil(nullptr, 0, wait.DeadlineNs);
            return false;
        }
        const bool watching = LookAtFocus();
        if (watching) {
            SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        }
        bool reported = false;
        for (;;) {
            int timeoutMs = -1;
            if (wait.DeadlineNs != Forever) {
                const std::int64_t left = wait.DeadlineNs - NowNs();
                timeoutMs = left > 0 ? static_cast<int>((left + 999'999) / 1'000'000) : 0;
            }
            SDL_Event event;
            if (!SDL_WaitEventTimeout(&event, timeoutMs)) {
                break;
            }
            if (event.type == SDL_SYSWMEVENT) {
                LookAtFocus();
                continue;
            }
            Report(event);
            Pump(false);
            reported = true;
            break;
        }
        if (watching) {
            SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        }
        return reported;
    }

private:
    // On X11, for each window shown that waits for the focus: takes it where nobody has it and no
    // window manager runs to give it (two programs on a bare X server, the second ended, left the
    // first unfocused and frozen for good). True where another window has it and nobody would give
    // it back once that one goes: then the windows' going is heard.
    bool LookAtFocus()
    {
        bool watching = false;
        for (Window* window : Windows) {
            if (window->X11Connection == nullptr || SDL_GetKeyboardFocus() == window->Sdl ||
                !(SDL_GetWindowFlags(window->Sdl) & SDL_WINDOW_SHOWN)) {
                continue;
            }
            switch (x11::LookAtFocus(window->X11Connection, window->X11Window)) {
            case x11::Focus::Nobodys:
                Trace("the focus is nobody's, and no window manager gives it: taken again");
                window->TakeFocus();
                break;
            case x11::Focus::Elsewhere:
                x11::HearWindowsGo(window->X11Connection, window->X11Window);
                watching = true;
                break;
            case x11::Focus::Settled:
                break;
            }
        }
        return watching;
    }

    // False only where the window system surely has no event for SDL's pump now (on X11: SDL's
    // queue and Xlib's empty, nothing new on the connection); true where it cannot tell.
    bool NewsWaiting(bool connectionJustRead)
    {
        return !X11.has_value() || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || X11->Waiting(connectionJustRead);
    }

    // SDL's pump also keeps its own time-driven state (the screen saver held off, focus changes it
    // settles later): it runs at least this often while frames are drawn, even when nothing arrives.
    static constexpr std::int64_t PumpPeriodMs = 100;
    std::int64_t LastPumpMs = 0;
    // Where SDL runs on X11: its connection, learned from the first window.
    std::optional<x11::News> X11;
    std::vector<Window*> Windows; // made and not yet destroyed
};

} // namespace

std::unique_ptr<BackEnd> StartVideo(const char* requested, bool compositorFit)
{
    if (!OpenVideo(requested, compositorFit)) {
        return nullptr;
    }
    return std::make_unique<SdlBackEnd>();
}

} // namespace native::sdl
