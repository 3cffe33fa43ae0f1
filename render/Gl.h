/*
 * Keeps one list of OpenGL entry points and expands it three times, so that a function's
 * declaration, definition and loading cannot drift apart. CR_GL_FUNCTIONS takes the name of
 * another macro and applies it to each row: here CR_GL_DECLARE makes extern pointers, while Gl.cpp
 * defines them as null and looks them up in Load. A call such as gl::Clear goes through one of
 * these pointers, so a context must be current and Load must have returned true beforehand.
 * BuildProgram then covers the way from two sources to a linked program.
 */
#pragma once
// The OpenGL 3.3 core functions the renderer uses, loaded at run time through SDL once a
// context exists (Debian ships no loader library). Private to render/. The web build gets the
// same functions from WebGL 2 (OpenGL ES 3.0), less the one ES 3.0 lacks (base vertex), and
// its shaders are turned into the ES form when compiled.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl32.h>
// Expands to nothing, so the web build has no DrawElementsBaseVertex at all: it is neither
// declared nor looked up, and Load does not fail for want of it. A call to it has to sit behind
// the same __EMSCRIPTEN__ test, with another way to offset the indices on the web, such as adding
// the base to them beforehand.
#define CR_GL_BASE_VERTEX(X)
#else
#include <GL/glcorearb.h>
// Has the same row shape as the big list. As a macro of its own it lets CR_GL_FUNCTIONS stay a
// single list for both builds, because an #if cannot stand inside a macro's definition.
#define CR_GL_BASE_VERTEX(X) \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex, glDrawElementsBaseVertex)
#endif

#include <string>

namespace cr::gl {

// Each row gives the pointer's type from the GL header, its name inside cr::gl and the real
// symbol. The row for Clear thus declares a PFNGLCLEARPROC named Clear here, defines it as nullptr
// in Gl.cpp and makes Load ask SDL for "glClear". Another GL function needs one more row and
// nothing else. Every row is required at run time: one missing symbol makes Load fail, so a
// function that only the desktop has belongs in a macro like CR_GL_BASE_VERTEX. Each line but the
// last must end in its backslash.
#define CR_GL_FUNCTIONS(X)                                                      \
    X(PFNGLGETSTRINGPROC, GetString, glGetString)                               \
    X(PFNGLGETINTEGERVPROC, GetIntegerv, glGetIntegerv)                         \
    X(PFNGLGETERRORPROC, GetError, glGetError)                                  \
    X(PFNGLVIEWPORTPROC, Viewport, glViewport)                                  \
    X(PFNGLSCISSORPROC, Scissor, glScissor)                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                            \
    X(PFNGLCLEARPROC, Clear, glClear)                                           \
    X(PFNGLENABLEPROC, Enable, glEnable)                                        \
    X(PFNGLDISABLEPROC, Disable, glDisable)                                     \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, glBlendFuncSeparate)       \
    X(PFNGLBLENDEQUATIONPROC, BlendEquation, glBlendEquation)                   \
    X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                               \
    X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                               \
    X(PFNGLCULLFACEPROC, CullFace, glCullFace)                                  \
    X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                               \
    X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                         \
    X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                            \
    X(PFNGLREADBUFFERPROC, ReadBuffer, glReadBuffer)                            \
    X(PFNGLFINISHPROC, Finish, glFinish)                                        \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)             \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays)    \
    X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                            \
    X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                            \
    X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                            \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData, glBufferSubData)                   \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer) \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor, glVertexAttribDivisor) \
    X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                      \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                      \
    X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                   \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)          \
    X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                      \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                   \
    X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                      \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, glBindAttribLocation)    \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                         \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                      \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)       \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                   \
    X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                            \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)    \
    X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                               \
    X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                               \
    X(PFNGLUNIFORM2FPROC, Uniform2f, glUniform2f)                               \
    X(PFNGLUNIFORM3FPROC, Uniform3f, glUniform3f)                               \
    X(PFNGLUNIFORM4FPROC, Uniform4f, glUniform4f)                               \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)          \
    X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)                            \
    X(PFNGLDRAWELEMENTSPROC, DrawElements, glDrawElements)                      \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced, glDrawElementsInstanced) \
    CR_GL_BASE_VERTEX(X)                                                        \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer, glBlitFramebuffer)             \
    X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                         \
    X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                         \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                            \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                   \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap, glGenerateMipmap)                \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)                \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                   \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)             \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers)    \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, glFramebufferTexture2D) \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers, glGenRenderbuffers)          \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer, glBindRenderbuffer)          \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers, glDeleteRenderbuffers) \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage, glRenderbufferStorage) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer, glFramebufferRenderbuffer) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, glCheckFramebufferStatus) \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample, glRenderbufferStorageMultisample) \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers, glDrawBuffers)                         \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset, glPolygonOffset)

// The extern matters: without it each source file that includes this header would define its own
// pointers and the link would fail on duplicates. The semicolon is part of the macro because the
// rows have no separator between them.
#define CR_GL_DECLARE(type, name, symbol) extern type name;
// These pointers are state shared by the whole renderer, null until Load fills them. Some
// platforms hand out addresses that hold only for the context they were asked in, so a newly
// created context calls for Load again.
CR_GL_FUNCTIONS(CR_GL_DECLARE)
#undef CR_GL_DECLARE

/// Loads every function above from the current context. False (with a log line naming the
/// first missing function) when the driver lacks one.
bool Load();

/// The graphics driver's name. A browser gives WebGL's own name for GL_RENDERER; the page asks
/// it for the one underneath (SwiftShader, a phone's GPU) where it tells.
std::string RendererName();

/// Compiles and links a program; 0 with a "render: ..." log line on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource,
                    const char* const* attributeNames, int attributeCount);

}  // namespace cr::gl
