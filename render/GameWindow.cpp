/*
 * Owns the SDL window, its OpenGL context and what is drawn into them, and turns SDL events into
 * game input. After Open, a frame is ProcessEvents followed by Draw: the first takes the start
 * time, drains the event queue and settles pause and pointer capture, the second renders scene,
 * HUD and console and measures the time since that start. Both work on the one Impl, whose size in
 * drawable pixels converts all pointer positions. A hidden window takes the same path but renders
 * into an offscreen frame buffer and is never swapped. Close undoes Open in reverse and also
 * cleans up when Open fails half way.
 */
#include "render/GameWindow.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <sched.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/input/MouseControls.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "render/ConsoleOverlay.h"
#include "render/Gl.h"
#include "render/Hud.h"
#include "render/ImGuiLayer.h"
#include "render/PauseState.h"
#include "render/SceneRenderer.h"
#include "render/Screenshot.h"
#include "platform/ui/TouchControls.h"

namespace cr {

struct GameWindow::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool sdlStarted = false;
    int width = 0, height = 0;  // drawable pixels

    // Hidden windows draw into this.
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    // The size the offscreen buffers were made for; EnsureOffscreen makes them again when it
    // differs from width and height. Zero means there are none.
    int fboW = 0, fboH = 0;

    render::SceneRenderer scene;
    render::ImGuiLayer imgui;
    render::Hud hud;
    bool hudVisible = true;
    render::ConsoleOverlay console;
    render::PauseState pause;
    bool frameTimeOverlay = false;  // F3 or --overlay
    // Three separate reasons to be away. The game is paused while at least one holds, so regaining
    // the focus does not resume a window that is still minimised.
    bool inBackground = false, focusLost = false, minimised = false;
    bool mouseLeftDown = false;
    bool relativeMouse = false;  // the pointer is hidden and held (the game view has it)
    bool controllersStarted = false;
    std::vector<SDL_GameController*> controllers;
    // Entries live from finger down to finger up, or until the game goes to the background.
    std::vector<std::pair<SDL_FingerID, int>> fingerIds;  // SDL finger -> our pointer id
    int nextPointer = 1;

    // Zero until FrameSeconds has been called once since Open.
    uint64_t lastCounter = 0;
    // Not owned. SaveScreenshot draws this world again, so it must still be alive then.
    World* lastWorld = nullptr;
    bool imguiFrameOpen = false;
    WindowFrameStats stats;
    std::vector<float> frameTimes;  // ring of the last 120 frames, ms
    // The slot the next frame overwrites, which is the oldest one once the ring is full.
    size_t frameSlot = 0;
    uint64_t frameStart = 0;
    // Auto quality: frame times at high of the first frames that drew a scene.
    std::vector<float> qualitySamples;
    bool qualityDecided = false;

    void JudgeQuality(float frameMs);

