// demo-media OUTPUT_DIR [CONTENT_DIR ESPEAK]
// Writes the demo server's binary sample files (pictures and audio) below OUTPUT_DIR/media, the names the
// content's JSON and pages point at. They are made at build time rather than committed: small, deterministic,
// and free of anyone's rights. Pictures are drawn with Cairo (PNG) and saved through gdk-pixbuf (JPEG); audio
// is encoded to MP3 with FFmpeg's libraries: songs are short tunes, and each dialogue line is its own Chinese
// text spoken by espeak-ng (a tune where the content gives no text or the speaker cannot be run).

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Foundation/UniqueHandle.h"

// Passed to posix_spawn so espeak-ng runs with this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using Surface = ns::UniqueHandle<cairo_surface_t, cairo_surface_destroy>;
using Context = ns::UniqueHandle<cairo_t, cairo_destroy>;

// Channels range from 0 to 1, as Cairo's colour calls take them.
struct Rgb {
    double r, g, b;
};

// A muted palette: every picture gets two of these for its gradient.
const Rgb kPalette[] = {
    {0.20, 0.45, 0.65}, {0.85, 0.55, 0.25}, {0.35, 0.60, 0.35}, {0.70, 0.30, 0.35}, {0.45, 0.40, 0.70},
    {0.25, 0.60, 0.60}, {0.80, 0.70, 0.30}, {0.50, 0.35, 0.25}, {0.30, 0.30, 0.40}, {0.60, 0.65, 0.75},
};
// Used as the modulus that maps any non-negative seed onto a palette entry.
constexpr int kPaletteSize = sizeof kPalette / sizeof kPalette[0];

