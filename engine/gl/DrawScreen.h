// Screen-space drawing: the lens flare at its light's projected position, HUD sprites and HUD
// text. Renderer-internal.
#pragma once

#include "engine/Objects.h"
#include "engine/gl/RenderPass.h"

namespace orbelia::engine {

void drawLensFlare(const LensFlare& flare, RenderPass& pass);
void drawHudSprite(const HudSprite& sprite, RenderPass& pass);
void drawHudText(const HudText& text, RenderPass& pass);

}  // namespace orbelia::engine
