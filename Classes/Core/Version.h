#pragma once
// Version: a newer build of the app as the server describes it (what changed, where to get it, how to
// prompt). Only the update-version reply parser makes one; once handed on it is only read, from any thread.

#include <optional>
#include <string>

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Object.h"

class Version : public ns::Object {
public:
    using Text = std::optional<std::string>;

    std::string className() const override { return "Version"; }

    // Only the description, the version, the web address and the prompt are kept in an archive.
    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

    const Text& changedate() const { return changedate_; }
    void setChangedate(Text value) { changedate_ = std::move(value); }
    const Text& desc() const { return desc_; }
    void setDesc(Text value) { desc_ = std::move(value); }
    const Text& download() const { return download_; }
    void setDownload(Text value) { download_ = std::move(value); }
    const Text& md5() const { return md5_; }
    void setMd5(Text value) { md5_ = std::move(value); }
    const Text& poptime() const { return poptime_; }
    void setPoptime(Text value) { poptime_ = std::move(value); }
    const Text& version() const { return version_; }
    void setVersion(Text value) { version_ = std::move(value); }
    const Text& wapurl() const { return wapurl_; }
    void setWapurl(Text value) { wapurl_ = std::move(value); }
    const Text& prompt() const { return prompt_; }
    void setPrompt(Text value) { prompt_ = std::move(value); }

private:
    Text changedate_;
    Text desc_;
    Text download_;
    Text md5_;
    Text poptime_;
    Text version_;
    Text wapurl_;
    Text prompt_;
};
