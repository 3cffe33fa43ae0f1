// Console commands of the engine itself: frames and time, state, scenes, stored settings, log.
#include "app/GameApp.h"
#include "app/SettingsState.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/analytics/Analytics.h"
#include "platform/app/Application.h"
#include "platform/log/Debug.h"
#include "platform/storage/StoredSettings.h"

namespace cr {
namespace {

std::string SettingsSet(const std::string& key, const std::string& value) {
    long i;
    double f;
    bool saved;
    if (ParseLong(value, i)) {
        if (i < INT32_MIN || i > INT32_MAX) return "integer out of range: " + value;
        saved = StoredSettings::SetInt(key, static_cast<int>(i));
    } else if (value.find('.') != std::string::npos && ParseDouble(value, f)) {
        saved = StoredSettings::SetFloat(key, static_cast<float>(f));
    } else {
        saved = StoredSettings::SetString(key, value);
    }
    if (saved) return "";
    return "not saved (" + StoredSettings::LastError() + "); the value is kept and saved as soon as the file takes it";
}

}  // namespace

void RegisterEngineCommands(GameApp& app) {
    Console& c = app.console();
    World& w = app.world();

    c.Register("help", "help", [&c](const Console::Args&) {
        std::string line = "commands:";
        for (auto& n : c.CommandNames()) line += " " + n;
        c.Print(line);
        return std::string();
    });
    c.Register("wait", "wait SECONDS", [&c](const Console::Args& a) {
        double s;
        if (a.size() != 2 || !ParseDouble(a[1], s) || s < 0) return std::string("expected seconds >= 0");
        c.WaitSeconds(s);
        return std::string();
    });
    c.Register("frames", "frames N", [&c](const Console::Args& a) {
        long n;
        if (a.size() != 2 || !ParseLong(a[1], n) || n < 0) return std::string("expected a frame count >= 0");
        c.WaitFrames(n);
        return std::string();
    });
    c.Register("state", "state [SECTION]", [&c](const Console::Args& a) {
        if (a.size() > 2) return std::string("expected at most one section");
        if (a.size() == 1) {
            c.Print(DumpJson(c.State()));
            return std::string();
        }
        auto j = c.StateSection(a[1]);
        if (j.is_null()) {
            std::string known;
            for (auto& s : c.StateSections()) known += (known.empty() ? "" : ", ") + s;
            return "unknown section \"" + a[1] + "\" (known: " + known + ")";
        }
        c.Print(DumpJson(j));
        return std::string();
    });
    c.Register("load", "load SCENE", [&w, &c](const Console::Args& a) {
        if (a.size() != 2) return std::string("expected a scene name");
        if (!World::HasScene(a[1])) return "no scene named \"" + a[1] + "\"";
        // A dialog's pause (time and sound stopped) belongs to the scene it was opened in: the
        // game's own ways out of a dialog start both again, and a jump past them must too, or
        // the next scene would load frozen. A scale set on purpose (`timescale 5`) stays.
        if (w.clock().timeScale() == 0.f) {
            w.clock().SetTimeScale(1.f);
            AudioListener::SetVolume(1.f);
            c.Print("load: the time and sound stopped by a dialog run again");
        }
        w.LoadScene(a[1]);
        c.WaitFrames(1);  // loaded at the end of the next frame
        return std::string();
    });
    c.Register("timescale", "timescale X", [&w](const Console::Args& a) {
        double s;
        if (a.size() != 2 || !ParseDouble(a[1], s) || s < 0 || s > 100)
            return std::string("expected a scale from 0 to 100");
        w.clock().SetTimeScale(static_cast<float>(s));
        return std::string();
    });
    c.Register("settings", "settings get KEY | settings set KEY VALUE", [&c](const Console::Args& a) {
        if (a.size() == 3 && a[1] == "get") {
            auto all = StoredSettings::All();
            for (auto& e : all)
                if (e.key == a[2]) {
                    std::string v = e.type == StoredSettings::Entry::Int ? std::to_string(e.i)
                                    : e.type == StoredSettings::Entry::Float
                                        ? Json(Rounded(e.f, 4)).dump()
                                        : e.s;
                    c.Print(a[2] + " = " + v);
                    return std::string();
                }
            c.Print(a[2] + " is not set");
            return std::string();
        }
        if (a.size() == 4 && a[1] == "set") {
            std::string err = SettingsSet(a[2], a[3]);
            // A value that waits is not a usage mistake: say why, not how to type it.
            if (err.rfind("not saved", 0) == 0) {
                c.Fail("settings", err);
                return std::string();
            }
            return err;
        }
        return std::string("expected `get KEY` or `set KEY VALUE`");
    });
    c.Register("log", "log on|off", [](const Console::Args& a) {
        if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return std::string("expected on or off");
        // `log on` also brings back a log the boot scene switched off, and keeps it on when the
        // boot scene's switch comes later.
        Debug::SetRequested(a[1] == "on");
        Debug::SetMirror(a[1] == "on");
        return std::string();
    });
    c.Register("focus", "focus on|off", [&app, &w](const Console::Args& a) {
        if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return std::string("expected on or off");
        const bool on = a[1] == "on";
        if (app.setFocus) {
            app.setFocus(on);
            return std::string();
        }
        // Headless: held still and silent without the focus, as a window pauses itself.
        static bool focusLost = false;
        if (focusLost == !on) return std::string();
        focusLost = !on;
        w.clock().SetHeld(!on, Clock::kHeldByFocus);
        AudioListener::SetHeld(!on, Clock::kHeldByFocus);
        w.SendApplicationFocus(on);
        return std::string();
    });
    c.Register("network", "network on|off", [](const Console::Args& a) {
        if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return std::string("expected on or off");
        Application::SetNetworkReachable(a[1] == "on");
        return std::string();
    });
    // The frame last drawn, as a PNG. Only a run with a window draws (under xvfb-run too).
    c.Register("screenshot", "screenshot FILE.png", [&app, &c](const Console::Args& a) {
        if (a.size() != 2) return std::string("expected FILE.png");
        const std::string& file = a[1];
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0)
            return std::string("expected a file name ending in .png: ") + file;
        if (!app.screenshot) return std::string("no renderer in this run (start it with a window)");
        if (!app.screenshot(file)) {
            // A link, a folder or a file that is no picture is never written over.
            const auto tail = Debug::Tail(1);
            const std::string why = tail.empty() ? "" : tail.back();
            const size_t colon = why.rfind(": ");
            c.Fail("screenshot", "cannot write \"" + file + "\"" +
                                     (colon == std::string::npos ? "" : " (" + why.substr(colon + 2) + ")"));
        }
        return std::string();
    });
    c.Register("quit", "quit", [&app](const Console::Args&) {
        app.Quit(0);
        return std::string();
    });

