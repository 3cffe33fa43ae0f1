/*
 * Runs a private Xvfb process and points DISPLAY at it for as long as the object lives. Start
 * finds the program on PATH, spawns it with one end of a pipe, waits for the display number to
 * arrive there and only then changes the environment. Stop ends the process and undoes the DISPLAY
 * change; Start also calls it when no number comes. pid_ and name_ record how far Start got, so
 * Stop undoes just that much.
 */
#include "XDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

extern char** environ;

namespace cr::test {
namespace {
std::string FindXvfb() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets an empty last entry be looked at too; after it start is size + 1 and the loop
    // ends.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / "Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}
}  // namespace

std::string XDisplay::Start() {
    std::string xvfb = FindXvfb();
    if (xvfb.empty()) return "Xvfb is not installed";
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    // -displayfd: the server picks a free display number itself and writes it to us.
    std::string fdArg = std::to_string(fds[1]);
    std::vector<std::string> args{xvfb, "-displayfd", fdArg, "-screen", "0", "1280x720x24",
                                  "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the spawn is
    // done.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child drops the read end but inherits the write end under the same number, the one named
    // in fdArg.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our copy of the write end closed, read reports the end of the pipe if Xvfb exits early.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        pid_ = -1;
        return "Xvfb could not be started";
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Waits up to 10 seconds for each piece; the number may come in parts, and the newline marks
    // its end.
    while (poll(&p, 1, 10000) > 0) {
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, size_t(n));
        if (number.find('\n') != std::string::npos) break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
        Stop();
        return "Xvfb did not report a display";
    }
    name_ = ":" + number;
    const char* old = std::getenv("DISPLAY");
    hadDisplay_ = old != nullptr;
    if (old) previousDisplay_ = old;
    setenv("DISPLAY", name_.c_str(), 1);
    // Keeps SDL from choosing a Wayland session over this server.
    unsetenv("WAYLAND_DISPLAY");
    return {};
}

void XDisplay::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waits for the exit so that no zombie process remains.
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    // name_ is set only once DISPLAY was changed, so a failed start leaves the variable alone and
    // a second Stop does nothing.
    if (!name_.empty()) {
        if (hadDisplay_) setenv("DISPLAY", previousDisplay_.c_str(), 1);
        else unsetenv("DISPLAY");
        name_.clear();
    }
}

}  // namespace cr::test
