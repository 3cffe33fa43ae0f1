// The store against what a phone's storage does to it: a byte changed inside the file, a page
// gone bad, a file or folder the game may not read or write, a disk that refuses more.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "TempDir.h"
#include "platform/log/Debug.h"
#include "platform/storage/StoredSettings.h"

namespace cr {
namespace {
namespace fs = std::filesystem;
using Mode = StoredSettings::Mode;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool AnyDamaged(const std::string& dir) {
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("damaged") != std::string::npos) return true;
    return false;
}

// Runs `body` in a child process and returns its exit code (-1 for a signal).
int InChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pump() tries again at most once a second.
void AfterRetryInterval() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }

TEST(StoredSettingsChecksums, AChangedByteInAValueIsCaughtAndTheBackupsValueReturns) {
    for (bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
        test::TempDir dir;
        ASSERT_TRUE(StoredSettings::Open(dir.path()));
        StoredSettings::SetInt("coins", 12345);
        StoredSettings::SetInt("ticks", 2);
        ASSERT_TRUE(StoredSettings::Close());
        if (!withBackup) fs::remove(dir / "settings.db.backup");

        // The row's body: the key, then the value as two big-endian bytes (12345 = 0x3039). One
        // changed byte makes it -26311, and every page check of the database still passes.
        std::string bytes = ReadFile(dir / "settings.db");
        size_t at = bytes.find(std::string("coins\x30\x39", 7));
        ASSERT_NE(at, std::string::npos);
        bytes[at + 5] = '\x99';
        WriteFile(dir / "settings.db", bytes);

        LogCapture log;
        ASSERT_TRUE(StoredSettings::Open(dir.path()));
        EXPECT_EQ(log.Count("settings: "), 1u);
        EXPECT_TRUE(log.Contains("checksum"));
        EXPECT_NE(StoredSettings::GetInt("coins", 1000), -26311);
        EXPECT_EQ(StoredSettings::GetInt("coins", 1000), withBackup ? 12345 : 1000);
        EXPECT_EQ(StoredSettings::GetInt("ticks"), 2);
        EXPECT_FALSE(AnyDamaged(dir.path())) << "one bad row is mended in place";
        StoredSettings::Close();
        log.Clear();
        ASSERT_TRUE(StoredSettings::Open(dir.path()));
        EXPECT_TRUE(log.Lines().empty()) << "mended for good";
        EXPECT_EQ(StoredSettings::GetInt("coins", 1000), withBackup ? 12345 : 1000);
        StoredSettings::Close();
    }
}

TEST(StoredSettingsSalvage, ABadPageCostsOnlyTheRowsOnIt) {
    test::TempDir dir;
    constexpr int kKeys = 200;
    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    for (int n = 0; n < kKeys; ++n) StoredSettings::SetString("key" + std::to_string(1000 + n), std::string(100, char('a' + n % 26)));
    ASSERT_TRUE(StoredSettings::Close());
    fs::remove(dir / "settings.db.backup");  // nothing to fall back on but the file itself
    std::string bytes = ReadFile(dir / "settings.db");
    ASSERT_GT(bytes.size(), 6u * 4096);
    bytes.replace(3 * 4096, 4096, std::string(4096, '\x5a'));
    WriteFile(dir / "settings.db", bytes);

    LogCapture log;
    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    EXPECT_EQ(log.Count("settings: "), 1u);
    EXPECT_TRUE(log.Contains("damaged"));
    int kept = 0;
    for (int n = 0; n < kKeys; ++n) {
        const std::string key = "key" + std::to_string(1000 + n);
        if (!StoredSettings::HasKey(key)) continue;
        ++kept;
        EXPECT_EQ(StoredSettings::GetString(key), std::string(100, char('a' + n % 26))) << "never a wrong value";
    }
    // A 4 KiB page holds about 30 of these rows.
    EXPECT_GE(kept, kKeys - 40);
    EXPECT_LT(kept, kKeys);
    EXPECT_TRUE(log.Contains("kept " + std::to_string(kept) + " settings read from it"));
    StoredSettings::Close();
    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    EXPECT_EQ(static_cast<int>(StoredSettings::All().size()), kept) << "written to the fresh file";
    StoredSettings::Close();
}

// Permissions bind only a user other than root: the store runs as "nobody" in a child process.
class StoredSettingsAccess : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
        chmod(dir.path().c_str(), 0755);  // nobody may enter, not write
        ASSERT_TRUE(StoredSettings::Open(dir.path()));
        StoredSettings::SetInt("coins", 5000);
        ASSERT_TRUE(StoredSettings::Close());
    }
    static int AsNobody(const std::function<int()>& body) {
        return InChild([&] {
            if (setgid(65534) != 0 || setuid(65534) != 0) return 98;
            return body();
        });
    }
    test::TempDir dir;
};

TEST_F(StoredSettingsAccess, AFileThatMayNotBeReadIsLeftAloneAndNotCalledDamaged) {
    chmod((dir / "settings.db").c_str(), 0600);
    EXPECT_EQ(AsNobody([&] {
                  LogCapture log;
                  if (StoredSettings::Open(dir.path())) return 1;
                  if (StoredSettings::CurrentMode() != Mode::Memory) return 2;
                  if (log.Contains("damaged") || log.Count("settings: ") != 1) return 3;
                  if (StoredSettings::Notice().empty()) return 4;
                  if (StoredSettings::SetInt("coins", 1000)) return 5;  // not saved, and says so
                  return 0;
              }),
              0);
    EXPECT_FALSE(AnyDamaged(dir.path()));
    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    EXPECT_EQ(StoredSettings::GetInt("coins"), 5000) << "the player's coins, untouched";
    StoredSettings::Close();
}