    c.RegisterState("scene", [&w] { return Json(w.sceneName()); });
    c.RegisterState("time", [&w] {
        auto& k = w.clock();
        return Json{{"game", Rounded(k.time())},
                              {"real", Rounded(k.realtimeSinceStartup())},
                              {"frame", k.frameCount()},
                              {"timeScale", Rounded(k.scale())},
                              {"volume", Rounded(AudioListener::effectiveVolume())}};
    });
    c.RegisterState("audio", [&w] {
        const AudioSystem* a = w.FindSystem<AudioSystem>();
        if (!a) return Json{{"voices", 0}, {"peak", 0}, {"heard", Json::array()}};
        return Json{{"voices", a->lastVoiceCount()}, {"peak", Rounded(a->lastPeak(), 3)}, {"heard", a->lastHeard()}};
    });
    c.RegisterState("settings", [] { return SettingsJson(); });
    // Where the stored settings stand: written to disk, read only, or in memory; how many
    // changes wait to be saved, and the line the player sees about it ("" when all is well).
    c.RegisterState("store", [] {
        const char* mode = "memory";
        switch (StoredSettings::CurrentMode()) {
            case StoredSettings::Mode::ReadWrite: mode = "readwrite"; break;
            case StoredSettings::Mode::ReadOnly: mode = "readonly"; break;
            case StoredSettings::Mode::Memory: break;
        }
        return Json{{"mode", mode}, {"unsaved", StoredSettings::UnsavedCount()},
                    {"notice", StoredSettings::Notice()}};
    });
    c.RegisterState("analytics", [] { return Json(Analytics::Recent(50)); });
    c.RegisterState("log", [] { return Json(Debug::Tail(20)); });
}

}  // namespace cr
