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

// What the UI asks of a texture's RGBA texels: how far from the edges they
// are all opaque white, and the box of those that are not clear (see
// GpuTexture).
struct Looked {
    int plainInset, inkX0, inkY0, inkX1, inkY1;
};
Looked lookThrough(const uint8_t* px, int w, int h) {
    int need = 0;  // every texel nearer the edges than this may be anything
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y) {
        const int fromY = std::min(y, h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const uint8_t* t = px + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            if ((t[0] & t[1] & t[2] & t[3]) != 255) need = std::max(need, std::min(fromY, std::min(x, w - 1 - x)) + 1);
            if (t[3]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y + 1);
            }
        }
    }
    if (x1 <= x0) x0 = y0 = x1 = y1 = 0;  // all clear
    return {2 * need < std::min(w, h) ? need : -1, x0, y0, x1, y1};
}

// The boxes of ink of an RGBA surface's columns [first, first + width): a
// box for each run of rows with ink (a line), from its first inked column to
// its last, top to bottom. Under software GL a text costs every pixel of its
// box, and most of a text's box is clear between and beside its lines;
// splitting lines into words would save less than their extra edges cost.
void inkBoxes(const SDL_Surface& s, int first, int width, std::vector<InkBox>& out) {
    out.clear();
    auto alpha = [&](int x, int y) {
        return static_cast<const uint8_t*>(s.pixels)[static_cast<ptrdiff_t>(y) * s.pitch + (first + x) * 4 + 3];
    };
    for (int y = 0; y < s.h;) {
        int lo = width, hi = -1;
        for (int x = 0; x < width; ++x)
            if (alpha(x, y)) {
                lo = std::min(lo, x);
                hi = x;
            }
        if (hi < 0) {
            ++y;
            continue;
        }
        int y1 = y + 1;
        for (; y1 < s.h; ++y1) {
            int rowLo = width, rowHi = -1;
            for (int x = 0; x < width; ++x)
                if (alpha(x, y1)) {
                    rowLo = std::min(rowLo, x);
                    rowHi = x;
                }
            if (rowHi < 0) break;
            lo = std::min(lo, rowLo);
            hi = std::max(hi, rowHi);
        }
        out.push_back({static_cast<uint16_t>(lo), static_cast<uint16_t>(y), static_cast<uint16_t>(hi - lo + 1),
                       static_cast<uint16_t>(y1 - y)});
        y = y1;
    }
}

}  // namespace

const Renderer::Impl::GpuTexture& Renderer::Impl::textureInfo(const Texture* t) const {
    static const GpuTexture kUnknown;  // nothing known: nothing plain
    if (!t || t->width() == 0 || t->height() == 0) return kUnknown;
    auto it = textures.find(t->serial());
    return it == textures.end() ? kUnknown : it->second;
}

GLuint Renderer::Impl::textureFor(const Texture* t, bool ui) {
    if (!t || t->width() == 0 || t->height() == 0) return whiteTexture;
    GpuTexture& g = textures[t->serial()];
    if (g.id && g.version == t->version()) {
        if (g.looked || !ui) return g.id;
        // First met by the UI after the scene drew it: its texels are read
        // again (made again if they were given back), once.
        g.looked = true;
        const Looked l = lookThrough(t->pixels().data(), g.w, g.h);
        g.plainInset = l.plainInset;
        g.inkX0 = l.inkX0, g.inkY0 = l.inkY0, g.inkX1 = l.inkX1, g.inkY1 = l.inkY1;
        t->releasePixels();
        return g.id;
    }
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
    g.w = t->width();
    g.h = t->height();
    g.looked = ui;
    const Looked l = ui ? lookThrough(t->pixels().data(), g.w, g.h) : Looked{-1, 0, 0, g.w, g.h};
    g.plainInset = l.plainInset;
    g.inkX0 = l.inkX0, g.inkY0 = l.inkY0, g.inkX1 = l.inkX1, g.inkY1 = l.inkY1;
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
    e.ink.clear();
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
    inkBoxes(*rgba, first, width, e.ink);
    SDL_FreeSurface(rgba);
    return &e;
}

}  // namespace eng
