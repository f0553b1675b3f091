// The texture manager: file textures by name, created textures, the null texture, reloading.
#include "view/TextureManager.h"

#include "core/Directory.h"
#include "core/Log.h"
#include "platform/render/ImageFile.h"
#include "platform/render/RenderDevice.h"
#include "view/DirectX.h"

namespace TarnView
{

namespace
{
// Keeps texture records in two containers, file images by name and created blanks in order, and
// hands out pointers to them. Textures come and go inside a record while the record itself stays,
// so Unload, ReleaseAll and the reloads never invalidate a caller's pointer. What a record holds
// besides its texture (color key, size) is what ReloadAll needs to make the texture again. Both
// ways to a texture go through the owner's device and give null without one.
constexpr const char* LOAD = "TarnView::TextureManager::Load";
}

TextureManager::TextureManager(DirectX* owner) : owner_(owner) {}

TextureManager::~TextureManager()
{
    ReleaseAll();
}

std::unique_ptr<Platform::Texture> TextureManager::CreateTexture(int32_t width, int32_t height)
{
    Platform::RenderDevice* device = owner_ ? owner_->GetDevice() : nullptr;
    // The sizes are checked before the casts below: -1 would become 4294967295 as a uint32_t.
    if (device == nullptr || width <= 0 || height <= 0)
    {
        return nullptr;
    }
    return device->CreateTexture(uint32_t(width), uint32_t(height));
}

std::unique_ptr<Platform::Texture> TextureManager::LoadFile(const std::string& name, uint32_t colorKey,
                                                            Platform::ImageInfo* info)
{
    Platform::RenderDevice* device = owner_ ? owner_->GetDevice() : nullptr;
    if (device == nullptr)
    {
        return nullptr;
    }
    return device->CreateTextureFromFile(name, colorKey, info);
}

TextureInfo* TextureManager::Load(const std::string& name)
{
    if (auto found = fileTextures_.find(name); found != fileTextures_.end())
    {
        return &found->second;
    }
    Platform::ImageInfo info;
    std::unique_ptr<Platform::Texture> texture = LoadFile(name, COLOR_KEY, &info);
    if (!texture)
    {
        Tarn::LogInfo("%s [%s] Not Find. Return NullTexture", LOAD, name.c_str());
        // Has to follow the failed load directly, because the error text it reads is that of the
        // last image and carries no name.
        LogWhyNotLoaded(name);
        return GetNullTexture();
    }
    // The record is made only after the load worked, so a failed name leaves no entry and the next
    // Load tries the file again.
    TextureInfo& record = fileTextures_[name];
    record.texture = std::move(texture);
    record.colorKey = COLOR_KEY;
    record.width = int32_t(info.width);
    record.height = int32_t(info.height);
    return &record;
}

bool TextureManager::Reload(const std::string& name)
{
    const auto found = fileTextures_.find(name);
    if (found == fileTextures_.end())
    {
        return false;
    }
    TextureInfo& record = found->second;
    Platform::ImageInfo info;
    // Loaded into a local first, with the key the record was made with; the old texture is
    // replaced only once the new one exists.
    std::unique_ptr<Platform::Texture> texture = LoadFile(name, record.colorKey, &info);
    if (!texture)
    {
        LogWhyNotLoaded(name);
        return false;
    }
    record.texture = std::move(texture);
    // The edited image may have another size, so the record's size follows it.
    record.width = int32_t(info.width);
    record.height = int32_t(info.height);
    return true;
}

// A file that is there was found: its loss is a damaged image, not a missing one.
void TextureManager::LogWhyNotLoaded(const std::string& name) const
{
    // Without a device LoadFile never tries the image, so there would be no decoding error to
    // report.
    if (owner_ == nullptr || owner_->GetDevice() == nullptr || !Tarn::Directory::FileExists(name))
    {
        return;
    }
    const std::string& reason = Platform::LastImageError();
    if (reason.empty())
    {
        Tarn::LogError("%s [%s] was decoded, but the device gave no texture for it.", LOAD, name.c_str());
        return;
    }
    Tarn::LogError("%s [%s] exists but could not be decoded: %s", LOAD, name.c_str(), reason.c_str());
}

TextureInfo* TextureManager::CreateBlank(int32_t width, int32_t height)
{
    std::unique_ptr<Platform::Texture> texture = CreateTexture(width, height);
    if (!texture)
    {
        return nullptr;
    }
    TextureInfo& record = createdTextures_.emplace_back();
    record.texture = std::move(texture);
    record.width = width;
    record.height = height;
    return &record;
}

TextureInfo* TextureManager::Find(const std::string& name)
{
    auto found = fileTextures_.find(name);
    return found != fileTextures_.end() ? &found->second : nullptr;
}

bool TextureManager::Unload(const std::string& name)
{
    TextureInfo* record = Find(name);
    if (record == nullptr)
    {
        return false;
    }
    // Load still finds this record and returns it as it is, with a null texture; Reload or
    // ReloadAll fills it again.
    record->texture.reset();
    return true;
}

TextureInfo* TextureManager::GetNullTexture()
{
    if (nullTexture_ == nullptr)
    {
        // The record has a size but a null texture, so whoever draws it must allow for that. It
        // sits among the created textures, so ReloadAll gives it a blank 128 x 128 texture like
        // the others.
        TextureInfo& record = createdTextures_.emplace_back();
        record.width = NULL_TEXTURE_SIZE;
        record.height = NULL_TEXTURE_SIZE;
        nullTexture_ = &record;
    }
    return nullTexture_;
}

// Only the textures go: names, keys and sizes stay, so ReloadAll can rebuild from them afterwards.
void TextureManager::ReleaseAll()
{
    for (auto& [name, record] : fileTextures_)
    {
        record.texture.reset();
    }
    for (TextureInfo& record : createdTextures_)
    {
        record.texture.reset();
    }
}

void TextureManager::ReloadAll()
{
    for (auto& [name, record] : fileTextures_)
    {
        record.texture.reset();
        // Unlike Reload, the old texture is already gone here, so a file that fails to load leaves
        // null. No image info is asked for, so width and height keep their earlier values.
        record.texture = LoadFile(name, record.colorKey, nullptr);
    }
    for (TextureInfo& record : createdTextures_)
    {
        record.texture.reset();
        record.texture = CreateTexture(record.width, record.height);
    }
    std::unique_ptr<Platform::Texture> blank = CreateTexture(NULL_TEXTURE_SIZE, NULL_TEXTURE_SIZE);
    if (!blank)
    {
        // The next GetNullTexture call then makes a fresh record without a texture.
        nullTexture_ = nullptr;
        return;
    }
    TextureInfo& record = createdTextures_.emplace_back();
    record.texture = std::move(blank);
    record.width = NULL_TEXTURE_SIZE;
    record.height = NULL_TEXTURE_SIZE;
    // Later failed loads get this record, while pointers to the earlier placeholder stay valid
    // because its record remains in createdTextures_.
    nullTexture_ = &record;
}

} // namespace TarnView
