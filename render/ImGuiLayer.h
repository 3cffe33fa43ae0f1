#pragma once
// Dear ImGui on our window: we feed it the keyboard, the text typed and one pointer (the mouse,
// or the one finger that is not steering), and draw its lists with our own GL 3.3 code. The
// HUD is drawn through ImGui's draw lists too (shapes, text, fills), so the whole 2D layer is
// one pass. Private to render/.
#include <cstdint>

#include "render/Gl.h"

struct ImFont;
union SDL_Event;

namespace cr::render {

class ImGuiLayer {
public:
    ImGuiLayer() = default;
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    /// Creates the ImGui context and loads the HUD font (DejaVu Sans when installed, else
    /// ImGui's own). Once per window.
    void Init();
    void Shutdown();
    /// GL objects (program, buffers, font texture); again after DestroyDevice.
    bool CreateDevice();
    void DestroyDevice();

    /// Keyboard and text events (the pointer is fed by SetPointer).
    void ProcessEvent(const SDL_Event& e, bool keyboardWanted);
    void SetPointer(float x, float y, bool down, bool present);
    void SetWheel(float dy);
    /// Starts a frame of `width` x `height` pixels (y down, ImGui's convention).
    void NewFrame(int width, int height, float dt);
    /// Ends the frame and draws everything into the bound framebuffer.
    void Render();
    /// Draws the last frame's lists again (screenshots) without starting a new frame.
    void RenderAgain();

    bool wantsPointer() const;
    bool wantsKeyboard() const;
    ImFont* hudFont() const { return hudFont_; }
    /// Size the HUD font was rasterised at; drawing larger blurs, smaller is sharp.
    float hudFontSize() const { return hudFontSize_; }

private:
    void DrawData();

    bool initialised_ = false;
    ImFont* hudFont_ = nullptr;
    float hudFontSize_ = 32.f;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, fontTexture_ = 0;
    GLint uProjection_ = -1, uTexture_ = -1;
    float pendingWheel_ = 0;
};

}  // namespace cr::render