TEST_F(StoredSettingsAccess, AReadOnlyFolderIsReadAndWrittenAgainOnceItCanBe) {
    chmod((dir / "settings.db").c_str(), 0666);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[1]);
        int code = [&] {
            if (setgid(65534) != 0 || setuid(65534) != 0) return 98;
            LogCapture log;
            if (StoredSettings::Open(dir.path())) return 1;
            if (StoredSettings::CurrentMode() != Mode::ReadOnly) return 2;
            if (StoredSettings::GetInt("coins") != 5000) return 3;  // not the first-run 1000
            if (log.Count("settings: ") != 1 || StoredSettings::Notice().empty()) return 4;
            if (StoredSettings::SetInt("coins", 5100)) return 5;
            if (StoredSettings::GetInt("coins") != 5100) return 6;  // kept, pending
            char go;
            if (read(pipeFds[0], &go, 1) != 1) return 7;  // the folder is writable now
            AfterRetryInterval();
            StoredSettings::Pump();
            if (StoredSettings::CurrentMode() != Mode::ReadWrite) return 8;
            if (StoredSettings::UnsavedCount() != 0 || !StoredSettings::Notice().empty()) return 9;
            return StoredSettings::Close() ? 0 : 10;
        }();
        _exit(code);
    }
    close(pipeFds[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    chmod(dir.path().c_str(), 0777);
    ASSERT_EQ(write(pipeFds[1], "g", 1), 1);
    close(pipeFds[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    EXPECT_EQ(StoredSettings::GetInt("coins"), 5100);
    StoredSettings::Close();
}

// A disk that refuses more bytes (here a limit on file size, which the kernel enforces for root
// too): the write says so, the value waits, and it is saved once there is room.
TEST(StoredSettingsFullDisk, AWriteTheDiskRefusesIsToldAndSavedOnceThereIsRoom) {
    test::TempDir dir;
    EXPECT_EQ(InChild([&] {
                  signal(SIGXFSZ, SIG_IGN);
                  if (!StoredSettings::Open(dir.path())) return 1;
                  StoredSettings::SetInt("coins", 5000);
                  rlimit full{};
                  getrlimit(RLIMIT_FSIZE, &full);
                  rlimit tight = full;
                  tight.rlim_cur = static_cast<rlim_t>(fs::file_size(dir / "settings.db-wal")) + 1024;
                  setrlimit(RLIMIT_FSIZE, &tight);
                  if (StoredSettings::SetString("diary", std::string(64 * 1024, 'x'))) return 2;
                  if (StoredSettings::LastError().empty() || StoredSettings::Notice().empty()) return 3;
                  if (StoredSettings::GetString("diary").size() != 64 * 1024) return 4;
                  setrlimit(RLIMIT_FSIZE, &full);
                  AfterRetryInterval();
                  StoredSettings::Pump();
                  if (StoredSettings::UnsavedCount() != 0) return 5;
                  return StoredSettings::Close() ? 0 : 6;
              }),
              0);
    ASSERT_TRUE(StoredSettings::Open(dir.path()));
    EXPECT_EQ(StoredSettings::GetString("diary").size(), 64u * 1024);
    EXPECT_EQ(StoredSettings::GetInt("coins"), 5000);
    StoredSettings::Close();
}

// A disk that is full when the game starts (a small memory file system filled to the brim): the
// player's progress is read, not replaced by first-run defaults, and written once there is room.
TEST(StoredSettingsFullDisk, AFullDiskAtLaunchIsReadAndWrittenOnceThereIsRoom) {
    test::TempDir dir;
    const std::string disk = dir / "disk";
    fs::create_directories(disk);
    if (geteuid() != 0 || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    const std::string data = disk + "/data";
    ASSERT_TRUE(StoredSettings::Open(data));
    StoredSettings::SetInt("coins", 5000);
    ASSERT_TRUE(StoredSettings::Close());
    {
        std::ofstream fill(disk + "/fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), std::streamsize(block.size())) && fill.flush()) {
        }
    }
    LogCapture log;
    EXPECT_FALSE(StoredSettings::Open(data));
    EXPECT_EQ(StoredSettings::CurrentMode(), Mode::ReadOnly);
    EXPECT_EQ(StoredSettings::GetInt("coins", 1000), 5000);
    EXPECT_EQ(log.Count("settings: "), 1u);
    EXPECT_FALSE(StoredSettings::Notice().empty());
    EXPECT_FALSE(StoredSettings::SetInt("coins", 5100));
    fs::remove(disk + "/fill");
    AfterRetryInterval();
    StoredSettings::Pump();
    EXPECT_EQ(StoredSettings::CurrentMode(), Mode::ReadWrite);
    EXPECT_EQ(StoredSettings::UnsavedCount(), 0u);
    EXPECT_TRUE(StoredSettings::Close());
    ASSERT_TRUE(StoredSettings::Open(data));
    EXPECT_EQ(StoredSettings::GetInt("coins"), 5100);
    StoredSettings::Close();
}

}  // namespace
}  // namespace cr