    bool CreateGraphics();
    void DestroyGraphics();
    bool EnsureOffscreen();
    void BindTarget();
    void UpdateSize();
    int PointerFor(SDL_FingerID f, bool create);
    // SDL gives finger positions as fractions of the window with y down; the game wants pixels
    // with y up. On a drawable 800 high, ny = 0.25 becomes y = 600.
    Vec2 FingerPoint(float nx, float ny) const {
        return {nx * float(width), float(height) - ny * float(height)};
    }
    Vec2 MousePoint(int x, int y) const;
    void Background(World& world, bool lost);
    void RenderFrame(World& world, bool newImguiFrame);
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr needs the complete Impl to delete it.
GameWindow::~GameWindow() { Close(); }

bool DisplayAvailable() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as missing.
    if ((!x || !*x) && (!wl || !*wl)) return false;
    // With video already running, only count the displays: starting and stopping it here is for
    // the case where nobody else has.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_GetNumVideoDisplays() > 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool ok = SDL_GetNumVideoDisplays() > 0;
    // Balances the start above, so asking leaves SDL as it was found.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

namespace {
// The store's one line for the player while progress is not being saved (a full disk, a
// read-only folder, a file another copy of the game holds): at the top, under the wanted stars,
// where no button is drawn.
void DrawStoreNotice(int width, int height) {
    const std::string notice = StoredSettings::Notice();
    // Must be called inside an ImGui frame, as the text size and the draw list belong to it.
    if (notice.empty()) return;
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImVec2 size = ImGui::CalcTextSize(notice.c_str());
    // Centred, but never closer than 8 pixels to the left edge, so a line wider than the window
    // still shows its beginning. At width 800, a text 300 wide starts at x = 250.
    const float x = std::max(8.f, (float(width) - size.x) * 0.5f), y = float(height) * 0.12f;
    draw->AddRectFilled(ImVec2(x - 8, y - 5), ImVec2(x + size.x + 8, y + size.y + 5), IM_COL32(20, 20, 20, 200), 6.f);
    draw->AddText(ImVec2(x, y), IM_COL32(255, 220, 120, 255), notice.c_str());
}
// Software GL (llvmpipe) starts one raster thread per processor of the machine, not of the
// cores we may run on: on 2 of 15 cores that oversubscription cost half the frame rate. Tell
// it how many we have, unless the user already did.
void MatchSoftwareRasterThreads() {
#ifdef __EMSCRIPTEN__
    return;
#endif
    // The user's own value wins. The variable has to be set before the GL driver starts, which is
    // why Open calls this first.
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    // Counts the processors in this process's affinity mask: limited to 2 of 15, it yields 2.
    int n = CPU_COUNT(&set);
    if (n > 0) setenv("LP_NUM_THREADS", std::to_string(n).c_str(), 0);
}
}  // namespace

// Builds things in the order they depend on each other: SDL, window, context, GL functions, then
// the graphics objects. Returns false after logging or cleaning up when a needed step fails;
// missing controllers are only a warning.
bool GameWindow::Open(const WindowOptions& options) {
    Impl& m = *impl_;
    MatchSoftwareRasterThreads();
    // Opening an open window starts over; otherwise the old window and context would be lost when
    // their handles are overwritten.
    if (m.window) Close();
    m.options = options;
    // The copy is clamped, not the caller's options: a width of 10 becomes 64.
    m.options.width = std::clamp(options.width, 64, 16384);
    m.options.height = std::clamp(options.height, 64, 16384);
    // Fingers are ours: SDL must not turn them into mouse events (nor the mouse into touches).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::LogError(std::string("render: cannot start the video system: ") + SDL_GetError());
        return false;
    }
    // From here on Close has something to undo: it stops the SDL subsystems only when this is set.
    m.sdlStarted = true;
    // Game controllers are welcome, not needed: without them the keys and the mouse still play.
    m.controllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m.controllersStarted)
        Debug::LogWarning(std::string("input: no game controllers: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
    // WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    // GL attributes are read when the window and the context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (m.options.hidden) flags |= SDL_WINDOW_HIDDEN;
    m.window = SDL_CreateWindow(m.options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, m.options.width, m.options.height, flags);
    if (!m.window) {
        Debug::LogError(std::string("render: cannot open the window: ") + SDL_GetError());
        Close();
        return false;
    }
    m.context = SDL_GL_CreateContext(m.window);
    if (!m.context) {
        Debug::LogError(std::string("render: no OpenGL 3.3 core context: ") + SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(m.window, m.context);
#ifndef __EMSCRIPTEN__
    // In a page the browser's animation frames pace the loop.
    SDL_GL_SetSwapInterval(m.options.vsync ? 1 : 0);
#endif
    // Needs the context made current above; the calls through gl:: further down rely on it.
    if (!gl::Load()) {
        Close();
        return false;
    }
    // Init is paired with Shutdown in Close, while the device part made in CreateGraphics can be
    // dropped and made again on its own by RebuildGraphics.
    m.imgui.Init();
    if (!m.CreateGraphics()) {
        Close();
        return false;
    }
    m.UpdateSize();
    // Makes SDL send text events, which carry the typed characters, beside the plain key events.
    SDL_StartTextInput();
    // A desktop without a touch screen is played with keys: the tutorial names them.
#ifdef __EMSCRIPTEN__
    // A page learns of the touch screen only from its first touch; the browser knows sooner.
    Input::SetTouchScreen(EM_ASM_INT({ return navigator.maxTouchPoints > 0 ? 1 : 0; }) != 0);
#else
    Input::SetTouchScreen(SDL_GetNumTouchDevices() > 0);
#endif
    // Makes the first FrameSeconds after opening return a nominal 1/60 s instead of the time since
    // some earlier window.
    m.lastCounter = 0;
    // Zeros mark slots not filled yet, and the median in Draw skips them.
    m.frameTimes.assign(120, 0.f);
    // Auto starts at high, because JudgeQuality decides from frames measured at high. With Low or
    // High chosen, the quality counts as decided and is not judged.
    m.scene.quality = m.options.quality == WindowQuality::Low ? render::RenderQuality::Low
                                                              : render::RenderQuality::High;
    m.qualityDecided = m.options.quality != WindowQuality::Auto;
    m.qualitySamples.clear();
    Debug::Log("render: " + gl::RendererName() +
               ", " + std::to_string(m.width) + "x" + std::to_string(m.height));
    return true;
}

bool GameWindow::isOpen() const { return impl_->window != nullptr; }

// Makes what lives in the GL context and can be made again: used by Open and by RebuildGraphics.
// The offscreen buffers are not made here; the zero size has EnsureOffscreen do it at the first
// hidden draw.
bool GameWindow::Impl::CreateGraphics() {
    if (!scene.Create()) return false;
    if (!imgui.CreateDevice()) return false;
    fboW = fboH = 0;
    return true;
}

// Needs the context to be current. The handles go back to zero so that a second call deletes
// nothing twice and EnsureOffscreen knows it has to start afresh.
void GameWindow::Impl::DestroyGraphics() {
    scene.Destroy();
    imgui.DestroyDevice();
    if (fbo) gl::DeleteFramebuffers(1, &fbo);
    if (fboColor) gl::DeleteRenderbuffers(1, &fboColor);
    if (fboDepth) gl::DeleteRenderbuffers(1, &fboDepth);
    fbo = fboColor = fboDepth = 0;
    fboW = fboH = 0;
}

bool GameWindow::Impl::EnsureOffscreen() {
    // The usual case: nothing to do while the drawable keeps its size.
    if (fbo && fboW == width && fboH == height) return true;
    if (fbo) gl::DeleteFramebuffers(1, &fbo);
    if (fboColor) gl::DeleteRenderbuffers(1, &fboColor);
    if (fboDepth) gl::DeleteRenderbuffers(1, &fboDepth);
    gl::GenFramebuffers(1, &fbo);
    gl::GenRenderbuffers(1, &fboColor);
    gl::GenRenderbuffers(1, &fboDepth);
    // Renderbuffers are enough, since the picture is read back from the frame buffer and not
    // sampled as a texture.
    gl::BindRenderbuffer(GL_RENDERBUFFER, fboColor);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, fboDepth);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fboColor);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
    bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) Debug::LogError("render: the offscreen frame buffer is incomplete");
    fboW = width;
    fboH = height;
    return ok;
}

