/*
 * Runs Dear ImGui as the 2D layer: it sets up the context and fonts, turns SDL events and one
 * pointer into ImGui's input state, and draws the finished lists with a small GL program. Init
 * must come before CreateDevice, which uploads the atlas of the fonts Init added. In a frame,
 * input goes into ImGuiIO, NewFrame hands over the gathered wheel movement, and Render closes the
 * frame and passes its lists to DrawData. The GL objects can be destroyed and made again while the
 * context and its fonts stay.
 */
#include "render/ImGuiLayer.h"

#include <SDL2/SDL.h>
#include <imgui.h>

#include <cfloat>
#include <cstddef>
#include <cstring>
#include <filesystem>

#include "platform/log/Debug.h"

namespace cr::render {
namespace {

const char* kVertex = R"(#version 330 core
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// Plain fills use the same path as text: ImGui points their uv at a white pixel of the font atlas,
// so the product is just the vertex colour.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// The order must match the attribute slots 0, 1 and 2 that CreateDevice describes.
const char* kAttributes[] = {"aPos", "aUv", "aColor"};

// Tried in order; the first that exists and loads is taken.
const char* kFontPaths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            "/usr/share/fonts/TTF/DejaVuSans.ttf"};

}  // namespace

ImGuiLayer::~ImGuiLayer() { Shutdown(); }

// A repeated call does nothing until Shutdown has cleared the flag.
void ImGuiLayer::Init() {
    if (initialised_) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // never write imgui.ini into the player's folders
    io.LogFilename = nullptr;
    io.BackendPlatformName = "cityrush";
    io.BackendRendererName = "cityrush-gl3";
#ifndef __EMSCRIPTEN__
    // WebGL 2 draws no base vertex: there ImGui keeps every list within 16-bit indices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
#endif
    // ImGui looks its named keys up through KeyMap in KeysDown, and ProcessEvent fills KeysDown by
    // scancode, so the right-hand values must be scancodes, not key symbols.
    const std::pair<int, int> keys[] = {
        {ImGuiKey_Tab, SDL_SCANCODE_TAB},          {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
        {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT}, {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
        {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},   {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
        {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN}, {ImGuiKey_Home, SDL_SCANCODE_HOME},
        {ImGuiKey_End, SDL_SCANCODE_END},          {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
        {ImGuiKey_Delete, SDL_SCANCODE_DELETE},    {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
        {ImGuiKey_Space, SDL_SCANCODE_SPACE},      {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
        {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},    {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
        {ImGuiKey_A, SDL_SCANCODE_A},              {ImGuiKey_C, SDL_SCANCODE_C},
        {ImGuiKey_V, SDL_SCANCODE_V},              {ImGuiKey_X, SDL_SCANCODE_X},
        {ImGuiKey_Y, SDL_SCANCODE_Y},              {ImGuiKey_Z, SDL_SCANCODE_Z}};
    for (auto [imguiKey, scancode] : keys) io.KeyMap[imguiKey] = scancode;

    // Added first, so that Fonts[0] exists for the fallback below and stays ImGui's default font.
    io.Fonts->AddFontDefault();
    hudFont_ = nullptr;
    for (const char* path : kFontPaths) {
        std::error_code ec;
        // With an error code, a path that cannot be examined counts as absent instead of throwing.
        if (std::filesystem::exists(path, ec)) {
            hudFont_ = io.Fonts->AddFontFromFileTTF(path, hudFontSize_);
            if (hudFont_) break;
        }
    }
    if (!hudFont_) {
        Debug::LogWarning("render: no DejaVu Sans font found; the HUD uses the small built-in font");
        hudFont_ = io.Fonts->Fonts[0];
        // The built-in font is 13 pixels high; hudFontSize must report the size really rasterised,
        // or text scaled from it comes out wrong.
        hudFontSize_ = 13.f;
    }
    ImGui::StyleColorsDark();
    initialised_ = true;
}

// GL objects still alive are deleted here, so the GL context must still be current, also when this
// is left to the destructor.
void ImGuiLayer::Shutdown() {
    if (!initialised_) return;
    DestroyDevice();
    ImGui::DestroyContext();
    initialised_ = false;
}

// Starts from nothing each time, so it can be called again. When the program fails to build,
// program_ stays 0 and DrawData draws nothing.
bool ImGuiLayer::CreateDevice() {
    DestroyDevice();
    program_ = gl::BuildProgram(kVertex, kFragment, kAttributes, 3);
    if (!program_) return false;
    uProjection_ = gl::GetUniformLocation(program_, "uProjection");
    uTexture_ = gl::GetUniformLocation(program_, "uTexture");
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::GenBuffers(1, &ebo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Bound while the vertex array is bound, which therefore remembers it as its index buffer.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                            (void*)offsetof(ImDrawVert, pos));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                            (void*)offsetof(ImDrawVert, uv));
    gl::EnableVertexAttribArray(2);
    // Normalised: the packed colour bytes 0 to 255 reach the shader as 0 to 1.
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                            (void*)offsetof(ImDrawVert, col));
    gl::BindVertexArray(0);

    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    gl::GenTextures(1, &fontTexture_);
    gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A row length left over from another upload would shear the atlas; 0 means rows exactly w
    // pixels long.
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // ImGui carries the texture name as an opaque id in its draw commands, and DrawData casts it
    // back to bind it. After a new CreateDevice this replaces the deleted name.
    ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(uintptr_t(fontTexture_)));
    return true;
}

void ImGuiLayer::DestroyDevice() {
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (ebo_) gl::DeleteBuffers(1, &ebo_);
    if (fontTexture_) gl::DeleteTextures(1, &fontTexture_);
    if (program_) gl::DeleteProgram(program_);
    // Zeroed names make a second call do nothing and stop DrawData at its program check.
    vao_ = vbo_ = ebo_ = fontTexture_ = program_ = 0;
}

// A press counts only while keyboardWanted, but a release is stored either way, so a key held when
// the keyboard is taken from ImGui does not stay down after it is let go.
void ImGuiLayer::ProcessEvent(const SDL_Event& e, bool keyboardWanted) {
    ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int sc = e.key.keysym.scancode;
            if (sc >= 0 && sc < int(IM_ARRAYSIZE(io.KeysDown)))
                io.KeysDown[sc] = e.type == SDL_KEYDOWN && keyboardWanted;
            SDL_Keymod mod = SDL_GetModState();
            io.KeyShift = mod & KMOD_SHIFT;
            io.KeyCtrl = mod & KMOD_CTRL;
            io.KeyAlt = mod & KMOD_ALT;
            break;
        }
        case SDL_TEXTINPUT:
            // The back-quote opens and closes the console: it is never typed into it.
            if (keyboardWanted && std::strcmp(e.text.text, "`") != 0)
                io.AddInputCharactersUTF8(e.text.text);
            break;
        default: break;
    }
}

// ImGui reads -FLT_MAX as "no mouse". Without a pointer the button is also released, so nothing
// stays hovered or held after a finger lifts.
void ImGuiLayer::SetPointer(float x, float y, bool down, bool present) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = present ? ImVec2(x, y) : ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = present && down;
}

// Adds up until NewFrame takes the sum: two steps of 1 between frames scroll by 2.
void ImGuiLayer::SetWheel(float dy) { pendingWheel_ += dy; }

void ImGuiLayer::NewFrame(int width, int height, float dt) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui asserts that the time step is positive, so a dt of 0 becomes 0.00001 seconds.
    io.DeltaTime = dt > 1e-5f ? dt : 1e-5f;
    io.MouseWheel = pendingWheel_;
    pendingWheel_ = 0;
    ImGui::NewFrame();
}

