#pragma once
#include <map>
#include <string>

#include "platform/AssetStore.h"

struct _TTF_Font;

namespace eng {

// A TrueType face, opened at each pixel size on first use. Loading the asset
// only checks that the file exists, so headless runs never touch the font
// library. Names: "DejaVuSans" (the default) and the other DejaVu faces from
// the system fonts, or `<data>/fonts/NAME.ttf`.
class Font : public Asset {
public:
    static constexpr const char* kAssetKind = "font";
    static constexpr const char* kDefaultName = "DejaVuSans";

    explicit Font(std::string path) : path_(std::move(path)) {}
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }
    // The face at `pixelSize` (clamped to 1..512); nullptr if it cannot be
    // opened (said once in the log).
    _TTF_Font* atSize(int pixelSize);

    // The file for a font name, or "" when there is none.
    static std::string locate(const std::string& dataDir, const std::string& name);

private:
    std::string path_;
    std::map<int, _TTF_Font*> sizes_;
    bool failed_ = false;
};

}  // namespace eng