// Called at the start of each RenderFrame. Frame buffer 0 is the window's own back buffer.
void GameWindow::Impl::BindTarget() {
    if (options.hidden && EnsureOffscreen()) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    } else {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// Refreshes the drawable size after opening, after Resize and on size events, and passes it on to
// Screen so that the game agrees with the renderer.
void GameWindow::Impl::UpdateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (options.hidden) {
        // A hidden window may report nothing useful: draw at the size asked for.
        SDL_GetWindowSize(window, &w, &h);
        if (w <= 0 || h <= 0) w = options.width, h = options.height;
    }
    // At least one pixel each way, so buffers can be allocated and ratios of width to height stay
    // finite.
    width = std::max(1, w);
    height = std::max(1, h);
    Screen::SetSize(width, height);
}

Vec2 GameWindow::Impl::MousePoint(int x, int y) const {
    // Mouse coordinates are in window points; the drawable may be larger (high-DPI).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    // Scales window points to drawable pixels and turns y up. With an 800x600 window and a
    // 1600x1200 drawable, the point (100, 50) becomes (200, 1100).
    float sx = float(width) / float(std::max(1, ww)), sy = float(height) / float(std::max(1, wh));
    return {float(x) * sx, float(height) - float(y) * sy};
}

// Gives a finger a small number of our own, kept as long as the finger is down. With create false
// an unknown finger yields -1, and the callers then ignore the event.
int GameWindow::Impl::PointerFor(SDL_FingerID f, bool create) {
    for (auto& [finger, id] : fingerIds)
        if (finger == f) return id;
    if (!create) return -1;
    fingerIds.push_back({f, nextPointer});
    int id = nextPointer++;
    // Numbers run from 1 to 1,000,000 and then start again, so the counter cannot overflow.
    if (nextPointer > 1'000'000) nextPointer = 1;
    return id;
}

