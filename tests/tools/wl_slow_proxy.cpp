// SPDX-License-Identifier: GPL-3.0-or-later
// A slow Wayland compositor for the end-to-end tests: a proxy that listens on a socket of its own
// and forwards every connection to the real compositor's socket, bytes and the file descriptors
// that travel with them (each batch of descriptors goes on with the bytes it arrived with), but
// reads what the programs send only a little at a time and, at moments drawn from a seeded
// random sequence, stops reading from them for a while. What the compositor sends goes on at
// once. A program that queues requests faster than this reads them finds its socket full, as it
// would with a busy compositor.
//
// Usage: wl_slow_proxy LISTEN UPSTREAM [--seed N] [--chunk BYTES] [--pace-us US]
//                      [--stall-after BYTES] [--stall-ms MIN:MAX]
//   LISTEN, UPSTREAM   socket names in XDG_RUNTIME_DIR (as WAYLAND_DISPLAY names them), or
//                      absolute paths
//   --seed N           the random sequence (1)
//   --chunk BYTES      at most this many bytes read from a program at once (4096)
//   --pace-us US       a pause after each read from a program (0)
//   --stall-after B    with random stalls on, one stall after a random number of bytes read
//                      from the programs, B on average (65536)
//   --stall-ms MIN:MAX how long each random stall lasts (200:800)
// Prints "ready" once it listens. Commands on standard input, each answered with one line:
//   random on|off      random stalls on (the start) or off; off also ends a stall under way
//   stall MS           stop reading from the programs for MS milliseconds, starting now
//   stats              "ok BYTES-IN BYTES-OUT FDS-IN FDS-OUT STALLS CONNECTIONS": bytes and
//                      descriptors forwarded from the programs and to them, stalls so far
//   quit
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <random>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// libwayland sends at most 28 descriptors with one message batch; room for more costs nothing.
constexpr size_t kMaxFds = 64;

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "wl_slow_proxy: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

std::string socketPath(const std::string& name) {
    if (!name.empty() && name[0] == '/')
        return name;
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir) {
        std::fprintf(stderr, "wl_slow_proxy: XDG_RUNTIME_DIR is not set\n");
        std::exit(1);
    }
    return std::string(dir) + "/" + name;
}

sockaddr_un address(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (path.size() >= sizeof a.sun_path) {
        std::fprintf(stderr, "wl_slow_proxy: socket path too long: %s\n", path.c_str());
        std::exit(1);
    }
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return a;
}

void setNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Bytes on their way from one socket to the other, with the descriptors that came with them.
struct Pending {
    std::vector<char> bytes;
    std::vector<int> fds;
    bool empty() const { return bytes.empty() && fds.empty(); }
    ~Pending() {
        for (int fd : fds)
            ::close(fd);
    }
};

// Reads up to max bytes and any descriptors from fd into p. Returns the bytes read, 0 at the
// end, -1 when nothing is there yet or the socket failed (errno tells).
ssize_t receive(int fd, Pending& p, size_t max) {
    std::vector<char> buffer(max);
    iovec iov{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)];
    msghdr m{};
    m.msg_iov = &iov;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    ssize_t n;
    do
        n = recvmsg(fd, &m, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const int* fds = reinterpret_cast<const int*>(CMSG_DATA(c));
        p.fds.insert(p.fds.end(), fds, fds + count);
    }
    p.bytes.insert(p.bytes.end(), buffer.begin(), buffer.begin() + n);
    return n;
}

// Sends what p holds to fd, as far as fd takes it; the descriptors go with the first bytes.
// Returns false when the socket failed.
bool deliver(int fd, Pending& p, uint64_t& fdsSent) {
    while (!p.empty()) {
        iovec iov{p.bytes.data(), p.bytes.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)];
        msghdr m{};
        m.msg_iov = &iov;
        m.msg_iovlen = 1;
        if (!p.fds.empty()) {
            m.msg_control = control;
            m.msg_controllen = CMSG_SPACE(sizeof(int) * p.fds.size());
            cmsghdr* c = CMSG_FIRSTHDR(&m);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int) * p.fds.size());
            std::memcpy(CMSG_DATA(c), p.fds.data(), sizeof(int) * p.fds.size());
        }
        ssize_t n;
        do
            n = sendmsg(fd, &m, MSG_DONTWAIT | MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return errno == EAGAIN;
        for (int d : p.fds)
            ::close(d);
        fdsSent += p.fds.size();
        p.fds.clear();
        p.bytes.erase(p.bytes.begin(), p.bytes.begin() + n);
    }
    return true;
}

