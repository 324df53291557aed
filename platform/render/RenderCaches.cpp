#include "platform/render/RendererImpl.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Font.h"
#include "platform/render/Texture.h"

namespace eng {

using namespace gl;
using namespace rendering;

namespace {

// The columns of an RGBA surface holding any ink, as the first column and a
// width: from the left for text aligned left, to the right for text aligned
// right, and as much off both sides for centred text. At least one column.
void inkColumns(const SDL_Surface& s, int align, int& first, int& width) {
    int lo = s.w, hi = -1;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch;
        for (int x = 0; x < lo; ++x)
            if (row[x * 4 + 3]) {
                lo = x;
                break;
            }
        for (int x = s.w - 1; x > hi; --x)
            if (row[x * 4 + 3]) {
                hi = x;
                break;
            }
    }
    if (hi < lo) {
        first = 0;
        width = 1;
        return;
    }
    if (align == TTF_WRAPPED_ALIGN_LEFT) lo = 0;
    else if (align == TTF_WRAPPED_ALIGN_RIGHT) hi = s.w - 1;
    else {
        const int margin = std::min(lo, s.w - 1 - hi);
        lo = margin;
        hi = s.w - 1 - margin;
    }
    first = lo;
    width = hi - lo + 1;
}

}  // namespace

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

void Renderer::Impl::dropTexturesAtChange() {
    if (world->contentChanges() == changesSeen) return;
    // Before the new map's first frame: every texture goes, and what this
    // frame draws is made again, so the last map's and the new one's are
    // never in the GL together.
    for (auto& [serial, g] : textures) DeleteTextures(1, &g.id);
    textures.clear();
    // Texts too: the last map's signs and labels would wait 300 frames.
    for (auto& [key, t] : texts)
        if (t.tex) DeleteTextures(1, &t.tex);
    texts.clear();
}

void Renderer::Impl::settleAfterChange() {
    if (world->contentChanges() != changesSeen) {
        changesSeen = world->contentChanges();
        changeFrame = frame;
        settleDue = true;
    }
    // A second or so of the new scene: its first views have drawn, and the
    // burst of loading and shader compiles that comes with them is over.
    constexpr uint64_t kSettleFrames = 60;
    if (!settleDue || frame - changeFrame < kSettleFrames) return;
    settleDue = false;
#ifdef __GLIBC__
    // What the last scene and its textures held is free now, but the C
    // library keeps freed pages in its heaps: they are handed back, so the
    // next map's peak does not stand on the last one's.
    malloc_trim(0);
#endif
    compilerPages.release();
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
    // Text wrapped over lines comes as wide as its wrap box, often far wider
    // than its longest line, and software GL keeps every texture in this
    // process: only the columns with ink go to the GL. The lines keep their
    // place, as the texture is placed in its box by the same alignment (a
    // centred text loses as much on either side).
    int first = 0, width = rgba->w;
    if (wrap > 0) inkColumns(*rgba, align, first, width);
    if (!e.tex) GenTextures(1, &e.tex);
    BindTexture(GL_TEXTURE_2D, e.tex);
    PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    PixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    PixelStorei(GL_UNPACK_SKIP_PIXELS, first);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.w = width;
    e.h = rgba->h;
    SDL_FreeSurface(rgba);
    return &e;
}

}  // namespace eng