// Acts on changes only: the pause state still holds what the previous call decided, so calling
// this every frame with the same answer does nothing.
void GameWindow::Impl::Background(World& world, bool away) {
    bool wasAway = pause.paused();
    if (away && !wasAway) {
        pause.Pause(world);
        // Let go of everything held, because the releases may happen while another window has the
        // input and would never arrive here.
        world.System<ui::TouchControls>().ReleaseAll(world);
        // A finger still down is now unknown: its later motion and lift find no number and are
        // ignored until it touches again.
        fingerIds.clear();
        mouseLeftDown = false;
        world.System<BoundControls>().ReleaseAll();
        world.System<MouseControls>().ReleaseAll();
        world.System<InputSystem>().ClearSource(InputSource::Mouse);
    } else if (!away && wasAway) {
        pause.Resume(world);
    }
    // The game's own focus handlers (the menu's unpauses), after the window's pause or resume.
    if (away != wasAway) world.SendApplicationFocus(!away);
}

// Puts a focus event in SDL's queue rather than changing any state, so it takes the same path as a
// real one and works at the next ProcessEvents.
void GameWindow::SimulateFocus(bool hasFocus) {
    if (!impl_->window) return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(impl_->window);
    e.window.event = hasFocus ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

namespace {
// A key's name in the bindings' table, from SDL's name of its place on the keyboard.
std::string KeyOf(SDL_Scancode sc) { return KeyBindings::KeyName(SDL_GetScancodeName(sc)); }
}  // namespace

// Handles all waiting events and returns false when the window is closed or quitting was asked
// for. The loop mostly records what happened; rebuilding, pausing and pointer capture follow once
// the queue is empty, so that several events in one batch are settled together.
bool GameWindow::ProcessEvents(World& world) {
    Impl& m = *impl_;
    if (!m.window) return false;
    ui::TouchControls& touch = world.System<ui::TouchControls>();
    BoundControls& keys = world.System<BoundControls>();
    MouseControls& mouse = world.System<MouseControls>();
    // Draw measures the frame from here, so its time includes the work done between the two calls.
    m.frameStart = SDL_GetPerformanceCounter();
    bool quit = false;
    bool rebuild = false;
    bool consoleWasOpen = m.console.open();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Asked anew for each event, as the back-quote key can open or close the console in the
        // middle of the queue.
        bool imguiKeyboard = m.console.open();
        m.imgui.ProcessEvent(e, imguiKeyboard);
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING: quit = true; break;
            case SDL_APP_WILLENTERBACKGROUND: m.inBackground = true; break;
            case SDL_APP_DIDENTERFOREGROUND:
                m.inBackground = false;
                rebuild = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: m.UpdateSize(); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: m.focusLost = true; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: m.focusLost = false; break;
                    case SDL_WINDOWEVENT_MINIMIZED: m.minimised = true; break;
#ifdef __EMSCRIPTEN__
                    case SDL_WINDOWEVENT_HIDDEN: m.minimised = true; break;  // the tab is hidden
                    // The page's WebGL context outlives a hidden tab: nothing to rebuild.
                    case SDL_WINDOWEVENT_SHOWN: m.minimised = false; break;
                    case SDL_WINDOWEVENT_RESTORED:
#else
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
#endif
                        // SDL also reports a window as shown when it was never minimised, as on
                        // opening; that needs no rebuild.
                        if (m.minimised) rebuild = true;
                        m.minimised = false;
                        break;
                    case SDL_WINDOWEVENT_CLOSE: quit = true; break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                SDL_Scancode sc = e.key.keysym.scancode;
                // Works with the console open or the game paused too. Repeats are skipped so that
                // holding the key switches once.
                if (down && !e.key.repeat && sc == SDL_SCANCODE_F3) m.frameTimeOverlay = !m.frameTimeOverlay;
                if (down && !e.key.repeat && sc == SDL_SCANCODE_GRAVE) {
                    m.console.Toggle();
                    break;
                }
                // Releases are dropped here as well as presses, which is why opening the console
                // and pausing both let go of all held keys.
                if (m.console.open() || m.pause.paused() || e.key.repeat) break;
                // The scancode stands for the key's place, so bindings stay put when the keyboard
                // layout changes.
                keys.Key(KeyOf(sc), down);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // Here the event's number is a device index, while the removal event below carries
                // an instance id. Removal therefore compares against the id of each open
                // controller's joystick.
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                    m.controllers.push_back(c);
                    Debug::Log(std::string("input: game controller \"") + SDL_GameControllerName(c) + "\"");
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                std::erase_if(m.controllers, [&](SDL_GameController* c) {
                    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) return false;
                    SDL_GameControllerClose(c);
                    return true;
                });
                // A button held while the controller was unplugged will send no release. This lets
                // go of held keys as well.
                keys.ReleaseAll();
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (m.console.open() || m.pause.paused()) break;
                // SDL returns null for a button it has no name for, and such a button is ignored.
                if (const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button)))
                    keys.GamepadButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (m.console.open() || m.pause.paused()) break;
                // Scales SDL's 16-bit axis value to about -1 to 1; 16384 becomes roughly 0.5.
                if (const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(e.caxis.axis)))
                    keys.GamepadAxis(name, float(e.caxis.value) / 32767.f);
                break;
            case SDL_FINGERDOWN: {
                int id = m.PointerFor(e.tfinger.fingerId, true);
                Vec2 p = m.FingerPoint(e.tfinger.x, e.tfinger.y);
                if (m.console.open() && m.imgui.wantsPointer()) {
                    // FingerPoint turned y up for the game; ImGui wants it down, so it is turned
                    // back.
                    m.imgui.SetPointer(p.x, float(m.height) - p.y, true, true);
                    break;
                }
                keys.TouchUsed();
                touch.PointerDown(world, id, p);
                break;
            }
            case SDL_FINGERMOTION: {
                int id = m.PointerFor(e.tfinger.fingerId, false);
                if (id >= 0) touch.PointerMove(world, id, m.FingerPoint(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERUP: {
                int id = m.PointerFor(e.tfinger.fingerId, false);
                if (id >= 0) touch.PointerUp(world, id, m.FingerPoint(e.tfinger.x, e.tfinger.y));
                // Forget the finger after its release was delivered, so that its next touch gets a
                // new number.
                std::erase_if(m.fingerIds, [&](auto& f) { return f.first == e.tfinger.fingerId; });
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                Vec2 p = m.MousePoint(e.button.x, e.button.y);
                // Only presses are held back: a button pressed in the game and let go over the
                // console must still be released.
                if (down && m.imgui.wantsPointer()) break;  // on the console window
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouse.Press(MouseControls::Button::Left, down, p);
                    m.mouseLeftDown = down;
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    mouse.Press(MouseControls::Button::Right, down, p);
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // Motion in window points; the drawable may be larger (high-DPI), and y is down.
                Vec2 at = m.MousePoint(e.motion.x, e.motion.y);
                // The difference of two converted points scales the motion and turns y without the
                // window's offset. At scale 2, a motion of (3, 4) becomes (6, -8).
                Vec2 moved = m.MousePoint(e.motion.x + e.motion.xrel, e.motion.y + e.motion.yrel) - at;
                mouse.Move(at, moved);
                break;
            }
            case SDL_MOUSEWHEEL: m.imgui.SetWheel(float(e.wheel.y)); break;
            default: break;
        }
    }
    // Done once, however many events asked for it, and before anything draws again.
    if (rebuild) RebuildGraphics();
    m.Background(world, m.inBackground || m.focusLost || m.minimised);
    if (m.console.open() && !consoleWasOpen) {
        // Keys typed into the console play nothing; what was held is let go.
        keys.ReleaseAll();
        mouse.ReleaseAll();
    }
    mouse.Update();
    // Read after mouse.Update, and after the pause state was settled, so this frame's changes
    // already count. The console and the pause give the pointer back even while the mouse controls
    // still want it.
    bool relative = mouse.captured() && !m.console.open() && !m.pause.paused();
    // Call SDL on a change only, not once per frame.
    if (relative != m.relativeMouse) {
        SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
        m.relativeMouse = relative;
    }
    touch.Apply(world);
    return !quit;
}

