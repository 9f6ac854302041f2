// The media platform beside the ffmpeg command doing the same work: decoding a 3-minute MP3 through the
// players' decoding path into the null output, unpaced; encoding 30 s of sound to AAC in MPEG-4 through the
// recorder. Then absolute figures: the longest main is held by a file player's start and by a seek in the
// 3-minute MP3 (goal: under 1 ms), beside the decoder's own open and seek that the player's thread does; the
// longest main is held while a player is let go in the middle of a read on a slow disk (goal: under 1 ms),
// beside the same figure for its opening and beside the read the let-go no longer waits for; the longest main
// is held by a streamed file on a disk whose every read is slow, while it loads, by a seek, and by a let-go
// during and after a seek (goal: under 1 ms whatever a read costs), beside the read itself; the CPU that
// real-time playback takes on the real clock (goal: at most 3 % of one core) and the memory a stream of a
// 10 MB file holds above the process's baseline (goal: 4 MB).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/Date.h"
#include "Foundation/ManualClock.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Sandbox.h"
#include "Foundation/URL.h"
#include "Foundation/WorkInFlight.h"
#include "Media/AudioDecoder.h"
#include "Media/AudioSink.h"
#include "Media/FilePlayer.h"
#include "Media/MediaTesting.h"
#include "Media/Recorder.h"
#include "Media/StreamPlayer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// This run's files, removed when the benchmarks end.
std::string workFolderPath() {
    return (fs::temp_directory_path() / ("media-bench-" + std::to_string(::getpid()))).string();
}

const std::string& workFolder() {
    static const std::string folder = [] {
        std::string path = workFolderPath();
        fs::create_directories(path + "/home");
        ns::setHomeDirectory(path + "/home");
        return path;
    }();
    return folder;
}

// A file made once by the ffmpeg command from its sine source.
std::string made(const std::string& name, const std::string& arguments) {
    const std::string path = workFolder() + "/" + name;
    if (!fs::exists(path)) {
        const std::string command = "ffmpeg -nostdin -loglevel error -y " + arguments + " '" + path + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "media_bench: could not make %s\n", name.c_str());
        }
    }
    return path;
}

std::string threeMinuteMp3() {
    return made("three-minutes.mp3",
                "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=180 -ac 2 -b:a 128k");
}
std::string thirtySecondWav() {
    return made("thirty-seconds.wav", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=30 -ac 2");
}
// About 5.6 MB: the downloaded song the slow-disk figures let go of.
std::string fiveMegabyteMp3() {
    return made("five-megabytes.mp3",
                "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=350 -ac 2 -b:a 128k");
}
// About 10 MB: eleven minutes at 128 kb/s.
std::string tenMegabyteMp3() {
    return made("ten-megabytes.mp3",
                "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=655 -ac 2 -b:a 128k");
}

void runCommand(benchmark::State& state, const std::string& command) {
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the ffmpeg command failed");
            return;
        }
    }
}

void BM_DecodeMp3ToNullOutput(benchmark::State& state) {
    const std::string file = threeMinuteMp3();
    auto sink = media::detail::makeNullSink();
    std::vector<std::int16_t> samples;
    for (auto _ : state) {
        auto decoder = media::detail::AudioDecoder::open(file, nullptr);
        if (!decoder) {
            state.SkipWithError("the file does not open");
            return;
        }
        while (decoder->read(samples, 4096) == media::detail::AudioDecoder::Status::Ok) {
            sink->write(samples.data(), samples.size() / media::detail::kChannels);
            samples.clear();
        }
    }
}
BENCHMARK(BM_DecodeMp3ToNullOutput)->Unit(benchmark::kMillisecond);

void BM_FfmpegCommandDecodeMp3ToNullMuxer(benchmark::State& state) {
    runCommand(state, "ffmpeg -nostdin -loglevel error -threads 1 -i '" + threeMinuteMp3() + "' -f null -");
}
BENCHMARK(BM_FfmpegCommandDecodeMp3ToNullMuxer)->Unit(benchmark::kMillisecond);

ns::Dictionary aacSettings() {
    return ns::Dictionary{{media::AVFormatIDKey, media::kAudioFormatMPEG4AAC},
                          {media::AVSampleRateKey, 44100.0},
                          {media::AVNumberOfChannelsKey, 2},
                          {media::AVEncoderBitRateKey, 12800}};
}

