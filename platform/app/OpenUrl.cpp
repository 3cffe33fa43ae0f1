// Opening a link: check it, then start the desktop's opener with the link as its one argument.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/log/Debug.h"

namespace cr::Application {
namespace {
constexpr size_t kMaxUrlLength = 2048;
constexpr const char* kDefaultOpener = "xdg-open";

std::mutex gOpenerMutex;
std::string gOpener = kDefaultOpener;

bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The unreserved and reserved characters of a URL, plus '%' for escapes.
bool IsUrlChar(char c) {
    return IsAlnum(c) || (c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Host[:port]: a name or IPv4 address of letters, digits, '-' and '.', or an [IPv6] address.
const char* CheckAuthority(std::string_view authority) {
    if (authority.empty()) return "no host";
    if (authority.find('@') != std::string_view::npos) return "user names in links are not opened";
    std::string_view host = authority, port;
    if (authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return "unclosed [ in the host";
        for (char c : authority.substr(1, close - 1))
            if (!IsHex(c) && c != ':' && c != '.') return "bad IPv6 host";
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') return "bad host";
        port = after.empty() ? after : after.substr(1);
        if (!after.empty() && port.empty()) return "empty port";
    } else {
        size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) return "empty port";
        }
        if (host.empty()) return "no host";
        for (char c : host)
            if (!IsAlnum(c) && c != '-' && c != '.') return "bad character in the host";
        if (host.front() == '-' || host.front() == '.') return "bad host";
    }
    if (port.size() > 5) return "bad port";
    long value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return "bad port";
        value = value * 10 + (c - '0');
    }
    if (!port.empty() && (value == 0 || value > 65535)) return "bad port";
    return nullptr;
}

// Null when the link may be opened, else why not.
const char* CheckUrl(std::string_view url) {
    if (url.empty()) return "empty link";
    if (url.size() > kMaxUrlLength) return "link longer than 2048 characters";
    size_t start;
    if (StartsWithNoCase(url, "http://"))
        start = 7;
    else if (StartsWithNoCase(url, "https://"))
        start = 8;
    else
        return "only http:// and https:// links are opened";
    for (size_t i = 0; i < url.size(); ++i) {
        if (!IsUrlChar(url[i])) return "character not allowed in a link";
        if (url[i] == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
            return "bad %-escape";
    }
    std::string_view rest = url.substr(start);
    return CheckAuthority(rest.substr(0, rest.find_first_of("/?#")));
}

// The link as it may appear in a log line: printable, bounded.
std::string Printable(std::string_view url) {
    std::string out;
    for (unsigned char c : url.substr(0, 200)) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (url.size() > 200) out += "...";
    return out;
}

// Keeps a pipe end clear of standard input, output and error, which the opener gets remapped.
#ifdef __EMSCRIPTEN__
// In a page the browser opens the link: a new tab that cannot reach back into the game (and so
// tells nothing of whether it opened). The address was checked above and is passed as text.
int Launch(std::string, std::string url) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
    return 0;
}
#else
int AboveStdio(int fd) {
    if (fd > 2) return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

// Starts `program url` detached from the game (its own session, reparented to init so it never
// lingers as a zombie). Returns 0 once the program runs, else the errno of what failed.
int Launch(std::string program, std::string url) {
    std::vector<char*> argv{program.data(), url.data(), nullptr};
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return errno;
    fds[0] = AboveStdio(fds[0]);
    fds[1] = AboveStdio(fds[1]);
    if (fds[0] < 0 || fds[1] < 0) return EMFILE;

    pid_t child = fork();
    if (child < 0) {
        int e = errno;
        close(fds[0]);
        close(fds[1]);
        return e;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on: the game may have other threads.
        pid_t grandchild = fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                int e = errno;
                (void)!write(fds[1], &e, sizeof e);
            }
            _exit(0);
        }
        setsid();
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        // The opener must not write into the console's output, which scripts read.
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            if (devnull > 2) close(devnull);
        }
        // Nor inherit the game's files (the settings database among them).
        close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
        execvp(argv[0], argv.data());
        int e = errno;
        (void)!write(fds[1], &e, sizeof e);
        _exit(127);
    }
    close(fds[1]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The write end closes when the opener's exec succeeds; an error number arrives otherwise.
    int error = 0;
    ssize_t got;
    while ((got = read(fds[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}
#endif
}  // namespace

void SetUrlOpener(std::string_view program) {
    std::lock_guard lock(gOpenerMutex);
    gOpener = program.empty() ? kDefaultOpener : std::string(program);
}

std::string urlOpener() {
    std::lock_guard lock(gOpenerMutex);
    return gOpener;
}

bool OpenURL(std::string_view url) {
    if (const char* why = CheckUrl(url)) {
        Debug::LogWarning("application: refused to open \"" + Printable(url) + "\": " + why);
        return false;
    }
    std::string opener = urlOpener();
    if (int error = Launch(opener, std::string(url))) {
        Debug::LogError("application: cannot start the link opener \"" + opener +
                        "\": " + std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace cr::Application
