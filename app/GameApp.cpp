#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/MGameManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/graphics/Camera.h"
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
}

GameApp::~GameApp() {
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
    if (quit_ || console_.failed()) return true;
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
    return LoadScripts();
}

bool GameApp::LoadScripts() {
    for (auto& file : options_.execFiles) {
        std::ifstream in(file);
        if (!in) {
            console_.Print("error: --exec: cannot read \"" + file + "\"");
            return false;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        console_.Enqueue(ss.str());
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
