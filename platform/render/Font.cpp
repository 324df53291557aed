/*
 * Opens a font file through SDL_ttf at the sizes asked for, keeping one handle per size until the
 * font is destroyed, and finds the file for a font name.
 */
#include "platform/render/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "platform/Log.h"

namespace eng {

Font::~Font() {
    // Once the library has been shut down its handles must not be closed.
    for (auto& [size, f] : sizes_)
        if (f && TTF_WasInit()) TTF_CloseFont(f);
}

_TTF_Font* Font::atSize(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto it = sizes_.find(pixelSize); it != sizes_.end()) return it->second;
    // Sizes opened before a failure are still served by the lookup above; new ones are no longer
    // tried.
    if (failed_) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::error(std::string("font library: ") + TTF_GetError());
        failed_ = true;
        return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(path_.c_str(), pixelSize);
    if (!f) {
        Log::error(path_ + ": cannot open the font: " + TTF_GetError());
        failed_ = true;
        return nullptr;
    }
    sizes_[pixelSize] = f;
    return f;
}

std::string Font::locate(const std::string& dataDir, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string n = name.empty() ? kDefaultName : name;
    // Keeps the name inside the two font directories searched below, where the data directory's
    // own file wins.
    if (n.find('/') != std::string::npos || n.find("..") != std::string::npos) return "";
    fs::path own = fs::path(dataDir) / "fonts" / (n + ".ttf");
    if (fs::is_regular_file(own, ec)) return own.string();
    fs::path sys = fs::path("/usr/share/fonts/truetype/dejavu") / (n + ".ttf");
    if (fs::is_regular_file(sys, ec)) return sys.string();
    return "";
}

}  // namespace eng