// The recorder on a manual clock, hearing the WAV file: 30 s of clock time are encoded as fast as it can.
void BM_RecorderEncodeAac30s(benchmark::State& state) {
    media::testing::MediaSettings settings;
    settings.input = "file";
    settings.inputFile = thirtySecondWav();
    media::testing::setMediaSettings(&settings);
    const std::string out = workFolder() + "/recorded";
    for (auto _ : state) {
        ns::testing::ManualClockScope clock;
        auto recorder = media::Recorder::initWithURL(ns::URL::fileURLWithPath(out), aacSettings());
        recorder->record();
        ns::testing::advance(30);
        recorder->stop();
        ns::testing::runUntilIdle();
    }
    media::testing::setMediaSettings(nullptr);
}
BENCHMARK(BM_RecorderEncodeAac30s)->Unit(benchmark::kMillisecond);

void BM_FfmpegCommandEncodeAac30s(benchmark::State& state) {
    runCommand(state, "ffmpeg -nostdin -loglevel error -y -threads 1 -i '" + thirtySecondWav() +
                          "' -c:a aac -b:a 12800 -f mp4 '" + workFolder() + "/by-ffmpeg.m4a'");
}
BENCHMARK(BM_FfmpegCommandEncodeAac30s)->Unit(benchmark::kMillisecond);

double threadCpuSeconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The raw library work a start does: the decoder opened on the file and its first chunk of sound.
void BM_RawOpenAndFirstSound(benchmark::State& state) {
    const std::string file = threeMinuteMp3();
    std::vector<std::int16_t> samples;
    for (auto _ : state) {
        auto decoder = media::detail::AudioDecoder::open(file, nullptr);
        samples.clear();
        if (!decoder || decoder->read(samples, 4096) != media::detail::AudioDecoder::Status::Ok) {
            state.SkipWithError("the file does not decode");
            return;
        }
    }
}
BENCHMARK(BM_RawOpenAndFirstSound)->Unit(benchmark::kMicrosecond);

// The raw library work a seek does: the open decoder moved to 1:30 and its first chunk of sound there.
void BM_RawSeekAndFirstSound(benchmark::State& state) {
    auto decoder = media::detail::AudioDecoder::open(threeMinuteMp3(), nullptr);
    if (!decoder) {
        state.SkipWithError("the file does not open");
        return;
    }
    std::vector<std::int16_t> samples;
    for (auto _ : state) {
        samples.clear();
        if (!decoder->seek(90) || decoder->read(samples, 4096) != media::detail::AudioDecoder::Status::Ok) {
            state.SkipWithError("the file does not seek");
            return;
        }
    }
}
BENCHMARK(BM_RawSeekAndFirstSound)->Unit(benchmark::kMicrosecond);

// The longest single piece of main's work (a call, or one pass of the run loop) in real time, passes 10 ms of
// a manual clock apart with the players' work free to run between them.
class MainBlocks {
public:
    explicit MainBlocks(ns::testing::ManualClockScope& clock) : clock_(clock) {}

    template <class Work>
    void timed(const Work& work) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuSeconds();
        work();
        longest_ = std::max(longest_, secondsSince(start));
        longestCpu_ = std::max(longestCpu_, threadCpuSeconds() - cpuStart);
    }
    // Passes until `done`; false when it does not hold within ten seconds of real time.
    template <class Done>
    bool passUntil(const Done& done) {
        const auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (secondsSince(start) > 10) {
                return false;
            }
            ns::RunLoop::main().waitForWork(0.001);
            clock_.clock().setNow(clock_.clock().now() + 0.01);
            timed([] { ns::testing::runUntilIdle(); });
        }
        return true;
    }
    // Answers the longest since the last call, in real time and in main's own CPU time (apart, on a busy
    // machine, from the moments main was not given a core), and starts afresh.
    std::pair<double, double> take() {
        const std::pair<double, double> longest{longest_, longestCpu_};
        longest_ = 0;
        longestCpu_ = 0;
        return longest;
    }

private:
    ns::testing::ManualClockScope& clock_;
    double longest_ = 0;
    double longestCpu_ = 0;
};

