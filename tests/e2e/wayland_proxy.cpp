// A Wayland proxy between the program and the compositor, to make the compositor slow or strange.
//
//   plasma_wayland_proxy SOCKET [--delay MS] [--configure WxH] [--short-keymap]
//
// Listens on SOCKET (a name in XDG_RUNTIME_DIR, as WAYLAND_DISPLAY names one) and passes every
// client's messages to the compositor that WAYLAND_DISPLAY names and back, descriptors with them,
// in order. --delay holds every message, both ways, that long; --configure rewrites the size of
// every xdg_toplevel.configure; --short-keymap hands the client, for each keymap, a descriptor of
// the first whole pages of its first half, shorter than the size the compositor announces, with no
// NUL at its end. Prints "ready" once it listens; ends when stdin closes.
//
// It reads only the few requests that name the objects it looks at (the registry, xdg_wm_base,
// xdg_surface, wl_seat) and the events of those objects. The compositor sends descriptors only
// with keymaps here; each goes with the first message complete after it has come, never later
// than its own.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int DelayMs = 0;
int ConfigureWidth = -1;
int ConfigureHeight = -1;
bool ShortKeymap = false;

std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Message {
    std::int64_t Due;
    std::vector<std::uint8_t> Bytes;
    std::vector<int> Files;
};

// One direction of one client's connection.
struct Pipe {
    int From;
    int To;
    bool ToClient;
    std::vector<std::uint8_t> Bytes; // read, not yet a whole message
    std::vector<int> Files;          // received, not yet given to a message
    std::deque<Message> Out;
};

// What the client's requests have named, for its events.
struct Objects {
    std::uint32_t Registry = 0;
    std::set<std::uint32_t> WmBases, Roles, Toplevels, Seats, Keyboards;
};

struct Client {
    int Socket;
    int Upstream;
    Pipe Up;
    Pipe Down;
    Objects Named;
};

std::uint32_t Word(const std::uint8_t* at)
{
    std::uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}

void SetWord(std::uint8_t* at, std::uint32_t word) { std::memcpy(at, &word, 4); }

// The requests that make the objects whose events the proxy looks at.
void ReadRequest(Objects& named, const std::vector<std::uint8_t>& message)
{
    const std::uint32_t object = Word(&message[0]);
    const std::uint32_t opcode = Word(&message[4]) & 0xFFFF;
    const std::uint8_t* body = &message[8];
    const std::size_t size = message.size() - 8;
    if (object == 1 && opcode == 1 && size >= 4) { // wl_display.get_registry
        named.Registry = Word(body);
    } else if (object == named.Registry && opcode == 0 && size >= 8) { // wl_registry.bind
        const std::uint32_t length = Word(body + 4);
        const std::size_t padded = (length + 3) / 4 * 4;
        if (size < 8 + padded + 8 || length == 0) {
            return;
        }
        const std::string interface(reinterpret_cast<const char*>(body + 8), length - 1);
        const std::uint32_t id = Word(body + 8 + padded + 4);
        if (interface == "xdg_wm_base") {
            named.WmBases.insert(id);
        } else if (interface == "wl_seat") {
            named.Seats.insert(id);
        }
    } else if (named.WmBases.count(object) && opcode == 2 && size >= 4) { // xdg_wm_base.get_xdg_surface
        named.Roles.insert(Word(body));
    } else if (named.Roles.count(object) && opcode == 1 && size >= 4) { // xdg_surface.get_toplevel
        named.Toplevels.insert(Word(body));
    } else if (named.Seats.count(object) && opcode == 1 && size >= 4) { // wl_seat.get_keyboard
        named.Keyboards.insert(Word(body));
    }
}