// A landscape-like picture: sky gradient, a sun, hills, and the picture's number in a corner so that pictures
// are told apart at a glance on the screens.
Surface drawPicture(int width, int height, int seed, const std::string& label) {
    // RGB24 has no alpha, which writeJpeg relies on when it drops the top byte of each pixel word.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    Context context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    // Seed 1 picks entries 1 and (1*3+1)%10 = 4; seed 21 picks the same pair but places its sun
    // elsewhere.
    const Rgb top = kPalette[seed % kPaletteSize];
    const Rgb bottom = kPalette[(seed * 3 + 1) % kPaletteSize];
    {
        ns::UniqueHandle<cairo_pattern_t, cairo_pattern_destroy> sky(
            cairo_pattern_create_linear(0, 0, 0, height));
        cairo_pattern_add_color_stop_rgb(sky.get(), 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(sky.get(), 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(cr, sky.get());
        cairo_paint(cr);
    }

    cairo_set_source_rgba(cr, 1.0, 0.95, 0.8, 0.85);
    // The sun's centre moves with the seed: seed 1 gives (37%100)/100 = 0.37, so x = 0.422 of the
    // width, 135 px on a 320 px photo, with radius 24 px at height 200.
    cairo_arc(cr, width * (0.2 + 0.6 * ((seed * 37) % 100) / 100.0), height * 0.3, height * 0.12, 0,
              2 * M_PI);
    cairo_fill(cr);

    // Two ridges, the second drawn later and so in front: base lines at 0.62 and 0.74 of the
    // height, colours darkened to 0.6 and 0.8 of their palette entry.
    for (int layer = 0; layer < 2; ++layer) {
        const Rgb hill = kPalette[(seed + 4 + layer * 2) % kPaletteSize];
        cairo_set_source_rgb(cr, hill.r * (0.6 + 0.2 * layer), hill.g * (0.6 + 0.2 * layer),
                             hill.b * (0.6 + 0.2 * layer));
        cairo_move_to(cr, 0, height);
        for (int x = 0; x <= width; x += 4) {
            // One sine period spans 2π·width/5, about 1.26 widths; the amplitude is 0.08 of the
            // height, and the seed and layer shift the phase.
            const double y = height * (0.62 + 0.12 * layer) +
                             height * 0.08 * std::sin((x + seed * 29 + layer * 70) / (width / 5.0));
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, width, height);
        cairo_close_path(cr);
        cairo_fill(cr);
    }

    // The label is about a seventh of the height tall (28.6 px at 200) with its baseline a
    // fourteenth above the bottom edge.
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, height / 7.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_move_to(cr, height / 14.0, height - height / 14.0);
    cairo_show_text(cr, label.c_str());
    // The context is destroyed before the flush so all drawing reaches the surface before its
    // pixels are read or saved.
    context.reset();
    cairo_surface_flush(surface.get());
    return surface;
}

// A round avatar-like picture: a head and shoulders on a coloured disc.
Surface drawAvatar(int size, int seed) {
    // ARGB32 image surfaces start fully transparent, so everything outside the disc stays
    // see-through in the PNG.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    Context context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    const Rgb back = kPalette[seed % kPaletteSize];
    cairo_set_source_rgb(cr, back.r, back.g, back.b);
    cairo_arc(cr, size / 2.0, size / 2.0, size / 2.0, 0, 2 * M_PI);
    // The disc path is both filled and kept as the clip, so the shoulders below are cut to the
    // circle.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.95, 0.92, 0.88);
    cairo_arc(cr, size / 2.0, size * 0.4, size * 0.18, 0, 2 * M_PI);
    cairo_fill(cr);
    // Shoulders are a disc centred on the bottom edge with radius 0.36 of the size; only its upper
    // half lies inside the clip.
    cairo_arc(cr, size / 2.0, size * 1.0, size * 0.36, 0, 2 * M_PI);
    cairo_fill(cr);
    context.reset();
    cairo_surface_flush(surface.get());
    return surface;
}

// True only when Cairo reports success; the file's folder must already exist.
bool writePng(const Surface& surface, const fs::path& file) {
    return cairo_surface_write_to_png(surface.get(), file.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool writeJpeg(const Surface& surface, const fs::path& file) {
    const int width = cairo_image_surface_get_width(surface.get());
    const int height = cairo_image_surface_get_height(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    // No alpha channel, 8 bits per sample: three bytes per pixel in the pixbuf.
    ns::UniqueHandle<GdkPixbuf, g_object_unref> pixbuf(
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
    if (!pixbuf) {
        return false;
    }
    guchar* out = gdk_pixbuf_get_pixels(pixbuf.get());
    const int outStride = gdk_pixbuf_get_rowstride(pixbuf.get());
    // Rows are addressed through each buffer's own stride, since either may be padded beyond width
    // × bytes per pixel.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Cairo's RGB24 is a native-endian 32-bit word 0x00RRGGBB.
            const std::uint32_t word = *reinterpret_cast<const std::uint32_t*>(pixels + y * stride + x * 4);
            guchar* p = out + y * outStride + x * 3;
            p[0] = (word >> 16) & 0xff;
            p[1] = (word >> 8) & 0xff;
            p[2] = word & 0xff;
        }
    }
    GError* raised = nullptr;
    // Quality 80; the option list ends with nullptr as the variadic call requires.
    const gboolean ok =
        gdk_pixbuf_save(pixbuf.get(), file.c_str(), "jpeg", &raised, "quality", "80", nullptr);
    // The error is printed and freed when raised; the result still comes from gdk_pixbuf_save's
    // return value.
    if (ns::UniqueHandle<GError, g_error_free> error(raised); error) {
        std::fprintf(stderr, "demo-media: %s: %s\n", file.c_str(), error->message);
    }
    return ok;
}

// --- Audio: notes of a pentatonic scale with a soft envelope, so songs sound like short tunes and dialogue
// lines like a voice's rise and fall.

constexpr int kSampleRate = 22050;

// Frequencies are in hertz, durations in seconds.
struct Note {
    double frequency;  // 0: a rest
    double seconds;
};

std::vector<float> render(const std::vector<Note>& notes) {
    std::vector<float> samples;
    for (const Note& note : notes) {
        // A 0.4 s note yields 0.4 × 22050 = 8820 samples.
        const int count = static_cast<int>(note.seconds * kSampleRate);
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double attack = std::min(1.0, t / 0.02);
            const double release = std::min(1.0, (note.seconds - t) / 0.08);
            // The envelope rises over 20 ms and falls over the last 80 ms: in a 0.4 s note it is
            // 0.5 at t = 0.01 and again at t = 0.36, and 1 between.
            const double envelope = std::max(0.0, std::min(attack, release));
            // A fundamental plus its octave, peaking at 0.8 before the 0.5 scale, so samples stay
            // within ±0.4.
            const double tone = note.frequency <= 0 ? 0.0
                                                    : 0.6 * std::sin(2 * M_PI * note.frequency * t) +
                                                          0.2 * std::sin(4 * M_PI * note.frequency * t);
            samples.push_back(static_cast<float>(0.5 * envelope * tone));
        }
    }
    return samples;
}

// The same seed always gives the same notes, which keeps the generated files identical between
// builds.
std::vector<Note> tune(int seed, double seconds, double noteLength) {
    static const double scale[] = {261.63, 293.66, 329.63, 392.00, 440.00, 523.25, 587.33, 659.25};
    std::vector<Note> notes;
    // The seed is mixed into a fixed starting value so nearby seeds start from different states.
    unsigned state = 2166136261u ^ static_cast<unsigned>(seed) * 16777619u;
    int position = 3;
    for (double t = 0; t < seconds; t += noteLength) {
        state = state * 1103515245u + 12345u;
        // The melody moves by a step drawn from −2 to +2 and is clamped to the scale's eight
        // notes; from index 3 (392 Hz) a draw of 0 moves it to index 1 (293.66 Hz).
        position = std::max(0, std::min(7, position + static_cast<int>((state >> 16) % 5) - 2));
        notes.push_back({scale[position], noteLength});
    }
    return notes;
}

// Encodes mono float samples to a constant-bitrate MP3; each step runs only while ok holds, so the
// first failure skips the rest but resources are still freed below.
bool writeMp3(const std::vector<float>& samples, const fs::path& file) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
    if (!codec) {
        std::fprintf(stderr, "demo-media: this FFmpeg has no MP3 encoder\n");
        return false;
    }
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mp3", file.c_str()) < 0) {
        return false;
    }
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->sample_rate = kSampleRate;
    context->bit_rate = 32000;
    // Planar float with one channel: all samples of a frame sit in data[0].
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&context->ch_layout, 1);
    // With a time base of one sample, pts counts samples.
    context->time_base = {1, kSampleRate};
    // No encoder tag in the stream: the same input then gives the same bytes on every build machine.
    context->flags |= AV_CODEC_FLAG_BITEXACT;
    bool ok = avcodec_open2(context, codec, nullptr) >= 0 &&
              avcodec_parameters_from_context(stream->codecpar, context) >= 0;
    stream->time_base = context->time_base;
    // Bit-exact muxing, alongside the encoder flag, keeps identical input producing identical
    // files.
    format->flags |= AVFMT_FLAG_BITEXACT;
    ok = ok && avio_open(&format->pb, file.c_str(), AVIO_FLAG_WRITE) >= 0;
    AVDictionary* options = nullptr;
    // These muxer options leave out the ID3v2 tag and the Xing header, so the file holds only the
    // MP3 frames.
    av_dict_set(&options, "id3v2_version", "0", 0);
    av_dict_set(&options, "write_xing", "0", 0);
    ok = ok && avformat_write_header(format, &options) >= 0;
    av_dict_free(&options);

    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // Falls back to 1152 samples, the size of an MP3 frame, if the encoder reports none.
    const int frameSize = context->frame_size > 0 ? context->frame_size : 1152;
    // Pulls every packet the encoder has ready; EAGAIN means it needs more input and EOF means it
    // is fully flushed, neither of which is a failure.
    auto drain = [&]() {
        while (ok) {
            const int status = avcodec_receive_packet(context, packet);
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) {
                break;
            }
            if (status < 0) {
                ok = false;
                break;
            }
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ok = av_interleaved_write_frame(format, packet) >= 0;
        }
    };
    std::int64_t pts = 0;
    for (std::size_t offset = 0; ok && offset < samples.size(); offset += frameSize) {
        frame->nb_samples = frameSize;
        frame->format = context->sample_fmt;
        frame->sample_rate = kSampleRate;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        ok = av_frame_get_buffer(frame, 0) >= 0 && av_frame_make_writable(frame) >= 0;
        if (!ok) {
            break;
        }
        auto* out = reinterpret_cast<float*>(frame->data[0]);
        for (int i = 0; i < frameSize; ++i) {
            // The last frame is padded with silence: 100 samples in 1152-sample frames give 100
            // real samples followed by 1052 zeros.
            out[i] = offset + i < samples.size() ? samples[offset + i] : 0.0f;
        }
        frame->pts = pts;
        pts += frameSize;
        ok = avcodec_send_frame(context, frame) >= 0;
        av_frame_unref(frame);
        drain();
    }
    if (ok) {
        // A null frame asks the encoder to flush, and the drain that follows writes its remaining
        // packets before the trailer.
        avcodec_send_frame(context, nullptr);
        drain();
        ok = av_write_trailer(format) >= 0;
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    // pb is set only when avio_open succeeded, so a failed open is not closed.
    if (format->pb) {
        avio_closep(&format->pb);
    }
    avformat_free_context(format);
    return ok;
}