// A file player started on the 3-minute MP3 and sent to 1:30, main's passes 10 ms of clock apart (a manual
// clock moved by hand: nothing waits for the decoding thread, as on a device) with the decoding thread free
// to run between them. Counted: the longest single piece of main's work (the factory, play, a seek, one pass)
// while the start and the seek take effect: the longest over the runs and the median run's, in real time and
// in main's own CPU time (apart, on a busy machine, from the moments main was not given a core), and the real
// time until the position moves.
void BM_MainLongestBlockDuringStartAndSeek(benchmark::State& state) {
    const std::string file = threeMinuteMp3();
    using SteadyClock = std::chrono::steady_clock;
    std::vector<double> startRuns, seekRuns, startRunsCpu, seekRunsCpu;
    const auto report = [&](const char* name, std::vector<double> runs) {
        std::sort(runs.begin(), runs.end());
        state.counters[std::string(name) + "_us"] = runs.back() * 1e6;
        state.counters[std::string(name) + "_median_us"] = runs[runs.size() / 2] * 1e6;
    };
    for (auto _ : state) {
        ns::testing::ManualClockScope clock;
        MainBlocks main(clock);
        auto startedAt = SteadyClock::now();
        std::shared_ptr<media::FilePlayer> player;
        main.timed(
            [&] { player = media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(file)); });
        if (!player) {
            state.SkipWithError("the file does not open");
            return;
        }
        main.timed([&] { player->play(); });
        const bool started = main.passUntil([&] { return player->currentTime() >= 0.1; });
        const double startToSound = secondsSince(startedAt);
        const auto [startLongest, startLongestCpu] = main.take();

        startedAt = SteadyClock::now();
        main.timed([&] { player->setCurrentTime(90); });
        const bool sought = main.passUntil([&] { return player->currentTime() >= 90.1; });
        const auto [seekLongest, seekLongestCpu] = main.take();
        if (!started || !sought) {
            state.SkipWithError("the position did not move");
            return;
        }
        startRuns.push_back(startLongest);
        seekRuns.push_back(seekLongest);
        startRunsCpu.push_back(startLongestCpu);
        seekRunsCpu.push_back(seekLongestCpu);
        report("start_main_longest", startRuns);
        report("seek_main_longest", seekRuns);
        report("start_main_longest_cpu", startRunsCpu);
        report("seek_main_longest_cpu", seekRunsCpu);
        state.counters["start_to_sound_ms"] = startToSound * 1e3;
        state.counters["seek_to_sound_ms"] = secondsSince(startedAt) * 1e3;
        player.reset();
    }
}
BENCHMARK(BM_MainLongestBlockDuringStartAndSeek)->Iterations(9)->Unit(benchmark::kMillisecond);

// A slow disk: every read or write of sound bytes by the players takes 30 ms per 64 KB.
constexpr double kSlowSecondsPer64K = 0.030;

void slowFileReads() {
    media::testing::setFileAccessHook([](media::testing::FileAccess, const std::string&, std::size_t length) {
        std::this_thread::sleep_for(
            std::chrono::duration<double>(kSlowSecondsPer64K * static_cast<double>(length) / 65536.0));
    });
}

struct Track : media::AudioFile {
    explicit Track(std::string address) : url(std::move(address)) {}
    ns::URL audioFileURL() const override { return *ns::URL::URLWithString(url); }
    std::string url;
};

// What a player let go of leaves running ends on its own; the figures wait for it between runs.
bool workEnded() {
    return ns::testing::settleWorkInFlight(30).empty() && media::testing::liveDecodingThreads() == 0;
}

