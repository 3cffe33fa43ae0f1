// The power is cut at a random point of a session of writes: everything the store acknowledged
// (a Set or Delete that returned true) is there after the restart, and the file is never
// damaged. Each trial runs the writer in a child process on the power-cut VFS, which throws
// away every write not yet synced (in half the trials a random part of them lands after all);
// the parent then opens the folder as the next launch would and checks it against what was
// acknowledged.
//
// CITYRUSH_POWERCUT_TRIALS sets the number of trials (100 by default; the slow tier runs 1000).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "PowerCutVfs.h"
#include "TempDir.h"
#include "platform/log/Debug.h"
#include "platform/storage/StoredSettings.h"

namespace cr {
namespace {

// One change the writer announces before making it and acknowledges once it returned true.
struct Message {
    enum Kind : int { Intent, Ack, Reopened } kind;
    int op;     // 0 set int, 1 set string, 2 delete
    int key;
    int value;
};

constexpr int kKeys = 64;
constexpr int kCutExit = 77;

std::string KeyName(int k) { return "k" + std::to_string(k); }
std::string LongValue(int v) { return std::string(200 + v % 3000, char('a' + v % 26)) + std::to_string(v); }

// What a key should hold: nothing (deleted), an int, or a long string made from an int.
struct Expected {
    int op = 2;
    int value = 0;
};

bool Holds(int key, const Expected& e) {
    const std::string name = KeyName(key);
    switch (e.op) {
        case 0: return StoredSettings::GetInt(name, -1) == e.value && StoredSettings::HasKey(name);
        case 1: return StoredSettings::GetString(name) == LongValue(e.value);
        default: return !StoredSettings::HasKey(name);
    }
}

void Send(int fd, const Message& m) {
    if (write(fd, &m, sizeof m) != sizeof m) _exit(90);
}

// The writer: random sets, long strings, deletions and now and then a restart, until the power
// goes. Never returns.
[[noreturn]] void Writer(const std::string& dir, int fd, uint64_t cutAfter, bool torn, uint32_t seed) {
    test::InstallPowerCutVfs(cutAfter, kCutExit, torn, seed);
    if (!StoredSettings::Open(dir)) _exit(91);
    std::mt19937 rng(seed);
    for (int n = 1;; ++n) {
        int dice = int(rng() % 100);
        if (dice < 2) {
            // A clean exit and the next launch: checkpoints the log and writes the backup.
            if (!StoredSettings::Close()) _exit(92);
            if (!StoredSettings::Open(dir)) _exit(93);
            Send(fd, {Message::Reopened, 0, 0, 0});
            continue;
        }
        Message m{Message::Intent, dice < 80 ? 0 : dice < 92 ? 1 : 2, int(rng() % kKeys), n};
        Send(fd, m);
        bool ok = m.op == 0   ? StoredSettings::SetInt(KeyName(m.key), m.value)
                  : m.op == 1 ? StoredSettings::SetString(KeyName(m.key), LongValue(m.value))
                              : StoredSettings::DeleteKey(KeyName(m.key));
        if (!ok) _exit(94);  // nothing else holds the file: a refused write is a fault
        m.kind = Message::Ack;
        Send(fd, m);
    }
}

int Trials() {
    const char* env = std::getenv("CITYRUSH_POWERCUT_TRIALS");
    int n = env ? std::atoi(env) : 100;
    return n > 0 ? n : 100;
}

TEST(StoredSettingsPowerCut, NoAcknowledgedWriteIsLostAndNoFileIsDamaged) {
    test::TempDir dir;
    const int trials = Trials();
    std::mt19937 rng(20270103);
    std::map<int, Expected> model;  // what the folder holds after the last verified trial
    int lost = 0, damaged = 0, acknowledged = 0, cutMidWrite = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const uint64_t cutAfter = 1 + rng() % 1500;
        const bool torn = trial % 2 == 1;
        const uint32_t seed = rng();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Writer(dir.path(), fds[1], cutAfter, torn, seed);
        }
        close(fds[1]);
        std::map<int, Expected> acked = model;
        bool inFlight = false;  // a change announced and not yet acknowledged at the cut
        Message last{};
        Message m;
        ssize_t got;
        while ((got = read(fds[0], &m, sizeof m)) == sizeof m || (got < 0 && errno == EINTR)) {
            if (got < 0) continue;
            if (m.kind == Message::Intent) {
                last = m;
                inFlight = true;
            }
            if (m.kind == Message::Ack) {
                acked[m.key] = {m.op, m.value};
                inFlight = false;
                ++acknowledged;
            }
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kCutExit)
            << "the writer ended otherwise: status " << status;
        if (inFlight) ++cutMidWrite;

        LogCapture log;
        ASSERT_TRUE(StoredSettings::Open(dir.path()));
        if (!log.Lines().empty()) {
            ++damaged;
            ADD_FAILURE() << "the next launch found: " << log.Lines()[0];
        }
        for (int k = 0; k < kKeys; ++k) {
            const Expected want = acked.count(k) ? acked[k] : Expected{};
            if (Holds(k, want)) continue;
            // The change in flight at the cut may or may not have landed; nothing else may differ.
            if (inFlight && last.key == k && Holds(k, {last.op, last.value})) {
                acked[k] = {last.op, last.value};
                continue;
            }
            ++lost;
            ADD_FAILURE() << "key " << k << " lost its acknowledged value";
        }
        model = acked;
        ASSERT_TRUE(StoredSettings::Close());
    }
    std::printf("power cut: %d trials, %d acknowledged writes, %d cut in the middle of a write, "
                "%d lost, %d files damaged\n",
                trials, acknowledged, cutMidWrite, lost, damaged);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(damaged, 0);
}

}  // namespace
}  // namespace cr
