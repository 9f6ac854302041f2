/*
 * Turns the argument list into HostOptions, or into the first error met. A valued option takes its
 * value either after "=" or from the next argument. A table maps each name to a setter that stores
 * the value and says whether it is acceptable. Two flags take no value. After the loop,
 * combinations that do not go together are rejected.
 */
#include "HostOptions.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace host {

namespace {

// The whole text must be a finite number above zero. "30" and "1.5" pass. "1.5s" fails because
// parsing stops before the end; "0", "-1", "inf" and "" fail too.
std::optional<double> seconds(const std::string& text) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

}  // namespace

std::string hostUsage() {
    return "usage: mavelotte [--home DIR] [--settings FILE] [--bundle DIR] [--delegate CLASS]\n"
           "                 [--script FILE [--out DIR]] [--date SECONDS]\n"
           "                 [--exit-after-first-frame [--first-frame-shows TEXT] [--first-frame-timeout "
           "SECONDS]]\n"
           "\n"
           "  --home DIR           the app's sandbox home (default $DQ_HOME, else ~/.local/share/mavelotte)\n"
           "  --settings FILE      settings laid over the bundle's settings.json\n"
           "  --bundle DIR         the app bundle (default $DQ_BUNDLE, else the build's bundle)\n"
           "  --delegate CLASS     the registered app delegate class (default ProjectAppDelegate, else "
           "AppDelegate)\n"
           "  --script FILE        run a walk script against the app, then quit\n"
           "  --out DIR            where the walk writes its snapshots and index.html (default out/demo)\n"
           "  --date SECONDS       the app's clock starts at this date (seconds since 1970) and runs on\n"
           "  --exit-after-first-frame  quit once the first frame is drawn (start-up timing)\n"
           "  --first-frame-shows TEXT  ... the first frame in which a visible view shows TEXT\n"
           "  --first-frame-timeout SECONDS  give up after this long (default 30)\n";
}

ParsedHostOptions parseHostOptions(const std::vector<std::string>& arguments) {
    ParsedHostOptions out;
    HostOptions& options = out.options;

    using Setter = std::function<bool(const std::string&)>;
    // The setter binds the field by reference. It stores even an empty value, and then reports it
    // as bad.
    auto text = [](std::optional<std::string>& field) {
        return Setter([&field](const std::string& value) {
            field = value;
            return !value.empty();
        });
    };
    const std::map<std::string, Setter> valued = {
        {"--home", text(options.home)},
        {"--settings", text(options.settings)},
        {"--bundle", text(options.bundle)},
        {"--script", text(options.script)},
        {"--first-frame-shows", text(options.firstFrameText)},
        {"--out",
         [&](const std::string& value) {
             options.outputFolder = value;
             return !value.empty();
         }},
        {"--delegate", text(options.delegateClass)},
        {"--date",
         [&](const std::string& value) {
             auto parsed = seconds(value);
             if (parsed) options.startDate = *parsed;
             return parsed.has_value();
         }},
        {"--first-frame-timeout",
         [&](const std::string& value) {
             auto parsed = seconds(value);
             if (parsed) options.firstFrameTimeout = *parsed;
             return parsed.has_value();
         }},
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Only arguments that start with "--" are split at their first "=": "--home=/x" gives name
        // "--home" and value "/x", and "--home=" gives an empty value, which is rejected.
        if (auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // A value after "=" is ignored here, so "--help=x" also sets help.
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        // With "=value", this flag goes on to the table lookup and is reported as an unknown
        // option under the whole argument.
        if (name == "--exit-after-first-frame" && !value) {
            options.exitAfterFirstFrame = true;
            continue;
        }
        auto setter = valued.find(name);
        if (setter == valued.end()) {
            out.error = "unknown option '" + arguments[i] + "'";
            return out;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                out.error = name + " needs a value";
                return out;
            }
            // The next argument is taken as it stands, even when it starts with "--": "--home
            // --script" sets home to "--script".
            value = arguments[++i];
        }
        if (!setter->second(*value)) {
            out.error = "bad value for " + name + ": '" + *value + "'";
            return out;
        }
    }
    // Checked after every argument, so order on the command line does not matter. At most one of
    // the two messages is kept, and --help does not skip them.
    if (options.script && options.exitAfterFirstFrame)
        out.error = "--script and --exit-after-first-frame do not go together";
    else if (options.firstFrameText && !options.exitAfterFirstFrame)
        out.error = "--first-frame-shows needs --exit-after-first-frame";
    return out;
}

}  // namespace host
