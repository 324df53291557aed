#pragma once
// What the fuzz targets share: a scratch folder of their own for the file a
// target reads, and the data folder they load the shipped assets from.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"

namespace fuzz {

// The shipped data: $KEYCARD_DATA, else the source tree's assets.
inline std::string dataDir() {
    const char* env = std::getenv("KEYCARD_DATA");
    return env && *env ? env : std::string(KEYCARD_SOURCE_DIR) + "/assets";
}

// A fresh folder under $TMPDIR for this process, removed at exit.
inline const std::string& scratchDir() {
    static const std::string dir = [] {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/keycard-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        static struct Remover {
            std::string d;
            ~Remover() {
                std::error_code ec;
                std::filesystem::remove_all(d, ec);
            }
        } remover{tmpl};
        return tmpl;
    }();
    return dir;
}

inline void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

// A million log lines would only slow the search down.
// Every line is still kept (bounded), none is printed: a level past Error.
inline void quietLog() {
    eng::Log::setEchoLevel(static_cast<eng::LogLevel>(static_cast<int>(eng::LogLevel::Error) + 1));
}

}  // namespace fuzz