// --- What the recorder hears in the demo: a spoken line's voiced stretches only. Speech measured 10 ms at a
// time dips under the record button's level threshold (-30 dBFS) between syllables; joining the 10 ms blocks
// louder than -24 dBFS gives a voice that keeps the level ring showing whenever the walk looks at it.
std::vector<float> voicedOnly(const std::vector<float>& samples) {
    // Blocks of 220 samples; the integer division drops half a sample from 10 ms.
    constexpr std::size_t kBlock = kSampleRate / 100;
    // About 0.063 in linear amplitude.
    const double threshold = std::pow(10.0, -24.0 / 20.0);
    std::vector<float> voiced;
    // A trailing partial block is dropped; a line with no loud block gives an empty result.
    for (std::size_t at = 0; at + kBlock <= samples.size(); at += kBlock) {
        double sum = 0;
        for (std::size_t i = at; i < at + kBlock; ++i) sum += double(samples[i]) * samples[i];
        // The block's RMS level is compared: a block holding a steady 0.1 has an RMS of 0.1 and is
        // kept.
        if (std::sqrt(sum / kBlock) > threshold)
            voiced.insert(voiced.end(), samples.begin() + at, samples.begin() + at + kBlock);
    }
    return voiced;
}

// 16-bit mono PCM at the generator's rate: looped by the recorder's file input without an encoder's lead-in.
bool writeWav(const std::vector<float>& samples, const fs::path& file) {
    // Fields are written little-endian byte by byte, so the file is the same on any host.
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    // Two bytes per 16-bit sample.
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts everything after these first 8 bytes: the 36 header bytes that follow
    // plus the data.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // PCM format 1, one channel.
    u16(1);
    u16(1);
    u32(kSampleRate);
    // Byte rate 22050 × 2 = 44100 and block alignment 2, both for mono 16-bit.
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float sample : samples)
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767))));
    return static_cast<bool>(out);
}

