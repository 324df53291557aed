#include "platform/render/RendererImpl.h"

#include <SDL_ttf.h>
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Font.h"
#include "platform/render/Texture.h"

namespace eng {

using namespace gl;
using namespace rendering;

GLuint Renderer::Impl::textureFor(const Texture* t) {
    if (!t || t->width() == 0 || t->height() == 0) return whiteTexture;
    GpuTexture& g = textures[t->serial()];
    if (g.id && g.version == t->version()) return g.id;
    if (!g.id) GenTextures(1, &g.id);
    BindTexture(GL_TEXTURE_2D, g.id);
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
    const GLint f = t->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    const GLint wrap = t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t->version();
    // The GL holds its own copy now (software GL in this process's memory):
    // a picture that can be made again gives its pixels back.
    t->releasePixels();
    return g.id;
}

Font* Renderer::Impl::fontFor(const AssetRef<Font>& ref) {
    if (Font* f = ref.get()) return f;
    if (!defaultFontTried) {
        defaultFontTried = true;
        std::string error;
        defaultFont = world->assets().get<Font>(Font::kDefaultName, error);
        if (!defaultFont) Log::error("renderer: no default font: " + error);
    }
    return defaultFont;
}

const Renderer::Impl::TextEntry* Renderer::Impl::textTexture(uint64_t key, const std::string& s, Font* font, int pixelSize,
                                                             int wrap, int align) {
    TextEntry& e = texts[key];
    e.lastFrame = frame;
    if (e.tex && e.text == s && e.font == font && e.pixelSize == pixelSize && e.wrap == wrap && e.align == align) return &e;
    e.text = s;
    e.font = font;
    e.pixelSize = pixelSize;
    e.wrap = wrap;
    e.align = align;
    e.w = e.h = 0;
    TTF_Font* f = font ? font->atSize(pixelSize) : nullptr;
    if (!f || s.empty()) return &e;
    TTF_SetFontWrappedAlign(f, align);
    SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (!surf) return &e;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surf);
    if (!rgba) return &e;
    if (!e.tex) GenTextures(1, &e.tex);
    BindTexture(GL_TEXTURE_2D, e.tex);
    PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows are packed at 4 bytes a pixel, so the surface pitch is the width's.
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.w = rgba->w;
    e.h = rgba->h;
    SDL_FreeSurface(rgba);
    return &e;
}

}  // namespace eng