// A player on the 5.6 MB MP3 on a slow disk, let go in the middle of a read, as a listener leaves a song
// (range 0: a streamed file, 0.3 s of real time after it started, its loading two thirds to go; range 1: a
// file player, right after it was sent to 5:00, the seek reading forward). Counted: main's longest piece of
// work while the player opens, and while it is let go, until its work has ended; beside them the raw library
// work the let-go would otherwise wait for, once per run (range 0: the whole file read in parts as the
// streamed file's loading reads it; range 1: the open decoder moved to 5:00 on the slow file and its first
// sound there), and the let-go's figure as a share of it.
void BM_MainLongestBlockLettingGoMidRead(benchmark::State& state) {
    const bool streamed = state.range(0) == 0;
    const std::string file = fiveMegabyteMp3();
    const ns::URL url = ns::URL::fileURLWithPath(file);
    std::vector<double> openRuns, letGoRuns, openRunsCpu, letGoRunsCpu, rawRuns;
    slowFileReads();
    for (auto _ : state) {
        ns::testing::ManualClockScope clock;
        MainBlocks main(clock);
        std::shared_ptr<media::FilePlayer> player;
        std::shared_ptr<media::StreamPlayer> stream;
        const auto position = [&] { return streamed ? stream->currentTime() : player->currentTime(); };
        main.timed([&] {
            if (streamed) {
                stream =
                    media::StreamPlayer::streamerWithAudioFile(std::make_shared<Track>(url.absoluteString()));
                stream->play();
            } else {
                player = media::FilePlayer::initWithContentsOfURL(url);
                player->play();
            }
        });
        const auto startedAt = std::chrono::steady_clock::now();
        if (!main.passUntil([&] { return position() > 0.05; })) {
            state.SkipWithError("the position did not move");
            return;
        }
        const auto [open, openCpu] = main.take();
        if (streamed) {
            main.passUntil([&] { return secondsSince(startedAt) >= 0.3; });
            main.take();
            main.timed([&] {
                stream->stop();
                stream.reset();
            });
        } else {
            main.timed([&] {
                player->setCurrentTime(300);
                player.reset();
            });
        }
        if (!main.passUntil([] { return media::testing::liveDecodingThreads() == 0; }) || !workEnded()) {
            state.SkipWithError("the player's work did not end");
            return;
        }
        const auto [letGo, letGoCpu] = main.take();

        double raw = 0;
        if (streamed) {
            const auto rawStart = std::chrono::steady_clock::now();
            std::ifstream in(file, std::ios::binary);
            std::vector<char> part(64 * 1024);
            while (in.read(part.data(), static_cast<std::streamsize>(part.size())) || in.gcount() > 0) {
                std::this_thread::sleep_for(std::chrono::duration<double>(kSlowSecondsPer64K));
            }
            raw = secondsSince(rawStart);
        } else {
            auto decoder = media::detail::AudioDecoder::open(file, nullptr);
            std::vector<std::int16_t> samples;
            const auto rawStart = std::chrono::steady_clock::now();
            if (!decoder || !decoder->seek(300) ||
                decoder->read(samples, 4096) != media::detail::AudioDecoder::Status::Ok) {
                state.SkipWithError("the file does not seek");
                return;
            }
            raw = secondsSince(rawStart);
        }

        openRuns.push_back(open);
        letGoRuns.push_back(letGo);
        openRunsCpu.push_back(openCpu);
        letGoRunsCpu.push_back(letGoCpu);
        rawRuns.push_back(raw);
        const auto longestOf = [](const std::vector<double>& runs) {
            return *std::max_element(runs.begin(), runs.end());
        };
        state.counters["open_main_longest_us"] = longestOf(openRuns) * 1e6;
        state.counters["letgo_main_longest_us"] = longestOf(letGoRuns) * 1e6;
        state.counters["open_main_longest_cpu_us"] = longestOf(openRunsCpu) * 1e6;
        state.counters["letgo_main_longest_cpu_us"] = longestOf(letGoRunsCpu) * 1e6;
        state.counters["raw_call_ms"] = longestOf(rawRuns) * 1e3;
        state.counters["letgo_over_raw"] =
            longestOf(letGoRuns) / std::max(1e-9, *std::min_element(rawRuns.begin(), rawRuns.end()));
    }
    media::testing::setFileAccessHook(nullptr);
}
BENCHMARK(BM_MainLongestBlockLettingGoMidRead)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// A streamed file, the 5.6 MB MP3, on a disk where every access takes `range(0)` ms whatever its size: the
// loading's reads ahead and the decoding's reads of what arrived alike. Counted, the longest over the runs of
// main's longest piece of work (a call, or one pass), in real time and in main's own CPU time: from the start
// until the sound plays and 1.5 s of real time on while the file goes on loading; from a seek (half-way into
// what arrived) until the sound goes on there; the let-go right after such a seek took effect; and, in a
// second stream, the let-go while a read the seek made is under way. Beside them the raw read: one 64 KB part
// of the file read through the same slow disk, and the longest of the figures as a share of it.
void BM_StreamedFileOnSlowReads(benchmark::State& state) {
    const double readSeconds = static_cast<double>(state.range(0)) / 1e3;
    const std::string file = fiveMegabyteMp3();
    const std::string url = ns::URL::fileURLWithPath(file).absoluteString();
    {
        // The figures are those of a process that has streamed before: the libraries' first use is not a
        // read.
        ns::testing::ManualClockScope clock;
        auto warmUp = media::StreamPlayer::streamerWithAudioFile(std::make_shared<Track>(url));
        warmUp->play();
        ns::testing::spinUntil([&] { return warmUp->status() == media::StreamPlayerStatusPlaying; }, 10);
        warmUp->stop();
        workEnded();
    }
    auto slowReadsMade = std::make_shared<std::atomic<int>>(0);  // the decoding's reads of what arrived
    media::testing::setFileAccessHook(
        [readSeconds, slowReadsMade](media::testing::FileAccess access, const std::string&, std::size_t) {
            if (access == media::testing::FileAccess::StreamRead) {
                ++*slowReadsMade;
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(readSeconds));
        });
    struct Figure {
        explicit Figure(const char* figureName) : name(figureName) {}
        const char* name;
        std::vector<double> runs, runsCpu;
    };
    Figure load{"load"}, seek{"seek"}, letGoAfterSeek{"letgo_after_seek"},
        letGoDuringSeek{"letgo_during_seek"};
    std::vector<double> rawRuns;
    for (auto _ : state) {
        ns::testing::ManualClockScope clock;
        MainBlocks main(clock);
        const auto keep = [&](Figure& figure) {
            const auto [longest, longestCpu] = main.take();
            figure.runs.push_back(longest);
            figure.runsCpu.push_back(longestCpu);
        };
        // Plays a stream until its sound comes; false when it does not.
        const auto started = [&](std::shared_ptr<media::StreamPlayer>& stream) {
            main.timed([&] {
                stream = media::StreamPlayer::streamerWithAudioFile(std::make_shared<Track>(url));
                stream->play();
            });
            return main.passUntil([&] { return stream->currentTime() > 0.05; });
        };
        // Sends the stream half-way into what arrived; answers where.
        const auto seekHalfWay = [&](media::StreamPlayer& stream) {
            const double target = 0.5 * stream.duration() * stream.bufferingRatio();
            main.timed([&] { stream.setCurrentTime(target); });
            return target;
        };
        const auto letGo = [&](std::shared_ptr<media::StreamPlayer>& stream) {
            main.timed([&] {
                stream->stop();
                stream.reset();
            });
        };
        const auto ended = [&] {
            return main.passUntil([] { return media::testing::liveDecodingThreads() == 0; }) && workEnded();
        };

        std::shared_ptr<media::StreamPlayer> stream;
        if (!started(stream)) {
            state.SkipWithError("the sound did not start");
            return;
        }
        const auto loading = std::chrono::steady_clock::now();
        main.passUntil([&] { return secondsSince(loading) >= 1.5; });
        keep(load);
        const double target = seekHalfWay(*stream);
        if (stream->duration() <= 0 ||
            !main.passUntil([&] { return stream->currentTime() >= target + 0.05; })) {
            state.SkipWithError("the seek did not take effect");
            return;
        }
        keep(seek);
        letGo(stream);
        keep(letGoAfterSeek);
        if (!ended()) {
            state.SkipWithError("the stream's work did not end");
            return;
        }
        main.take();

        if (!started(stream)) {
            state.SkipWithError("the sound did not start");
            return;
        }
        const int readsBefore = slowReadsMade->load();
        seekHalfWay(*stream);
        main.passUntil([&] { return slowReadsMade->load() > readsBefore; });
        main.take();
        letGo(stream);
        keep(letGoDuringSeek);
        if (!ended()) {
            state.SkipWithError("the stream's work did not end");
            return;
        }
        main.take();

        // The raw read, through the same slow disk.
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<std::uint8_t> part(64 * 1024);
        const auto rawStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(readSeconds));
        const bool read = fd >= 0 && ::pread(fd, part.data(), part.size(), 1 << 20) > 0;
        rawRuns.push_back(secondsSince(rawStart));
        if (fd >= 0) {
            ::close(fd);
        }
        if (!read) {
            state.SkipWithError("the file does not read");
            return;
        }

        const auto longestOf = [](const std::vector<double>& runs) {
            return *std::max_element(runs.begin(), runs.end());
        };
        double worst = 0;
        for (const Figure* figure : {&load, &seek, &letGoAfterSeek, &letGoDuringSeek}) {
            state.counters[std::string(figure->name) + "_main_longest_us"] = longestOf(figure->runs) * 1e6;
            state.counters[std::string(figure->name) + "_main_longest_cpu_us"] =
                longestOf(figure->runsCpu) * 1e6;
            worst = std::max(worst, longestOf(figure->runs));
        }
        state.counters["raw_read_ms"] = longestOf(rawRuns) * 1e3;
        state.counters["worst_over_raw"] =
            worst / std::max(1e-9, *std::min_element(rawRuns.begin(), rawRuns.end()));
    }
    media::testing::setFileAccessHook(nullptr);
}
BENCHMARK(BM_StreamedFileOnSlowReads)->Arg(30)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// Ten seconds of a file played on the real clock through the null output: the share of one core it takes.
void BM_RealTimePlaybackCpu(benchmark::State& state) {
    const std::string file = threeMinuteMp3();
    for (auto _ : state) {
        auto player = media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(file));
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        player->play();
        ns::RunLoop::main().runUntilDate(ns::Date::dateWithTimeIntervalSinceNow(10.0));
        const double cpu = processCpuSeconds() - cpuStart;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
        state.counters["position_s"] = player->currentTime();
    }
}
BENCHMARK(BM_RealTimePlaybackCpu)->Iterations(1)->Unit(benchmark::kSecond);

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