// The flag is tested first because GetIO needs a context.
bool ImGuiLayer::wantsPointer() const { return initialised_ && ImGui::GetIO().WantCaptureMouse; }
bool ImGuiLayer::wantsKeyboard() const {
    return initialised_ && ImGui::GetIO().WantCaptureKeyboard;
}

void ImGuiLayer::Render() {
    ImGui::Render();
    DrawData();
}

// ImGui keeps its draw data until the next NewFrame; before a first Render there is none to draw.
void ImGuiLayer::RenderAgain() {
    if (ImGui::GetDrawData()) DrawData();
}

// An empty display, such as a minimised window, is left out early; its size would otherwise be a
// zero divisor in the projection.
void ImGuiLayer::DrawData() {
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || !program_ || data->DisplaySize.x <= 0 || data->DisplaySize.y <= 0) return;
    int fbW = int(data->DisplaySize.x), fbH = int(data->DisplaySize.y);
    gl::Enable(GL_BLEND);
    gl::BlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that the target's alpha adds up as coverage: 0.5 over an opaque
    // pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, fbW, fbH);
    float l = data->DisplayPos.x, r = l + data->DisplaySize.x;
    float t = data->DisplayPos.y, b = t + data->DisplaySize.y;
    // Maps ImGui's pixels to clip space and turns y over. On 800 x 600 at origin 0, the top-left
    // (0, 0) goes to (-1, 1) and (800, 600) to (1, -1).
    const float ortho[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0,
                             (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    gl::UseProgram(program_);
    gl::Uniform1i(uTexture_, 0);
    gl::UniformMatrix4fv(uProjection_, 1, GL_FALSE, ortho);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                       list->VtxBuffer.Data, GL_STREAM_DRAW);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                       list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // The reset marker is a special value, not a function, so it must not be called.
                // Callback commands carry no triangles.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            float x0 = cmd.ClipRect.x - l, y0 = cmd.ClipRect.y - t;
            float x1 = cmd.ClipRect.z - l, y1 = cmd.ClipRect.w - t;
            // An empty clip shows nothing, and a negative scissor size is a GL error.
            if (x1 <= x0 || y1 <= y0) continue;
            // GL counts scissor rows from the bottom: a clip from y 40 to 100 in a height of 600
            // starts at row 500 and is 60 high.
            gl::Scissor(int(x0), int(fbH - y1), int(x1 - x0), int(y1 - y0));
            gl::BindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<uintptr_t>(cmd.GetTexID())));
            const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
            void* indices = (void*)(intptr_t)(cmd.IdxOffset * sizeof(ImDrawIdx));
#ifdef __EMSCRIPTEN__
            // Init leaves the vertex offset flag unset here, so the indices already count from the
            // start of the buffer.
            gl::DrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), indexType, indices);
#else
            // VtxOffset lets a list with 16-bit indices go past 65536 vertices; it relies on the
            // flag set in Init.
            gl::DrawElementsBaseVertex(GL_TRIANGLES, GLsizei(cmd.ElemCount), indexType, indices,
                                       GLint(cmd.VtxOffset));
#endif
        }
    }
    // Culling and the depth test stay off, so a later pass has to enable what it needs.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
    gl::UseProgram(0);
}

}  // namespace cr::render