// --- Speech: the dialogue lines' texts, by audio file name ("line-4.mp3"), the first text naming each file
// in the order of the content's dialogue files.

std::map<std::string, std::string> dialogueTexts(const fs::path& content) {
    // An absent dialogue folder gives an empty map, so every line falls back to a tune.
    std::vector<fs::path> files;
    const fs::path folder = content / "mavelotte" / "dialogueList";
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".json") {
                files.push_back(entry.path());
            }
        }
    }
    // Sorting fixes the order that directory iteration leaves open, so "first text" means first by
    // path name.
    std::sort(files.begin(), files.end());
    std::map<std::string, std::string> texts;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        // Parsing without exceptions yields a discarded value on bad JSON, which fails is_object
        // and skips the file.
        const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
        if (!document.is_object() || !document.contains("LIST") || !document["LIST"].is_array()) {
            continue;
        }
        for (const auto& line : document["LIST"]) {
            // value() returns null when a key is missing, so lines without a string "audio" and
            // "dialogueH" are skipped.
            if (!line.is_object() || !line.value("audio", nlohmann::json()).is_string() ||
                !line.value("dialogueH", nlohmann::json()).is_string()) {
                continue;
            }
            // Only the file name is kept: "media/dialogue/line-4.mp3" becomes "line-4.mp3", the
            // name main looks up.
            const std::string name = fs::path(line["audio"].get<std::string>()).filename().string();
            const std::string text = line["dialogueH"].get<std::string>();
            if (!text.empty()) {
                // emplace leaves an existing entry in place, so a later file naming the same audio
                // does not replace the first text.
                texts.emplace(name, text);
            }
        }
    }
    return texts;
}