// A 10 MB file streamed from the demo server (its own process, so what it holds is not counted) and played on
// a manual clock until all of it arrived: the highest resident memory seen above what the process held
// before.
void BM_StreamTenMegabytesPeakMemory(benchmark::State& state) {
    const std::string file = tenMegabyteMp3();
    fs::create_directories(workFolder() + "/content");
    fs::copy_file(file, workFolder() + "/content/big.mp3", fs::copy_options::overwrite_existing);
    std::ofstream(workFolder() + "/settings.json") << R"({"api": {"requestCipherKey": "12345678"}})";
    // The server writes its port as the first line of its standard output.
    int output[2];
    if (::pipe(output) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    std::vector<std::string> args = {
        DQ_DEMO_SERVER,           "--port", "0", "--settings", workFolder() + "/settings.json", "--content",
        workFolder() + "/content"};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t server = 0;
    const bool spawned = posix_spawn(&server, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    char line[64] = {};
    std::size_t length = 0;
    while (spawned && length + 1 < sizeof line && ::read(output[0], line + length, 1) == 1 &&
           line[length] != '\n') {
        ++length;
    }
    if (!spawned || length == 0) {
        state.SkipWithError("the demo server did not start");
        ::close(output[0]);
        return;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(std::atoi(line)) + "/big.mp3";
    for (auto _ : state) {
        ns::testing::ManualClockScope clock;
        {
            // The baseline is a process that has streamed before: the libraries' code and tables and the
            // network thread are in memory already.
            auto warmUp = media::StreamPlayer::streamerWithAudioFile(std::make_shared<Track>(url));
            warmUp->play();
            ns::testing::spinUntil([&] { return warmUp->status() == media::StreamPlayerStatusPlaying; }, 10);
            ns::testing::advance(0.5);
            warmUp->stop();
        }
        const long baseline = residentKilobytes();
        long peak = baseline;
        auto player = media::StreamPlayer::streamerWithAudioFile(std::make_shared<Track>(url));
        player->play();
        for (int i = 0; i < 4000 && player->bufferingRatio() < 1.0; ++i) {
            ns::testing::spinUntil([&] { return player->bufferingRatio() >= 1.0; }, 0.005);
            ns::testing::advance(0.05);
            peak = std::max(peak, residentKilobytes());
        }
        ns::testing::advance(1);
        peak = std::max(peak, residentKilobytes());
        state.counters["peak_kB_above_baseline"] = static_cast<double>(peak - baseline);
        state.counters["arrived"] = player->bufferingRatio();
        player->stop();
    }
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    ::close(output[0]);
}
BENCHMARK(BM_StreamTenMegabytesPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    fs::remove_all(workFolderPath(), error);
    return 0;
}