// One program's connection and the compositor's end of it.
struct Connection {
    int program = -1;
    int compositor = -1;
    Pending toCompositor;
    Pending toProgram;
    bool programEnded = false;
    bool compositorEnded = false;
    bool broken = false;
    ~Connection() {
        if (program >= 0)
            ::close(program);
        if (compositor >= 0)
            ::close(compositor);
    }
    // Gone once a side has ended and what it sent is delivered, or a socket failed.
    bool done() const {
        return broken || (programEnded && toCompositor.empty()) ||
               (compositorEnded && toProgram.empty());
    }
};

struct Options {
    std::string listen;
    std::string upstream;
    unsigned seed = 1;
    size_t chunk = 4096;
    int paceUs = 0;
    uint64_t stallAfter = 65536;
    int stallMin = 200;
    int stallMax = 800;
};

Options parse(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: wl_slow_proxy LISTEN UPSTREAM [--seed N] [--chunk BYTES] "
                             "[--pace-us US] [--stall-after BYTES] [--stall-ms MIN:MAX]\n");
        std::exit(2);
    }
    Options o;
    o.listen = argv[1];
    o.upstream = argv[2];
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--seed")
            o.seed = unsigned(std::strtoul(value, nullptr, 10));
        else if (key == "--chunk")
            o.chunk = std::max<size_t>(1, std::strtoul(value, nullptr, 10));
        else if (key == "--pace-us")
            o.paceUs = std::max(0, std::atoi(value));
        else if (key == "--stall-after")
            o.stallAfter = std::strtoull(value, nullptr, 10);
        else if (key == "--stall-ms" && std::sscanf(value, "%d:%d", &o.stallMin, &o.stallMax) == 2)
            o.stallMax = std::max(o.stallMin, o.stallMax);
        else {
            std::fprintf(stderr, "wl_slow_proxy: unknown option %s %s\n", key.c_str(), value);
            std::exit(2);
        }
    }
    return o;
}

class Proxy {
public:
    explicit Proxy(const Options& o) : options_(o), random_(o.seed) {
        upstream_ = socketPath(o.upstream);
        path_ = socketPath(o.listen);
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listener_ < 0)
            die("socket");
        ::unlink(path_.c_str());
        const sockaddr_un a = address(path_);
        if (bind(listener_, reinterpret_cast<const sockaddr*>(&a), sizeof a) < 0)
            die("bind " + path_);
        if (::listen(listener_, 16) < 0)
            die("listen");
        drawNextStall();
    }
    ~Proxy() { ::unlink(path_.c_str()); }

    void run() {
        std::printf("ready\n");
        std::fflush(stdout);
        while (!quit_) {
            std::vector<pollfd> fds;
            fds.push_back({listener_, POLLIN, 0});
            fds.push_back({stdinOpen_ ? STDIN_FILENO : -1, POLLIN, 0});
            const bool stalled = Clock::now() < stallEnd_;
            for (const auto& c : connections_) {
                // Each side is read only while what it sent before has gone on.
                short program = 0, compositor = 0;
                if (!c->toProgram.empty())
                    program |= POLLOUT;
                if (!c->toCompositor.empty())
                    compositor |= POLLOUT;
                if (c->toCompositor.empty() && !c->programEnded && !stalled)
                    program |= POLLIN;
                if (c->toProgram.empty() && !c->compositorEnded)
                    compositor |= POLLIN;
                // A socket asked for nothing is left out, lest its hang-up wake the loop in
                // a stall.
                fds.push_back({program ? c->program : -1, program, 0});
                fds.push_back({compositor ? c->compositor : -1, compositor, 0});
            }
            int timeout = -1;
            if (stalled)
                timeout = int(std::chrono::duration_cast<std::chrono::milliseconds>(stallEnd_ -
                                                                                    Clock::now())
                                  .count()) +
                          1;
            if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
                die("poll");
            if (fds[0].revents & POLLIN)
                accept();
            if (fds[1].revents & (POLLIN | POLLHUP))
                command();
            for (size_t i = 0; i < connections_.size() && 2 + 2 * i + 1 < fds.size(); ++i)
                serve(*connections_[i], fds[2 + 2 * i], fds[2 + 2 * i + 1]);
            std::erase_if(connections_, [](const auto& c) { return c->done(); });
        }
    }