// Runs espeak-ng (no shell: the text is one argument) into a WAV file and reads it back; empty when the
// speaker fails or speaks at another rate than ours.
std::vector<float> speak(const std::string& espeak, const std::string& text, const fs::path& wav) {
    // Mandarin voice at 150 words per minute, written to the WAV file; "--" keeps a text starting
    // with "-" from being read as an option.
    std::vector<std::string> args = {espeak, "-v", "cmn", "-s", "150", "-w", wav.string(), "--", text};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    // posix_spawn does not search PATH, so espeak must name the program's file; a signal or a
    // non-zero exit counts as failure.
    if (posix_spawn(&pid, espeak.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {};
    }
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // The temporary WAV is removed once its bytes are in memory.
    fs::remove(wav);
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](std::size_t at) {
        std::uint16_t v = 0;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return {};
    }
    bool format = false;
    std::vector<float> samples;
    // Walks the RIFF chunks after the 12-byte header, each an id and a size followed by its body.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = u32(at + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
            format =
                u16(body) == 1 && u16(body + 2) == 1 && u32(body + 4) == kSampleRate && u16(body + 14) == 16;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0 && format) {
            // espeak-ng writing to a file may leave the length at its maximum: the file's end bounds it.
            const std::size_t end = std::min<std::size_t>(bytes.size(), body + size);
            // Stops before an odd final byte; dividing by 32768 maps −32768 to exactly −1.
            for (std::size_t i = body; i + 1 < end; i += 2) {
                samples.push_back(static_cast<float>(static_cast<std::int16_t>(u16(i))) / 32768.0f);
            }
            break;
        }
        // Chunk bodies of odd size carry one pad byte, which is skipped too.
        at = body + size + (size & 1);
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    // Either the output folder alone, which gives tunes for every dialogue line, or the folder
    // plus the content folder and the espeak-ng program.
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: demo-media OUTPUT_DIR [CONTENT_DIR ESPEAK]\n");
        return 2;
    }
    const fs::path root = fs::path(argv[1]) / "media";
    for (const char* folder : {"pic", "avatar", "music", "essay", "dialogue", "recorder"}) {
        fs::create_directories(root / folder);
    }
    bool ok = true;
    auto jpeg = [&](const std::string& name, int width, int height, int seed, const std::string& label) {
        // The write comes before "&& ok" so each later file is still attempted after an earlier
        // one fails.
        ok = writeJpeg(drawPicture(width, height, seed, label), root / "pic" / name) && ok;
    };
    char name[64];
    for (int i = 1; i <= 12; ++i) {
        std::snprintf(name, sizeof name, "photo-%02d.jpg", i);
        // photo-01.jpg to photo-12.jpg use seeds 1 to 12 and show their number.
        jpeg(name, 320, 200, i, std::to_string(i));
    }
    for (int i = 1; i <= 6; ++i) {
        // Covers use seeds 21 to 26; focus pictures use seeds 41 to 45 and carry no label.
        jpeg("cover-" + std::to_string(i) + ".jpg", 200, 200, 20 + i, "♪" + std::to_string(i));
    }
    for (int i = 1; i <= 5; ++i) {
        jpeg("focus-" + std::to_string(i) + ".jpg", 640, 280, 40 + i, "");
    }
    for (int id = 5; id <= 9; ++id) {
        ok = writePng(drawPicture(120, 120, 60 + id, std::to_string(id)),
                      root / "pic" / ("category-" + std::to_string(id) + ".png")) &&
             ok;
    }
    for (int i = 1; i <= 4; ++i) {
        // Avatars 1 to 3 are user-10001.png to user-10003.png and the fourth is upload.png, seeds
        // 1 to 4.
        const std::string file = i == 4 ? "upload.png" : "user-1000" + std::to_string(i) + ".png";
        ok = writePng(drawAvatar(100, i), root / "avatar" / file) && ok;
    }
    for (int i = 1; i <= 6; ++i) {
        // Songs are 8 s of 0.4 s notes, seeds 1 to 6; essays are 6 s of 0.6 s notes, seeds 101 to
        // 104.
        ok = writeMp3(render(tune(i, 8.0, 0.4)), root / "music" / ("song-" + std::to_string(i) + ".mp3")) &&
             ok;
    }
    for (int i = 1; i <= 4; ++i) {
        ok = writeMp3(render(tune(100 + i, 6.0, 0.6)),
                      root / "essay" / ("essay-" + std::to_string(i) + ".mp3")) &&
             ok;
    }
    const std::map<std::string, std::string> texts =
        argc == 4 ? dialogueTexts(argv[2]) : std::map<std::string, std::string>{};
    int spoken = 0;
    for (int i = 1; i <= 12; ++i) {
        const std::string file = "line-" + std::to_string(i) + ".mp3";
        std::vector<float> samples;
        if (auto text = texts.find(file); text != texts.end()) {
            samples =
                speak(argv[3], text->second, root / "dialogue" / ("line-" + std::to_string(i) + ".wav"));
            // An empty result from speak means espeak-ng failed or wrote an unusable WAV.
            spoken += samples.empty() ? 0 : 1;
        }
        if (samples.empty()) {
            // Fallback: 1.6 s of 0.2 s notes from seeds 201 to 212, ending in a 0.2 s rest.
            std::vector<Note> line = tune(200 + i, 1.6, 0.2);
            line.push_back({0, 0.2});
            samples = render(line);
        }
        ok = writeMp3(samples, root / "dialogue" / file) && ok;
        // Only the first line's voiced blocks become the recorder's input file.
        if (i == 1) ok = writeWav(voicedOnly(samples), root / "recorder" / "voice.wav") && ok;
    }
    // Failed speech only warns; the exit status reflects file writes alone.
    if (!texts.empty() && spoken < static_cast<int>(texts.size())) {
        std::fprintf(stderr, "demo-media: %d of %zu dialogue lines could not be spoken; they are tunes\n",
                     static_cast<int>(texts.size()) - spoken, texts.size());
    }
    if (!ok) {
        std::fprintf(stderr, "demo-media: some files could not be written\n");
        return 1;
    }
    return 0;
}