void RewriteEvent(const Objects& named, std::vector<std::uint8_t>& message)
{
    const std::uint32_t object = Word(&message[0]);
    const std::uint32_t opcode = Word(&message[4]) & 0xFFFF;
    if (ConfigureWidth >= 0 && named.Toplevels.count(object) && opcode == 0 && message.size() >= 16) {
        SetWord(&message[8], static_cast<std::uint32_t>(ConfigureWidth));
        SetWord(&message[12], static_cast<std::uint32_t>(ConfigureHeight));
    }
}

// A descriptor of the first whole pages of the first half of what the file holds: read as a string
// to its end, it runs off its last page.
int HalfOf(int file)
{
    struct stat info;
    if (fstat(file, &info) != 0) {
        return file;
    }
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t half = static_cast<std::size_t>(info.st_size) / 2 / page * page;
    const int copy = memfd_create("short-keymap", MFD_CLOEXEC);
    std::vector<char> bytes(half);
    if (copy < 0 || pread(file, bytes.data(), half, 0) != static_cast<ssize_t>(half) ||
        write(copy, bytes.data(), half) != static_cast<ssize_t>(half)) {
        std::perror("plasma_wayland_proxy: short keymap");
        std::exit(2);
    }
    close(file);
    return copy;
}

// Reads what has come; false once the sender has closed.
bool Read(Client& client, Pipe& pipe)
{
    std::uint8_t bytes[4096];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 28)];
    iovec vector = {bytes, sizeof bytes};
    msghdr header = {};
    header.msg_iov = &vector;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(pipe.From, &header, MSG_CMSG_CLOEXEC);
    if (got <= 0) {
        return false;
    }
    for (cmsghdr* part = CMSG_FIRSTHDR(&header); part != nullptr; part = CMSG_NXTHDR(&header, part)) {
        if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SCM_RIGHTS) {
            const std::size_t count = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int file;
                std::memcpy(&file, CMSG_DATA(part) + i * sizeof(int), sizeof(int));
                pipe.Files.push_back(pipe.ToClient && ShortKeymap ? HalfOf(file) : file);
            }
        }
    }
    pipe.Bytes.insert(pipe.Bytes.end(), bytes, bytes + got);
    while (pipe.Bytes.size() >= 8) {
        const std::size_t size = Word(&pipe.Bytes[4]) >> 16;
        if (size < 8 || pipe.Bytes.size() < size) {
            break;
        }
        Message message{NowMs() + DelayMs, {pipe.Bytes.begin(), pipe.Bytes.begin() + size}, {}};
        pipe.Bytes.erase(pipe.Bytes.begin(), pipe.Bytes.begin() + size);
        message.Files.swap(pipe.Files);
        if (pipe.ToClient) {
            RewriteEvent(client.Named, message.Bytes);
        } else {
            ReadRequest(client.Named, message.Bytes);
        }
        pipe.Out.push_back(std::move(message));
    }
    return true;
}

// Sends what is due; false where the receiver has gone.
bool Send(Pipe& pipe)
{
    while (!pipe.Out.empty() && pipe.Out.front().Due <= NowMs()) {
        Message& message = pipe.Out.front();
        iovec vector = {message.Bytes.data(), message.Bytes.size()};
        msghdr header = {};
        header.msg_iov = &vector;
        header.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 28)];
        if (!message.Files.empty()) {
            header.msg_control = control;
            header.msg_controllen = CMSG_SPACE(sizeof(int) * message.Files.size());
            cmsghdr* part = CMSG_FIRSTHDR(&header);
            part->cmsg_level = SOL_SOCKET;
            part->cmsg_type = SCM_RIGHTS;
            part->cmsg_len = CMSG_LEN(sizeof(int) * message.Files.size());
            std::memcpy(CMSG_DATA(part), message.Files.data(), sizeof(int) * message.Files.size());
        }
        if (sendmsg(pipe.To, &header, MSG_NOSIGNAL) != static_cast<ssize_t>(message.Bytes.size())) {
            return false;
        }
        for (int file : message.Files) {
            close(file);
        }
        pipe.Out.pop_front();
    }
    return true;
}

int Connect(const std::string& path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        return -1;
    }
    return socket;
}