private:
    void accept() {
        const int program = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (program < 0)
            return;
        auto c = std::make_unique<Connection>();
        c->program = program;
        c->compositor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un a = address(upstream_);
        if (c->compositor < 0 ||
            connect(c->compositor, reinterpret_cast<const sockaddr*>(&a), sizeof a) < 0) {
            std::fprintf(stderr, "wl_slow_proxy: cannot reach %s: %s\n", upstream_.c_str(),
                         std::strerror(errno));
            return; // the program sees its connection end
        }
        setNonBlocking(c->compositor);
        ++connectionCount_;
        connections_.push_back(std::move(c));
    }

    void serve(Connection& c, const pollfd& program, const pollfd& compositor) {
        // What the compositor sends goes on at once, whole.
        if ((compositor.revents & (POLLIN | POLLHUP | POLLERR)) && c.toProgram.empty()) {
            while (true) {
                const ssize_t n = receive(c.compositor, c.toProgram, 65536);
                if (n > 0) {
                    bytesOut_ += uint64_t(n);
                    continue;
                }
                if (n == 0 || errno != EAGAIN)
                    c.compositorEnded = true;
                break;
            }
        }
        if (!deliver(c.program, c.toProgram, fdsOut_))
            c.broken = true;
        // What the program sends comes in a little at a time, and not at all while stalled.
        if ((program.revents & (POLLIN | POLLHUP | POLLERR)) && Clock::now() >= stallEnd_ &&
            c.toCompositor.empty()) {
            const ssize_t n = receive(c.program, c.toCompositor, options_.chunk);
            if (n > 0) {
                bytesIn_ += uint64_t(n);
                countTowardsStall(uint64_t(n));
                if (options_.paceUs > 0)
                    usleep(useconds_t(options_.paceUs));
            } else if (n == 0 || errno != EAGAIN) {
                c.programEnded = true;
            }
        }
        if (!deliver(c.compositor, c.toCompositor, fdsIn_))
            c.broken = true;
    }

    void drawNextStall() {
        if (options_.stallAfter == 0) {
            nextStallIn_ = UINT64_MAX;
            return;
        }
        std::uniform_int_distribution<uint64_t> bytes(1, 2 * options_.stallAfter);
        nextStallIn_ = bytes(random_);
    }

    void countTowardsStall(uint64_t n) {
        if (!randomStalls_ || nextStallIn_ == UINT64_MAX)
            return;
        if (n < nextStallIn_) {
            nextStallIn_ -= n;
            return;
        }
        std::uniform_int_distribution<int> ms(options_.stallMin, options_.stallMax);
        stallFor(ms(random_));
        drawNextStall();
    }

    void stallFor(int ms) {
        stallEnd_ = Clock::now() + std::chrono::milliseconds(ms);
        ++stalls_;
    }

    void command() {
        char line[256];
        ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            stdinOpen_ = false; // keep forwarding until killed
            return;
        }
        input_.append(line, size_t(n));
        size_t end;
        while ((end = input_.find('\n')) != std::string::npos) {
            const std::string cmd = input_.substr(0, end);
            input_.erase(0, end + 1);
            int ms = 0;
            if (cmd == "random on") {
                randomStalls_ = true;
                reply("ok");
            } else if (cmd == "random off") {
                randomStalls_ = false;
                stallEnd_ = Clock::now();
                reply("ok");
            } else if (std::sscanf(cmd.c_str(), "stall %d", &ms) == 1) {
                stallFor(ms);
                reply("ok");
            } else if (cmd == "stats") {
                char s[200];
                std::snprintf(s, sizeof s, "ok %llu %llu %llu %llu %llu %llu",
                              (unsigned long long)bytesIn_, (unsigned long long)bytesOut_,
                              (unsigned long long)fdsIn_, (unsigned long long)fdsOut_,
                              (unsigned long long)stalls_, (unsigned long long)connectionCount_);
                reply(s);
            } else if (cmd == "quit") {
                reply("ok");
                quit_ = true;
            } else {
                reply("error unknown command: " + cmd);
            }
        }
    }

    static void reply(const std::string& s) {
        std::printf("%s\n", s.c_str());
        std::fflush(stdout);
    }

    Options options_;
    std::mt19937_64 random_;
    std::string path_;
    std::string upstream_;
    int listener_ = -1;
    std::vector<std::unique_ptr<Connection>> connections_;
    Clock::time_point stallEnd_ = Clock::now();
    bool randomStalls_ = true;
    uint64_t nextStallIn_ = 0;
    uint64_t bytesIn_ = 0, bytesOut_ = 0, fdsIn_ = 0, fdsOut_ = 0, stalls_ = 0;
    uint64_t connectionCount_ = 0;
    bool stdinOpen_ = true;
    bool quit_ = false;
    std::string input_;
};

} // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    Proxy proxy(parse(argc, argv));
    proxy.run();
    return 0;
}
