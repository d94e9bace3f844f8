// The snapshot of the desktop (ScreenImage) and the one texture made from it (ScreenTexture).
#pragma once

// On the window's thread, before the RenderThread starts: grabs the whole desktop, stretched to
// screenTextureWidth x screenTextureHeight, into ScreenImage.
void captureDesktop();

// On the RenderThread, with the context current and the scene set up: uploads ScreenImage as
// the mipmapped ScreenTexture, leaves it bound and frees ScreenImage.
void createScreenTexture();
