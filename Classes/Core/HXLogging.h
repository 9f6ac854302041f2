#pragma once
// HXLogging: a small file logger. Lines go, with an optional local time stamp, into "MyLog.txt" in the caches
// folder; the file is emptied and given a header line (bundle, version, build time) when the logger is made.
// Once closed or cleared the logger stays without a file and drops what it is given. No lock of its own: use
// one logger from one thread.

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Foundation/Object.h"

class HXLogging : public ns::Object {
public:
    // init: opens the file for writing and writes the header; a file that cannot be opened leaves the logger
    // without one (and a console line "create file failed,").
    HXLogging();
    ~HXLogging() override;
    HXLogging(const HXLogging&) = delete;
    HXLogging& operator=(const HXLogging&) = delete;

    std::string className() const override { return "HXLogging"; }

    // The one logger, made on first use (any thread).
    static std::shared_ptr<HXLogging> main();

    // With a time stamp "yy-MM-dd HH:mm:ss.SSS  " in local time when asked; an empty text writes nothing.
    void log(std::string_view text, bool withTime = true);
    void logTimeStamp();
    void flush();
    void close();
    // Closes and removes the file; the logger writes nothing afterwards.
    void clear();

    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string fileName) { fileName_ = std::move(fileName); }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::string fileName_;
    std::unique_ptr<std::FILE, FileCloser> file_;
};
