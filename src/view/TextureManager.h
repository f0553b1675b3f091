// TextureManager: every texture of the renderer. Image files are loaded once by name, blank textures
// are made for the glyphs, a placeholder stands in for images that cannot be loaded, and everything
// is rebuilt on a new device after the renderer recreated its own.
#pragma once

#include "platform/render/Texture.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

namespace TarnView
{

class DirectX;

// One texture record. Records stay at their address for the manager's lifetime; callers keep the
// record, not the texture, so that a reloaded texture reaches them.
struct TextureInfo
{
    std::unique_ptr<Platform::Texture> texture; // null when released, not loadable or not made yet
    uint32_t colorKey = 0;                      // file textures: the key applied when loading
    int32_t width = 0;                          // file textures: the source image's size
    int32_t height = 0;
};

class TextureManager
{
public:
    static constexpr uint32_t COLOR_KEY = 0xFFFF00FF;
    static constexpr int32_t NULL_TEXTURE_SIZE = 128;

    explicit TextureManager(DirectX* owner);
    ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // The record of an image file (names compare exactly), loaded on first request; the null
    // texture when the file cannot be loaded. Never null.
    TextureInfo* Load(const std::string& name);
    // A blank texture of that size, recorded; null (nothing recorded) when the device makes none.
    TextureInfo* CreateBlank(int32_t width, int32_t height);
    // The file record of that name, or null; never loads.
    TextureInfo* Find(const std::string& name);
    // Releases a file's texture and keeps its record; false for a name never loaded.
    bool Unload(const std::string& name);
    // Reads a file's texture again into its record, so that everything drawing the record draws
    // the new picture. False, the running texture kept, for a name never loaded or a file that
    // does not load (a picture saved half-way, or broken).
    bool Reload(const std::string& name);
    // The placeholder: a 128 x 128 record, made on first need without a texture.
    TextureInfo* GetNullTexture();
    void ReleaseAll();
    // After a device recreation: files loaded again, created records given blank textures.
    void ReloadAll();

    size_t FileCount() const { return fileTextures_.size(); }
    size_t CreatedCount() const { return createdTextures_.size(); }

private:
    void LogWhyNotLoaded(const std::string& name) const;
    std::unique_ptr<Platform::Texture> CreateTexture(int32_t width, int32_t height);
    std::unique_ptr<Platform::Texture> LoadFile(const std::string& name, uint32_t colorKey,
                                                Platform::ImageInfo* info);

    std::unordered_map<std::string, TextureInfo> fileTextures_; // node-based: records never move
    std::deque<TextureInfo> createdTextures_;                   // grows at the end: records never move
    TextureInfo* nullTexture_ = nullptr;
    DirectX* owner_;
};

} // namespace TarnView
