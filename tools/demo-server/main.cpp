// demo-server --port N --settings FILE --content DIR [--media DIR] [--host ADDRESS] [--script FILE]
// Serves the app's API and the sample content on loopback. With --port 0 a free port is chosen and printed as
// the first line of standard output; every request then follows as one JSON line.

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>

#include "tools/demo-server/DemoServer.h"

namespace {

int usage() {
    std::cerr << "usage: demo-server --port N --settings FILE --content DIR [--media DIR] [--host ADDRESS]"
                 " [--script FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    demo::DemoServer::Options options;
    options.contentDir = DQ_DEMO_CONTENT_DIR;
    options.mediaDir = DQ_DEMO_MEDIA_DIR;
    std::string settingsPath;
    std::string scriptPath;
    bool portGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        const std::string value = argv[++i];
        if (arg == "--port") {
            try {
                options.port = std::stoi(value);
            } catch (...) {
                return usage();
            }
            if (options.port < 0 || options.port > 65535) {
                return usage();
            }
            portGiven = true;
        } else if (arg == "--settings") {
            settingsPath = value;
        } else if (arg == "--content") {
            options.contentDir = value;
        } else if (arg == "--media") {
            options.mediaDir = value;
        } else if (arg == "--host") {
            options.host = value;
        } else if (arg == "--script") {
            scriptPath = value;
        } else {
            return usage();
        }
    }
    if (!portGiven || settingsPath.empty()) {
        return usage();
    }
    const auto key = demo::cipherKeyFromSettings(settingsPath);
    if (!key) {
        std::cerr << "demo-server: no api.requestCipherKey in " << settingsPath << "\n";
        return 1;
    }
    options.cipherKey = *key;
    options.microblogAppKey = demo::microblogAppKeyFromSettings(settingsPath).value_or("");
    static std::mutex outputMutex;
    options.logLine = [](const std::string& line) {
        std::lock_guard lock(outputMutex);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };

    demo::DemoServer server(options);
    if (!scriptPath.empty()) {
        std::string error;
        if (!demo::loadScript(server, scriptPath, &error)) {
            std::cerr << "demo-server: " << error << "\n";
            return 1;
        }
    }
    // The serving threads inherit a mask without the stop signals, so only the wait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    if (!server.start()) {
        std::cerr << "demo-server: cannot listen on " << options.host << ":" << options.port << "\n";
        return 1;
    }
    {
        std::lock_guard lock(outputMutex);
        std::printf("%d\n", server.port());
        std::fflush(stdout);
    }
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
