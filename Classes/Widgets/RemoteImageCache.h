#pragma once
// The app's look-ups and clearing on the shared image cache (ui::ImageCache::sharedImageCache, its folder
// Caches/DQ/DQ_Image once RemoteImageLoader::install has run). A key is a picture URL's absolute text; the
// existence check parses the text as a URL first, and a text that is no URL counts as absent. Any thread.

#include <optional>
#include <string>

#include "Render/Image.h"

namespace RemoteImageCache {

// Whether the key's file is in the disk folder; NO for no key or a text that is no URL.
bool isImageExistOnDiskForNameKey(const std::optional<std::string>& key);
// The folder's path plus the key's MD5 file name; none for no key.
std::optional<std::string> cachedPathForKey(const std::optional<std::string>& key);
std::string getDiskCachePath();
// From memory, else from disk (then kept in memory), synchronously on the calling thread; nothing is
// downloaded. None for no key.
ui::ImagePtr getImageForKey(const std::optional<std::string>& key);
// Deletes the folder with its files and makes it again, before returning.
void clearDiskSync();

}  // namespace RemoteImageCache
