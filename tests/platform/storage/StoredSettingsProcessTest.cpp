// The stored settings across processes: a writer killed mid-write, two copies of the game on
// one data directory, a lock held by someone else, a forked child.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "TempDir.h"
#include "platform/log/Debug.h"
#include "platform/storage/StoredSettings.h"

namespace cr {
namespace {

// A pipe of small messages between a test and its child processes.
class Pipe {
public:
    Pipe() {
        if (pipe(fds_) != 0) std::abort();
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void Send(int value) { (void)!write(fds_[1], &value, sizeof value); }
    /// The next value, or nothing when every writer has gone.
    std::optional<int> Receive() {
        int value;
        ssize_t got;
        while ((got = read(fds_[0], &value, sizeof value)) < 0 && errno == EINTR) {
        }
        if (got != sizeof value) return std::nullopt;
        return value;
    }
    void CloseRead() { CloseFd(fds_[0]); }
    void CloseWrite() { CloseFd(fds_[1]); }

private:
    static void CloseFd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    int fds_[2] = {-1, -1};
};

// Runs `body` in a child process; its return value is the child's exit code. The child never
// returns into the test framework.
pid_t Spawn(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
    return pid;
}

// The child's exit code, or -1 when it died of a signal or outlived `limit` (then it is killed).
int Join(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Key(int n) { return "mission" + std::to_string(n); }

TEST(StoredSettingsProcesses, AWriterKilledMidWriteLosesNothingItAcknowledged) {
    test::TempDir dir;
    // Kill points spread over a run of writes, so some land inside a commit.
    for (int killAfter : {1, 37, 120}) {
        SCOPED_TRACE(killAfter);
        Pipe acks;
        pid_t writer = Spawn([&] {
            acks.CloseRead();
            if (!StoredSettings::Open(dir.path())) return 1;
            for (int n = 0;; ++n) {
                StoredSettings::SetInt(Key(n), n);
                StoredSettings::SetString("last", std::to_string(n));
                acks.Send(n);
            }
        });
        acks.CloseWrite();
        int acknowledged = -1;
        while (acknowledged < killAfter) {
            auto n = acks.Receive();
            ASSERT_TRUE(n) << "the writer died on its own";
            acknowledged = *n;
        }
        kill(writer, SIGKILL);
        EXPECT_EQ(Join(writer), -1);

        LogCapture log;
        ASSERT_TRUE(StoredSettings::Open(dir.path()));
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
        for (int n = 0; n <= acknowledged; ++n) ASSERT_EQ(StoredSettings::GetInt(Key(n), -1), n);
        EXPECT_GE(std::stoi(StoredSettings::GetString("last", "-1")), acknowledged);
        StoredSettings::DeleteAll();
        StoredSettings::Close();
    }
}

TEST(StoredSettingsProcesses, TwoProcessesWritingOneDirectoryKeepEveryWrite) {
    test::TempDir dir;
    constexpr int kWrites = 60;
    Pipe start;
    auto writer = [&](int who) {
        return Spawn([&, who] {
            start.CloseWrite();
            if (!StoredSettings::Open(dir.path())) return 1;
            start.Receive();  // both begin together
            for (int n = 0; n < kWrites; ++n) {
                StoredSettings::SetInt("p" + std::to_string(who) + "/" + std::to_string(n), n);
                StoredSettings::SetInt("shared", who);
            }
            // A write that found the other's lock taken waits in memory (no frame waits for a
            // lock); the close saves it, waiting for the lock as long as it takes.
            return StoredSettings::Close() ? 0 : 2;
        });
    };
    pid_t a = writer(1), b = writer(2);
    start.CloseWrite();  // the children's reads return: go
    start.CloseRead();
    EXPECT_EQ(Join(a), 0);
    EXPECT_EQ(Join(b), 0);

    LogCapture log;
    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    for (int who : {1, 2})
        for (int n = 0; n < kWrites; ++n)
            ASSERT_EQ(StoredSettings::GetInt("p" + std::to_string(who) + "/" + std::to_string(n), -1), n);
    int shared = StoredSettings::GetInt("shared");
    EXPECT_TRUE(shared == 1 || shared == 2);
    EXPECT_EQ(StoredSettings::All().size(), 2u * kWrites + 1);
    StoredSettings::Close();
}

TEST(StoredSettingsProcesses, EachSeesTheOthersWritesAtItsNextRead) {
    test::TempDir dir;
    Pipe go, done;
    pid_t other = Spawn([&] {
        go.CloseWrite();
        done.CloseRead();
        go.Receive();
        if (!StoredSettings::Open(dir.path())) return 1;
        StoredSettings::SetInt("coins", 40);
        StoredSettings::DeleteKey("Tutorial");
        done.Send(1);
        go.Receive();  // wait for our write, then check it is seen here
        int seen = StoredSettings::GetInt("ticks", -1);
        StoredSettings::Close();
        return seen == 3 ? 0 : 2;
    });
    go.CloseRead();
    done.CloseWrite();
    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    StoredSettings::SetInt("coins", 1000);
    StoredSettings::SetInt("Tutorial", 1);
    go.Send(1);
    ASSERT_TRUE(done.Receive());
    EXPECT_EQ(StoredSettings::GetInt("coins"), 40);
    EXPECT_FALSE(StoredSettings::HasKey("Tutorial"));
    StoredSettings::SetInt("ticks", 3);
    go.Send(1);
    EXPECT_EQ(Join(other), 0);
    StoredSettings::Close();
}

TEST(StoredSettingsProcesses, AWriteThatCannotGetTheLockIsKeptForTheSessionAndSavedLater) {
    test::TempDir dir;
    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    StoredSettings::SetInt("coins", 1000);
    StoredSettings::Close();

    Pipe locked, release;
    pid_t holder = Spawn([&] {
        locked.CloseRead();
        release.CloseWrite();
        sqlite3* db = nullptr;
        if (sqlite3_open((dir / "settings.db").c_str(), &db) != SQLITE_OK) return 1;
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 2;
        locked.Send(1);
        release.Receive();
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return 0;
    });
    locked.CloseWrite();
    release.CloseRead();
    ASSERT_TRUE(locked.Receive());

    StoredSettings::SetBusyTimeout(50);
    LogCapture log;
    ASSERT_TRUE(StoredSettings::Open(dir.path()));  // reading is never blocked by a writer
    EXPECT_EQ(StoredSettings::GetInt("coins"), 1000);
    EXPECT_FALSE(StoredSettings::SetInt("coins", 900)) << "the caller is told it is not saved";
    EXPECT_NE(StoredSettings::LastError().find("locked"), std::string::npos) << StoredSettings::LastError();
    EXPECT_FALSE(StoredSettings::Notice().empty());
    EXPECT_FALSE(StoredSettings::SetInt("ticks", 1));
    EXPECT_EQ(log.Count("settings: "), 1u) << "one line while it goes on failing";
    EXPECT_TRUE(log.Contains("\"coins\""));
    EXPECT_EQ(StoredSettings::GetInt("coins"), 900) << "kept for the session";
    EXPECT_EQ(StoredSettings::UnsavedCount(), 2u);

    release.CloseWrite();
    EXPECT_EQ(Join(holder), 0);
    EXPECT_TRUE(StoredSettings::SetInt("ticks", 2));  // the next write saves the waiting one as well
    EXPECT_EQ(StoredSettings::UnsavedCount(), 0u);
    EXPECT_EQ(StoredSettings::LastError(), "");
    EXPECT_EQ(StoredSettings::Notice(), "");
    EXPECT_EQ(log.Count("settings: "), 1u);
    StoredSettings::Close();
    StoredSettings::SetBusyTimeout(1000);

    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    EXPECT_EQ(StoredSettings::GetInt("coins"), 900);
    EXPECT_EQ(StoredSettings::GetInt("ticks"), 2);
    StoredSettings::Close();
}

TEST(StoredSettingsProcesses, AForkedChildLeavesItsParentsFileAlone) {
    test::TempDir dir;
    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    StoredSettings::SetInt("coins", 1000);
    pid_t child = Spawn([] {
        StoredSettings::SetInt("coins", 1);
        StoredSettings::SetInt("childOnly", 1);
        bool ok = !StoredSettings::IsOpen() && StoredSettings::GetInt("childOnly") == 1;
        return ok ? 0 : 2;
    });
    EXPECT_EQ(Join(child), 0);
    StoredSettings::SetInt("ticks", 5);  // the parent's connection still works
    StoredSettings::Close();

    LogCapture log;
    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    EXPECT_EQ(StoredSettings::GetInt("coins"), 1000);
    EXPECT_EQ(StoredSettings::GetInt("ticks"), 5);
    EXPECT_FALSE(StoredSettings::HasKey("childOnly"));
    StoredSettings::Close();
}

}  // namespace
}  // namespace cr