// Returns the time since the previous call, so call it once per frame: a second call would split
// the frame's time. A long stall comes back in full, without a cap.
float GameWindow::FrameSeconds() {
    Impl& m = *impl_;
    uint64_t now = SDL_GetPerformanceCounter();
    float dt = m.lastCounter == 0
                   ? 1.f / 60.f
                   : float(double(now - m.lastCounter) / double(SDL_GetPerformanceFrequency()));
    m.lastCounter = now;
    return dt;
}

// Renders one frame without showing it. Draw passes true and builds a new ImGui frame;
// SaveScreenshot passes false and has the last one rendered again, so a picture does not advance
// the interface.
void GameWindow::Impl::RenderFrame(World& world, bool newImguiFrame) {
    BindTarget();
    scene.Draw(Camera::Active(), width, height, &world);
    if (newImguiFrame) {
        float dt = float(world.clock().unscaledDeltaTime());
        imgui.NewFrame(width, height, dt);
        // The background list lies under all ImGui windows, so the console covers the HUD.
        if (hudVisible)
            hud.Draw(world, *ImGui::GetBackgroundDrawList(), imgui.hudFont(), width, height,
                     world.System<ui::TouchControls>());
        if (frameTimeOverlay) {
            const auto& s = scene.stats();
            char line[160];
            std::snprintf(line, sizeof line,
                          "%.1f ms (median %.1f)  %d calls  %d shapes  %d culled  %s%s",
                          stats.frameMs, stats.medianFrameMs, s.drawCalls, s.instances, s.culled,
                          render::RenderQualityName(scene.quality),
                          s.samples ? " msaa" : s.smoothed ? " smoothed" : "");
            // Along the bottom edge, where no HUD button sits.
            const float y = float(height) - ImGui::GetFontSize() - 6;
            // The text is drawn twice, dark and one pixel off first, to stay readable on bright
            // scenes.
            ImGui::GetForegroundDrawList()->AddText(ImVec2(9, y + 1), IM_COL32(0, 0, 0, 160), line);
            ImGui::GetForegroundDrawList()->AddText(ImVec2(8, y), IM_COL32(255, 255, 255, 230), line);
        }
        DrawStoreNotice(width, height);
        console.Draw();
        imgui.Render();
    } else {
        imgui.RenderAgain();
    }
}

