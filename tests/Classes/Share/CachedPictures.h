#pragma once
// The shared image cache for one test: its folder is the test's own, and pictures put in its memory, under
// the URL texts the image loaders key them by, are taken out again when this goes (the cache itself lives
// for the whole program).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/FileManager.h"
#include "Foundation/Value.h"
#include "Render/Image.h"
#include "UIKit/ImageCache.h"
#include "support/TempDir.h"

class CachedPictures {
public:
    CachedPictures() { cache().setDiskCachePath(folder_.path()); }
    CachedPictures(const CachedPictures&) = delete;
    CachedPictures& operator=(const CachedPictures&) = delete;
    ~CachedPictures() {
        for (const std::string& key : keys_) cache().removeImageForKey(key, false);
    }

    void put(const std::string& key, const ui::ImagePtr& picture) {
        cache().storeImage(picture, key, false);
        keys_.push_back(key);
    }
    // The key's file in the cache's folder holds these bytes.
    void putFile(const std::string& key, const ns::Data& bytes) {
        ASSERT_TRUE(ns::writeToFile(bytes, cache().cachePathForKey(key)));
    }

private:
    static ui::ImageCache& cache() { return ui::ImageCache::sharedImageCache(); }

    testing_support::TempDir folder_;
    std::vector<std::string> keys_;
};
