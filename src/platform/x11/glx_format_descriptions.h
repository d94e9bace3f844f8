// SPDX-License-Identifier: MIT
// The GLX framebuffer configs of a screen described as pixel formats. Private to platform/x11.
#pragma once

#include "platform/wgl/wgl.h"
#include "platform/x11/x11_gl_drawable.h"

#include <GL/glx.h>

#include <vector>

// Describes configs (the GL library's list, in its order) in one pass: the attributes of every
// config come from one GLXGetFBConfigs reply of the server, matched to the library's configs by
// GLX_FBCONFIG_ID. A config the reply does not describe whole is read one attribute at a time.
std::vector<PIXELFORMATDESCRIPTOR> glxDescribeConfigs(const X11GlDrawable& x11,
                                                      GLXFBConfig* configs, int count);

// The same descriptions, each attribute of each config asked of the GL library.
std::vector<PIXELFORMATDESCRIPTOR> glxDescribeConfigsOneByOne(const X11GlDrawable& x11,
                                                              GLXFBConfig* configs, int count);