void GameWindow::Draw(World& world) {
    Impl& m = *impl_;
    if (!m.window) return;
    // Kept for SaveScreenshot, which gets no world of its own.
    m.lastWorld = &world;
    // Pointer for the console window: the mouse, as ImGui expects it (y down).
    int mx = 0, my = 0;
    Uint32 buttons = SDL_GetMouseState(&mx, &my);
    Vec2 mp = m.MousePoint(mx, my);
    m.imgui.SetPointer(mp.x, float(m.height) - mp.y, buttons & SDL_BUTTON_LMASK,
                       SDL_GetMouseFocus() == m.window);
    m.RenderFrame(world, true);
    const auto& s = m.scene.stats();
    m.stats.drawCalls = s.drawCalls;
    m.stats.shadowDrawCalls = s.shadowDrawCalls;
    m.stats.mergedTriangles = s.batchTriangles;
    m.stats.shapes = s.instances;
    m.stats.culled = s.culled;
    m.stats.collectMs = s.collectMs;
    m.stats.collectGathers = s.collectGathers;
    // A hidden window has nothing to swap; waiting for GL to finish makes the time taken below
    // include the rendering.
    if (!m.options.hidden) SDL_GL_SwapWindow(m.window);
    else gl::Finish();

    uint64_t end = SDL_GetPerformanceCounter();
    // Zero when Draw runs before the first ProcessEvents; there is no start to measure from then.
    if (m.frameStart != 0) {
        m.stats.frameMs =
            float(double(end - m.frameStart) * 1000.0 / double(SDL_GetPerformanceFrequency()));
    }
    m.stats.highQuality = m.scene.quality == render::RenderQuality::High;
    // Frames without shapes, such as empty screens, say nothing about the cost of a scene and are
    // not judged.
    if (s.instances > 0) m.JudgeQuality(m.stats.frameMs);
    m.frameTimes[m.frameSlot] = m.stats.frameMs;
    m.frameSlot = (m.frameSlot + 1) % m.frameTimes.size();
    // nth_element reorders its input, so it works on a copy and the ring keeps its order. For an
    // even count this takes the upper of the two middle values: the third smallest of four.
    std::vector<float> sorted;
    for (float t : m.frameTimes)
        if (t > 0) sorted.push_back(t);
    if (!sorted.empty()) {
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        m.stats.medianFrameMs = sorted[sorted.size() / 2];
    }
}

