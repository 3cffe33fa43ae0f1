#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/MGameManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/app/Application.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/graphics/Camera.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/log/Debug.h"
#include "platform/random/Random.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/TouchControls.h"
#include "platform/threading/MainThread.h"
#include "scenes/Scenes.h"

namespace cr {

GameApp::GameApp(AppOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out), console_(out) {
    // The suite runs the game with this set and fails on any error-level line it did not
    // expect: each one goes to standard error, whether the log is mirrored or not.
    if (const char* v = std::getenv("CITYRUSH_REPORT_ERRORS"); v && *v == '1')
        Debug::AddSink([](LogLevel level, std::string_view line) {
            if (level != LogLevel::Error) return;
            std::string first(line.substr(0, line.find('\n')));
            std::fprintf(stderr, "error-level: %s\n", first.c_str());
        });
    MainThread::Claim();
    Application::ResetQuit();  // a quit asked of an earlier game in this process is not ours
    Random::Seed(options_.seed);
    std::string dataDir = options_.dataDir.empty() ? StoredSettings::DefaultDataDir() : options_.dataDir;
    StoredSettings::Open(dataDir);
    Analytics::SetOutputDir(dataDir);
    if (!options_.remoteConfig.empty()) RemoteConfig::SetSource(options_.remoteConfig);
    ClipLibrary::PreloadAll();  // sounds are made in the background while the game starts
    world_ = std::make_unique<World>();
    console_.SetStrict(options_.strict);
    if (!options_.character.empty()) MGameManager::Instance().playerName = options_.character;
    RegisterScenes();
    RegisterCoreCommands(*this);
    mapErrorSink_ = Debug::AddSink([this](LogLevel level, std::string_view line) {
        if (level != LogLevel::Error || line.rfind("city: ", 0) != 0) return;
        std::lock_guard lock(mapErrorsMutex_);
        if (mapErrors_.size() < 40) mapErrors_.emplace_back(line);
    });
}

GameApp::~GameApp() {
    Debug::RemoveSink(mapErrorSink_);
    demo_.reset();
    world_.reset();
    StoredSettings::Close();
}

void GameApp::Quit(int code) {
    quit_ = true;
    exitCode_ = code;
}

void GameApp::StepFrame() {
    float dt = frameDt();
    // The fingers the console put down (a window applies its own before each frame).
    world_->System<ui::TouchControls>().Apply(*world_);
    world_->Step(dt);
    FrameDone(dt);
}

void GameApp::FrameDone(float dt) {
    runSeconds_ += dt;
    StoredSettings::Pump();  // a save that waits is tried again (at most once a second)
    ReportMapErrors();
    if (demo_) demo_->Frame();
    console_.FrameDone(dt);
    if (!options_.screenshotPath.empty() && options_.screenshotAt >= 0 &&
        runSeconds_ + 1e-9 >= options_.screenshotAt) {
        if (!screenshot) console_.Print("error: --screenshot-at: no renderer in this run");
        else if (!screenshot(options_.screenshotPath))
            console_.Print("error: --screenshot-at: cannot write \"" + options_.screenshotPath + "\"");
        options_.screenshotAt = -1;
    }
}

bool GameApp::ShouldStop() const {
    // The game's own quit (the menu's exit dialog) ends the run like the console's `quit`.
    if (quit_ || console_.failed() || Application::quitRequested()) return true;
    return options_.seconds >= 0 && runSeconds_ + 1e-9 >= options_.seconds;
}

bool GameApp::Begin() {
    if (options_.demo) {
        demo_ = std::make_unique<Demo>(*this);
        if (options_.seconds < 0) options_.seconds = 300;
        if (options_.scene.empty()) options_.scene = kOpenWorldScene;
    }
    std::string first = options_.scene.empty() ? std::string(kBootScene) : options_.scene;
    if (!world_->LoadSceneNow(first)) {
        console_.Print("error: --scene: no scene named \"" + first + "\"");
        return false;
    }
    ReportMapErrors();
    return LoadScripts();
}

void GameApp::ReportMapErrors() {
    std::vector<std::string> errors;
    {
        std::lock_guard lock(mapErrorsMutex_);
        errors.swap(mapErrors_);
    }
    for (const std::string& e : errors) console_.Fail("map", e);
}

namespace {
// A script is text a person wrote: a few kilobytes. Past this it is not a script.
constexpr size_t kMaxScriptBytes = 4u << 20;

// Reads a script file: a regular file or a pipe (`--exec /dev/stdin`), at most kMaxScriptBytes.
// "" on success, else why not.
std::string ReadScript(const std::string& file, std::string& text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto status = fs::status(file, ec);
    if (!fs::exists(status)) return "no such file";
    if (fs::is_directory(status)) return "a directory, not a script";
    if (!fs::is_regular_file(status) && !fs::is_fifo(status)) return "not a regular file";
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot be opened";
    text.clear();
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes)
            return "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
    }
    if (in.bad()) return "cannot be read";
    return "";
}
}  // namespace

bool GameApp::LoadScripts() {
    for (auto& file : options_.execFiles) {
        std::string text;
        if (std::string why = ReadScript(file, text); !why.empty()) {
            console_.Print("error: --exec: cannot read \"" + file + "\": " + why);
            return false;
        }
        console_.Enqueue(text);
    }
    for (auto& c : options_.commands) console_.Enqueue(c);
    return true;
}

int GameApp::RunHeadless() {
    // No window sets the pace: the frames run as fast as they can, and the traffic worker keeps
    // the frame loop's time instead of the wall clock's.
    world_->workerPace().SetStepped(true);
    // The HUD is laid out for the screen the run asks for, as a window of that size would be.
    Screen::SetSize(options_.width, options_.height);
    if (!Begin()) return 2;
    bool limited = options_.seconds >= 0;
    for (;;) {
        console_.Pump();
        if (ShouldStop()) break;
        if (!console_.Busy() && !limited && !demo_) break;  // script done and no time limit
        StepFrame();
    }
    return Finish();
}

int GameApp::Finish() {
    if (demo_ && !quit_ && !console_.failed()) return demo_->Finish();
    return exitCode();
}

int GameApp::Run() {
    if (!options_.headless && windowRunner) {
        int code = windowRunner(*this);
        if (code >= 0) return code;
        console_.Print("No window could be opened: running headless.");
    }
    return RunHeadless();
}

}  // namespace cr
