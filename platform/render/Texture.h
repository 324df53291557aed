#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AssetStore.h"
#include "platform/Fields.h"
#include "platform/MathTypes.h"

namespace eng {

enum class TextureFilter : int32_t { Point = 0, Bilinear = 1 };
enum class TextureWrap : int32_t { Repeat = 0, Clamp = 1 };

// RGBA8 pixels kept in memory, row 0 at the bottom (texture coordinate v = 0),
// so headless runs hold textures without any GL context; the renderer uploads
// a texture the first time it draws it and again whenever `version()` moves.
// Once the renderer holds its copy, a picture that can be made again exactly
// (painted from its description, or decoded from its file) gives its pixels
// back, and makes them again if they are ever wanted.
//
// Loaded by name from `<data>/textures/NAME.png` or from a small description
// `<data>/textures/NAME.json`, for example
//   {"type": "checker", "width": 64, "height": 64, "cells": 8,
//    "colorA": [1, 1, 1], "colorB": "#202020", "filter": "point"}
// Types: solid (color), checker (colorA, colorB, cells), gradient (from, to,
// "direction": "vertical" | "horizontal"), noise (colorA, colorB, seed,
// scale), stripes (colorA, colorB, count, "direction"), circle (color,
// background, feather), ring (color, thickness), roundedRect (color, radius),
// shapes (background, shapes: a list painted in order, see ShapePainter.h).
// A few are built in without a file: White, Black, Grey, Checker, Noise,
// Circle, Ring, RoundedRect.
class Texture : public Asset {
public:
    static constexpr const char* kAssetKind = "texture";
    // The widest and highest a loaded or generated texture may be, pixels.
    static constexpr int kMaxSize = 4096;

    Texture();
    Texture(int width, int height, Color fill = Color::white());
    ~Texture() override;

    int width() const { return width_; }
    int height() const { return height_; }
    // Resizes and fills every pixel.
    void reset(int width, int height, Color fill);
    void setPixel(int x, int y, Color c);
    Color getPixel(int x, int y) const;
    // Pixel data, 4 bytes per pixel, bottom row first.
    const std::vector<uint8_t>& pixels() const {
        if (unpainted_) paintPending();
        return pixels_;
    }
    // The picture is the caller's from now on: it is never given back.
    std::vector<uint8_t>& mutablePixels() {
        if (unpainted_) paintPending();
        recipe_.reset();
        ++version_;
        return pixels_;
    }
    // A picture whose description was checked at load but is painted only
    // when its pixels are first wanted (a headless run never wants them), or
    // whose pixels were given back.
    bool painted() const { return !unpainted_; }
    // Gives the pixels' memory back if the picture can be made again as it
    // is (nothing changed it since it was painted or decoded); true if so.
    // The version stays: the picture is the same.
    bool releasePixels() const;

    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Repeat;

    // Changes whenever the pixels may have changed.
    uint32_t version() const { return version_; }
    // Distinct for every texture ever made in this process, so GPU caches
    // never confuse a new texture with a freed one at the same address.
    uint64_t serial() const { return serial_; }

    // A texture made from a JSON description (see above); nullptr with
    // `error` on a bad description.
    static std::unique_ptr<Texture> fromDescription(std::string_view jsonText, std::string& error);
    // PNG (or any format stb reads) from a file; nullptr with `error`.
    static std::unique_ptr<Texture> fromImageFile(const std::string& path, std::string& error);
    // One of the built-in names, or nullptr.
    static std::unique_ptr<Texture> builtIn(std::string_view name);

    // ---- for the texture loader ----
    // How the picture is made: its description, or its image file's bytes.
    struct Recipe;
    void defer(int width, int height, std::shared_ptr<const Recipe> recipe);

private:
    void paintPending() const;
    static bool decodeImage(Texture& t, const std::vector<uint8_t>& encoded, std::string& error);

    int width_ = 0, height_ = 0;
    mutable std::vector<uint8_t> pixels_;
    std::shared_ptr<const Recipe> recipe_;  // none once the pixels were changed in code
    mutable bool unpainted_ = false;
    uint32_t version_ = 1;
    uint64_t serial_;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::TextureFilter, {"Point", 0}, {"Bilinear", 1})
ENG_ENUM_NAMES(eng::TextureWrap, {"Repeat", 0}, {"Clamp", 1})