std::string InRuntimeDir(const char* name)
{
    if (name[0] == '/') {
        return name;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return std::string(runtime != nullptr ? runtime : ".") + "/" + name;
}

void Close(Client& client)
{
    close(client.Socket);
    close(client.Upstream);
    for (Pipe* pipe : {&client.Up, &client.Down}) {
        for (int file : pipe->Files) {
            close(file);
        }
        for (Message& message : pipe->Out) {
            for (int file : message.Files) {
                close(file);
            }
        }
    }
}

int Usage(const char* name)
{
    std::fprintf(stderr, "usage: %s SOCKET [--delay MS] [--configure WxH] [--short-keymap]\n", name);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return Usage(argv[0]);
    }
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--delay") == 0 && i + 1 < argc) {
            DelayMs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--configure") == 0 && i + 1 < argc &&
                   std::sscanf(argv[++i], "%dx%d", &ConfigureWidth, &ConfigureHeight) == 2) {
        } else if (std::strcmp(argv[i], "--short-keymap") == 0) {
            ShortKeymap = true;
        } else {
            return Usage(argv[0]);
        }
    }
    const char* upstreamName = std::getenv("WAYLAND_DISPLAY");
    if (upstreamName == nullptr) {
        std::fprintf(stderr, "%s: no WAYLAND_DISPLAY to pass to\n", argv[0]);
        return 2;
    }
    const std::string upstream = InRuntimeDir(upstreamName);
    const std::string path = InRuntimeDir(argv[1]);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    unlink(path.c_str());
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0) {
        std::perror("plasma_wayland_proxy: listen");
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::vector<std::unique_ptr<Client>> clients;
    for (;;) {
        std::vector<pollfd> waiting = {{STDIN_FILENO, POLLIN, 0}, {listener, POLLIN, 0}};
        std::int64_t next = -1;
        for (const auto& client : clients) {
            waiting.push_back({client->Socket, POLLIN, 0});
            waiting.push_back({client->Upstream, POLLIN, 0});
            for (const Pipe* pipe : {&client->Up, &client->Down}) {
                if (!pipe->Out.empty() && (next < 0 || pipe->Out.front().Due < next)) {
                    next = pipe->Out.front().Due;
                }
            }
        }
        const int timeout = next < 0 ? -1 : static_cast<int>(next > NowMs() ? next - NowMs() : 0);
        if (poll(waiting.data(), waiting.size(), timeout) < 0 && errno != EINTR) {
            return 1;
        }
        if (waiting[0].revents != 0) {
            char bytes[64];
            if (read(STDIN_FILENO, bytes, sizeof bytes) <= 0) {
                break;
            }
        }
        if (waiting[1].revents & POLLIN) {
            const int socket = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = socket >= 0 ? Connect(upstream) : -1;
            if (server >= 0) {
                auto client = std::make_unique<Client>();
                client->Socket = socket;
                client->Upstream = server;
                client->Up = Pipe{socket, server, false, {}, {}, {}};
                client->Down = Pipe{server, socket, true, {}, {}, {}};
                clients.push_back(std::move(client));
            } else if (socket >= 0) {
                close(socket);
            }
        }
        for (std::size_t i = 0; i < clients.size();) {
            Client& client = *clients[i];
            // The waiting list holds this client's two sockets at 2 + 2i, if it was there then.
            bool open = true;
            const std::size_t at = 2 + 2 * i;
            if (at + 1 < waiting.size() && waiting[at].fd == client.Socket) {
                if (waiting[at].revents != 0) {
                    open = Read(client, client.Up);
                }
                if (open && waiting[at + 1].revents != 0) {
                    open = Read(client, client.Down);
                }
            }
            open = open && Send(client.Up) && Send(client.Down);
            if (!open) {
                Close(client);
                clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
    }
    for (auto& client : clients) {
        Close(*client);
    }
    unlink(path.c_str());
    return 0;
}
