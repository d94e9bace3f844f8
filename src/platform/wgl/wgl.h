// SPDX-License-Identifier: MIT
// The WGL and window services that the RenderThread uses, over the run's GL context back end
// (GLX or EGL): pixel formats are that back end's framebuffer configurations in its own order
// (index 1 is the first), a device context is the window's drawable, and a swap shows the back
// buffer.
#pragma once

#include "platform/win32.h"

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the description is 40 bytes");

constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_STEREO = 0x00000002;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr DWORD PFD_GENERIC_FORMAT = 0x00000040;
constexpr DWORD PFD_GENERIC_ACCELERATED = 0x00001000;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_TYPE_COLORINDEX = 1;
constexpr BYTE PFD_MAIN_PLANE = 0;
constexpr BYTE PFD_OVERLAY_PLANE = 1;
constexpr BYTE PFD_UNDERLAY_PLANE = 0xFF;

struct PlatformGLContext;
using HGLRC = PlatformGLContext*;

constexpr UINT WGL_SWAP_MAIN_PLANE = 1;

// The window's device context; the same one for every call on the same window.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC deviceContext);
BOOL GetClientRect(HWND window, RECT* rectangle);

// Fills the description of format index (1-based) and returns the number of formats, or 0 when
// the device has no such format.
int DescribePixelFormat(HDC deviceContext, int index, UINT bytes,
                        PIXELFORMATDESCRIPTOR* description);
int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* description);
BOOL SetPixelFormat(HDC deviceContext, int index, const PIXELFORMATDESCRIPTOR* description);

HGLRC wglCreateContext(HDC deviceContext);
BOOL wglMakeCurrent(HDC deviceContext, HGLRC context);
BOOL wglDeleteContext(HGLRC context);
// The context current on the calling thread, or nullptr.
HGLRC wglGetCurrentContext();
// Shows the back buffer when planes holds WGL_SWAP_MAIN_PLANE, calling the run's hostBeforeSwap
// and hostAfterSwap (platform/wgl/swap_hooks.h) around the swap; FALSE for a null device context.
BOOL wglSwapLayerBuffers(HDC deviceContext, UINT planes);
