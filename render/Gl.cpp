/*
 * Defines one pointer for each row of CR_GL_FUNCTIONS, fills them from the current context and
 * builds shader programs through them. The code below Load calls those pointers, so Load has to
 * succeed first. BuildProgram sends each source through Compile, which on the web rewrites it with
 * EsForm; a compile or link failure logs the driver's text and gives 0.
 */
#include "render/Gl.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <string>

#include "platform/log/Debug.h"

namespace cr::gl {

#define CR_GL_DEFINE(type, name, symbol) type name = nullptr;
CR_GL_FUNCTIONS(CR_GL_DEFINE)
#undef CR_GL_DEFINE

bool Load() {
#define CR_GL_LOAD(type, name, symbol)                                              \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#symbol));                 \
    if (!name) {                                                                    \
        Debug::LogError("render: the OpenGL driver has no " #symbol);               \
        return false;                                                               \
    }
    // Returns at the first missing symbol, so the rows after it keep what they held before, null
    // on a first load.
    CR_GL_FUNCTIONS(CR_GL_LOAD)
#undef CR_GL_LOAD
    return true;
}

std::string RendererName() {
#ifdef __EMSCRIPTEN__
    char name[256] = {};
    EM_ASM({
        const info = GLctx && GLctx.getExtension("WEBGL_debug_renderer_info");
        const text = info ? GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL) : "";
        stringToUTF8(String(text || ""), $0, $1);
    }, name, int(sizeof name));
    if (name[0]) return name;
#endif
    const GLubyte* s = GetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}

namespace {
#ifdef __EMSCRIPTEN__
// The shaders are written for GLSL 3.30 core; WebGL 2 takes GLSL ES 3.00, which differs in its
// first line and in wanting the precision of floats and shadow samplers said.
std::string EsForm(const char* source) {
    std::string s = source;
    const std::string desktop = "#version 330 core";
    // Only a source that begins with exactly this line is changed; even a leading newline leaves
    // it alone. One line becomes five, so line numbers in compile errors run four higher.
    if (s.rfind(desktop, 0) == 0)
        s.replace(0, desktop.size(),
                  "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                  "precision highp sampler2D;\nprecision highp sampler2DShadow;");
    return s;
}
#endif

GLuint Compile(GLenum kind, const char* source) {
    GLuint s = CreateShader(kind);
#ifdef __EMSCRIPTEN__
    // Must outlive the ShaderSource call, since source then points into it; GL keeps its own copy
    // afterwards.
    const std::string es = EsForm(source);
    source = es.c_str();
#endif
    ShaderSource(s, 1, &source, nullptr);
    CompileShader(s);
    GLint ok = 0;
    GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        GetShaderInfoLog(s, sizeof log, nullptr, log);
        Debug::LogError(std::string("render: shader does not compile: ") + log);
        DeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint BuildProgram(const char* vs, const char* fs, const char* const* attributeNames,
                    int attributeCount) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs) : 0;
    if (!v || !f) {
        if (v) DeleteShader(v);
        return 0;
    }
    GLuint p = CreateProgram();
    AttachShader(p, v);
    AttachShader(p, f);
    // Attribute i gets location i. Bindings take effect at the next link, so they come before
    // LinkProgram.
    for (int i = 0; i < attributeCount; ++i) BindAttribLocation(p, i, attributeNames[i]);
    LinkProgram(p);
    // Attached shaders are only marked here and go away with the program.
    DeleteShader(v);
    DeleteShader(f);
    GLint ok = 0;
    GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        GetProgramInfoLog(p, sizeof log, nullptr, log);
        Debug::LogError(std::string("render: shader program does not link: ") + log);
        DeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace cr::gl