// Decides once, for Auto, whether high quality is affordable. It needs 120 samples: the first 30
// are dropped and the median of the other 90 is compared with 16.7 ms, the time of a frame at 60
// per second. A median of 20 ms switches to low, 12 ms stays at high. The median keeps a few slow
// frames from deciding, and a change shows from the next frame on.
void GameWindow::Impl::JudgeQuality(float frameMs) {
    if (qualityDecided) return;
    qualitySamples.push_back(frameMs);
    // The first frames of a scene load textures and fill caches: judge the ones after.
    constexpr size_t kSkip = 30, kJudged = 90;
    if (qualitySamples.size() < kSkip + kJudged) return;
    std::vector<float> judged(qualitySamples.begin() + kSkip, qualitySamples.end());
    std::nth_element(judged.begin(), judged.begin() + judged.size() / 2, judged.end());
    float median = judged[judged.size() / 2];
    qualityDecided = true;
    char line[120];
    if (median > 1000.f / 60.f) {
        scene.quality = render::RenderQuality::Low;
        std::snprintf(line, sizeof line, "render: quality low (median frame %.1f ms at high)", median);
    } else {
        std::snprintf(line, sizeof line, "render: quality high (median frame %.1f ms)", median);
    }
    Debug::Log(line);
}

// Needs at least one Draw since the window was opened, as it uses that world and its ImGui frame.
bool GameWindow::SaveScreenshot(const std::string& path) {
    Impl& m = *impl_;
    if (!m.window || !m.lastWorld) {
        Debug::LogError("render: screenshot " + path + ": nothing has been drawn yet");
        return false;
    }
    // The back buffer is undefined after a swap: draw the frame again, read it, do not show it.
    m.RenderFrame(*m.lastWorld, false);
    // Reads the target RenderFrame has just bound, so nothing may bind another one in between.
    return render::WriteFramebufferPng(path, m.width, m.height);
}

void GameWindow::SetConsole(std::function<std::string(const std::string&)> run) {
    // The console lives in Impl from construction on, so the runner can be set before Open.
    impl_->console.SetRunner(std::move(run));
}
bool GameWindow::consoleOpen() const { return impl_->console.open(); }
void GameWindow::SetFrameTimeOverlay(bool on) { impl_->frameTimeOverlay = on; }
void GameWindow::SetHudVisible(bool on) { impl_->hudVisible = on; }

// Sizes of zero or less are ignored. The options are changed too, because a hidden window falls
// back on them when SDL reports no size.
void GameWindow::Resize(int width, int height) {
    if (!impl_->window || width <= 0 || height <= 0) return;
    impl_->options.width = width;
    impl_->options.height = height;
    SDL_SetWindowSize(impl_->window, width, height);
    // Takes the new size at once instead of waiting for the size event.
    impl_->UpdateSize();
}
bool GameWindow::paused() const { return impl_->pause.paused(); }
const WindowFrameStats& GameWindow::stats() const { return impl_->stats; }
int GameWindow::drawableWidth() const { return impl_->width; }
int GameWindow::drawableHeight() const { return impl_->height; }

// Makes the GL objects again inside the existing window and context, for instance after coming
// back from the background. The offscreen buffers follow at the next hidden draw.
bool GameWindow::RebuildGraphics() {
    Impl& m = *impl_;
    if (!m.window) return false;
    SDL_GL_MakeCurrent(m.window, m.context);
    m.DestroyGraphics();
    bool ok = m.CreateGraphics();
    if (!ok) Debug::LogError("render: graphics could not be rebuilt");
    return ok;
}

// Each part is checked and then cleared, so this works on a half-opened window and does nothing
// the second time. The order matters: GL objects need their context, the context its window, and
// the window a running SDL.
void GameWindow::Close() {
    Impl& m = *impl_;
    if (m.context) {
        // Nothing to report if no frame was ever measured.
        if (m.stats.medianFrameMs > 0) {
            char line[120];
            std::snprintf(line, sizeof line, "render: median frame %.1f ms at %s quality",
                          m.stats.medianFrameMs, render::RenderQualityName(m.scene.quality));
            Debug::Log(line);
        }
        SDL_GL_MakeCurrent(m.window, m.context);
        m.DestroyGraphics();
        m.imgui.Shutdown();
        SDL_GL_DeleteContext(m.context);
        m.context = nullptr;
    }
    if (m.window) {
        SDL_DestroyWindow(m.window);
        m.window = nullptr;
    }
    if (m.sdlStarted) {
        // Controllers have to be closed before their subsystem stops.
        for (SDL_GameController* c : m.controllers) SDL_GameControllerClose(c);
        m.controllers.clear();
        if (m.controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        m.controllersStarted = false;
        // SDL counts the starts of its subsystems, so this undoes exactly the one from Open and
        // leaves other users running.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        m.sdlStarted = false;
    }
    // A screenshot is refused again until something has been drawn in a new window.
    m.lastWorld = nullptr;
}

}  // namespace cr
