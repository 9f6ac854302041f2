/*
 * Turns a walk script's text into commands and problems, one line at a time. tokenize splits each
 * line into words and quoted texts and records a splitting error instead of failing. A line that
 * yields at least one token goes to a LineParser, which dispatches on the first word to one
 * checker per command and fills a ScriptCommand or an error message. A line that fails either step
 * becomes a problem with its line number, and parsing carries on with the next line, so one bad
 * line never hides the rest. isPlainName is the shared rule for names that end up in output file
 * names.
 */
#include "Script.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace walk {

namespace {

// The quoted flag keeps "on" and on apart: checkers that want a keyword or a number refuse a
// quoted token, and those that want a text refuse an unquoted one.
struct Token {
    std::string text;
    bool quoted = false;
};

// Only one of the two is used: on error tokenize returns at once, and the caller drops the tokens
// read so far.
struct Tokens {
    std::vector<Token> items;
    std::string error;  // set when the line could not be split
};

// '\n' is absent because the text is split at newlines before tokenizing; '\r' counts as space, so
// a line ending in "\r\n" reads the same as one ending in "\n".
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Words and quoted texts; a '#' outside quotes ends the line.
Tokens tokenize(std::string_view line) {
    Tokens out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        // A '#' only starts a comment where a token would begin: inside tap#1 or inside quotes it
        // is kept as text.
        if (line[i] == '#') break;
        Token token;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                token.text += c;
            }
            if (!closed) {
                out.error = "a text has no closing quote";
                return out;
            }
            // This refuses "a"b instead of reading it as two tokens, while "a"# comment is
            // accepted.
            if (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
                out.error = "a closing quote must be followed by a space";
                return out;
            }
        } else {
            while (i < line.size() && !isSpace(line[i])) token.text += line[i++];
        }
        out.items.push_back(std::move(token));
    }
    return out;
}

std::optional<double> number(const Token& token) {
    // A quoted "3" is text, never a number.
    if (token.quoted || token.text.empty()) return std::nullopt;
    double value = 0;
    const char* begin = token.text.data();
    const char* end = begin + token.text.size();
    // from_chars refuses a leading '+'; scripts written by hand may carry one.
    if (*begin == '+') ++begin;
    // The whole word must be consumed and the value must be finite. "1.5" gives 1.5, "1.5s" stops
    // early, and "inf" or "nan" fail the finiteness check; a lone "+" leaves nothing to read and
    // fails.
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Holds one line's tokens. parse reads tokens_[0], so it must only be called when there is at
// least one token, which parseScript ensures by skipping empty lines. Each checker receives the
// command with its line already set, and either returns it filled in or sets the error and returns
// nothing.
class LineParser {
public:
    LineParser(int line, std::vector<Token> tokens) : line_(line), tokens_(std::move(tokens)) {}

    // The command, or the reason it cannot be read.
    std::optional<ScriptCommand> parse(std::string& error) {
        const std::string& verb = tokens_[0].text;
        ScriptCommand command;
        command.line = line_;
        // Checked before the verb is compared, so a quoted "tap" is refused and not run.
        if (tokens_[0].quoted) return fail(error, "a line starts with a command, not a text");
        if (verb == "tap") return tap(command, error);
        if (verb == "drag") return drag(command, error);
        if (verb == "swipe-back") return swipeBack(command, error);
        if (verb == "wait") return wait(command, error);
        if (verb == "wait-for" || verb == "wait-gone") return waitFor(command, error);
        if (verb == "play") return play(command, error);
        if (verb == "snapshot") return snapshot(command, error);
        if (verb == "dump") return named(command, error);
        if (verb == "request") return request(command, error);
        if (verb == "type" || verb == "alert" || verb == "sheet" || verb == "link" || verb == "show")
            return texted(command, error);
        if (verb == "pick-image") return bare(command, error, ScriptCommand::Kind::PickImage);
        if (verb == "return") return bare(command, error, ScriptCommand::Kind::Return);
        if (verb == "app") return app(command, error);
        if (verb == "network") return network(command, error);
        return fail(error, "unknown command '" + verb + "'");
    }

private:
    // Index 0 is the verb, so argument(i) is the i-th word after it.
    std::size_t arguments() const { return tokens_.size() - 1; }
    const Token& argument(std::size_t i) const { return tokens_[i + 1]; }

    static std::optional<ScriptCommand> fail(std::string& error, std::string message) {
        error = std::move(message);
        return std::nullopt;
    }

    // The arguments from `first` on as numbers, or none when one is no number.
    std::optional<std::vector<double>> numbers(std::size_t first) const {
        // Gives an empty list when `first` is past the last argument, so callers must still check
        // the count.
        std::vector<double> values;
        for (std::size_t i = first; i < arguments(); ++i) {
            auto value = number(argument(i));
            if (!value) return std::nullopt;
            values.push_back(*value);
        }
        return values;
    }

    std::optional<ScriptCommand> tap(ScriptCommand& command, std::string& error) {
        // One quoted argument means a text to find. Anything else must be exactly two numbers, so
        // tap "a" 3 fails when the numbers are read.
        if (arguments() == 1 && argument(0).quoted) {
            if (argument(0).text.empty()) return fail(error, "tap needs a text to look for");
            command.kind = ScriptCommand::Kind::TapText;
            command.text = argument(0).text;
            // The text search waits for the screen, so it carries a timeout although the line
            // names none.
            command.seconds = kDefaultTapTextSeconds;
            return command;
        }
        auto values = numbers(0);
        if (!values || values->size() != 2) return fail(error, "tap takes X Y or a \"text\"");
        command.kind = ScriptCommand::Kind::Tap;
        command.from = ui::Point{(*values)[0], (*values)[1]};
        return command;
    }

    std::optional<ScriptCommand> drag(ScriptCommand& command, std::string& error) {
        std::size_t count = arguments();
        // The keyword is only recognized as the last word. drag 300 400 40 400 still gives four
        // numbers, still set and the default 0.3 s; still anywhere else fails when the numbers are
        // read.
        if (count > 0 && !argument(count - 1).quoted && argument(count - 1).text == "still") {
            command.still = true;
            --count;
        }
        // The optional starts filled and is reset at the first word that is no number, which also
        // ends the loop.
        std::optional<std::vector<double>> values = std::vector<double>{};
        for (std::size_t i = 0; i < count && values; ++i) {
            auto value = number(argument(i));
            if (value)
                values->push_back(*value);
            else
                values.reset();
        }
        if (!values || (values->size() != 4 && values->size() != 5))
            return fail(error, "drag takes X1 Y1 X2 Y2 and optionally SECONDS and still");
        command.kind = ScriptCommand::Kind::Drag;
        command.from = ui::Point{(*values)[0], (*values)[1]};
        command.to = ui::Point{(*values)[2], (*values)[3]};
        command.seconds = values->size() == 5 ? (*values)[4] : kDefaultDragSeconds;
        // An explicit fifth number of 0 or less is refused here, whereas wait accepts 0.
        if (command.seconds <= 0) return fail(error, "a drag takes some time: SECONDS must be above 0");
        return command;
    }

    std::optional<ScriptCommand> swipeBack(ScriptCommand& command, std::string& error) {
        auto values = numbers(0);
        // Takes zero numbers or one; when absent, y stays unset and the runner uses mid-screen.
        if (!values || values->size() > 1) return fail(error, "swipe-back takes at most a height Y");
        command.kind = ScriptCommand::Kind::SwipeBack;
        if (!values->empty()) command.y = (*values)[0];
        return command;
    }

    std::optional<ScriptCommand> wait(ScriptCommand& command, std::string& error) {
        auto values = numbers(0);
        // Exactly one number of 0 or more, so wait 0 is allowed.
        if (!values || values->size() != 1 || (*values)[0] < 0)
            return fail(error, "wait takes SECONDS (0 or more)");
        command.kind = ScriptCommand::Kind::Wait;
        command.seconds = (*values)[0];
        return command;
    }

    // wait-for "text" [SECONDS], wait-gone "text" [SECONDS]
    std::optional<ScriptCommand> waitFor(ScriptCommand& command, std::string& error) {
        const std::string& verb = tokens_[0].text;
        // The text must be quoted and non-empty. The optional second word is the timeout; 0 is
        // allowed and makes the runner look at the screen once.
        if (arguments() < 1 || arguments() > 2 || !argument(0).quoted || argument(0).text.empty())
            return fail(error, verb + " takes a \"text\" and optionally a timeout in SECONDS");
        command.kind = verb == "wait-for" ? ScriptCommand::Kind::WaitFor : ScriptCommand::Kind::WaitGone;
        command.text = argument(0).text;
        command.seconds = kDefaultWaitForSeconds;
        if (arguments() == 2) {
            auto timeout = number(argument(1));
            if (!timeout || *timeout < 0)
                return fail(error, "the " + verb + " timeout must be SECONDS (0 or more)");
            command.seconds = *timeout;
        }
        return command;
    }

    // snapshot NAME [live] ["text" ...]
    std::optional<ScriptCommand> snapshot(ScriptCommand& command, std::string& error) {
        // The name is refused when quoted, so an output file name never comes from a text.
        if (arguments() < 1 || argument(0).quoted || !isPlainName(argument(0).text))
            return fail(
                error,
                "snapshot takes a NAME of 1 to 64 letters, digits, '_', '-' or '.', not starting with "
                "'.', then optionally live and the \"texts\" that must show");
        command.kind = ScriptCommand::Kind::Snapshot;
        command.text = argument(0).text;
        // This timeout bounds the wait for the listed texts; with none listed, the check passes at
        // once.
        command.seconds = kDefaultSnapshotCheckSeconds;
        std::size_t i = 1;
        // live is a keyword only right after the name. snapshot live gives a snapshot named live,
        // and an unquoted live later on is refused.
        if (i < arguments() && !argument(i).quoted && argument(i).text == "live") {
            command.live = true;
            ++i;
        }
        for (; i < arguments(); ++i) {
            // Every later word must be a non-empty quoted text.
            if (!argument(i).quoted || argument(i).text.empty())
                return fail(error, "after the snapshot's NAME and live come the \"texts\" that must show");
            command.texts.push_back(argument(i).text);
        }
        return command;
    }

    std::optional<ScriptCommand> request(ScriptCommand& command, std::string& error) {
        // Exactly one non-empty quoted address, with a default timeout the runner also gives the
        // request itself.
        if (arguments() != 1 || !argument(0).quoted || argument(0).text.empty())
            return fail(error, "request takes one \"address\"");
        command.kind = ScriptCommand::Kind::Request;
        command.text = argument(0).text;
        command.seconds = kDefaultRequestSeconds;
        return command;
    }

    std::optional<ScriptCommand> play(ScriptCommand& command, std::string& error) {
        if (arguments() < 1 || arguments() > 2 || !argument(0).quoted || argument(0).text.empty())
            return fail(error, "play takes a \"address\" and optionally a timeout in SECONDS");
        command.kind = ScriptCommand::Kind::Play;
        command.text = argument(0).text;
        command.seconds = kDefaultPlaySeconds;
        if (arguments() == 2) {
            auto timeout = number(argument(1));
            if (!timeout || *timeout < 0) return fail(error, "the play timeout must be SECONDS (0 or more)");
            command.seconds = *timeout;
        }
        return command;
    }

    // type "text", alert "button title", sheet "button title", link "link text", show "component".
    std::optional<ScriptCommand> texted(ScriptCommand& command, std::string& error) {
        const std::string& verb = tokens_[0].text;
        // Exactly one quoted argument; an empty text is accepted here.
        if (arguments() != 1 || !argument(0).quoted) return fail(error, verb + " takes one \"text\"");
        command.kind = verb == "type"    ? ScriptCommand::Kind::Type
                       : verb == "alert" ? ScriptCommand::Kind::AlertButton
                       : verb == "link"  ? ScriptCommand::Kind::Link
                       : verb == "show"  ? ScriptCommand::Kind::Show
                                         : ScriptCommand::Kind::SheetButton;
        command.text = argument(0).text;
        return command;
    }

    std::optional<ScriptCommand> network(ScriptCommand& command, std::string& error) {
        // A quoted "on" is refused: the state is a keyword.
        if (arguments() != 1 || argument(0).quoted || (argument(0).text != "on" && argument(0).text != "off"))
            return fail(error, "network takes on or off");
        command.kind = ScriptCommand::Kind::Network;
        command.on = argument(0).text == "on";
        return command;
    }

    std::optional<ScriptCommand> bare(ScriptCommand& command, std::string& error, ScriptCommand::Kind kind) {
        // Used for return and pick-image, which take no words at all.
        if (arguments() != 0) return fail(error, tokens_[0].text + " takes nothing");
        command.kind = kind;
        return command;
    }

    // app NAME "text" ...
    std::optional<ScriptCommand> app(ScriptCommand& command, std::string& error) {
        // The command name must be a plain unquoted name; it is the key the runner looks up among
        // the registered commands.
        if (arguments() < 1 || argument(0).quoted || !isPlainName(argument(0).text))
            return fail(error, "app takes a command NAME and then its \"texts\"");
        command.kind = ScriptCommand::Kind::App;
        command.text = argument(0).text;
        for (std::size_t i = 1; i < arguments(); ++i) {
            // The texts after the name may be empty, unlike those of snapshot.
            if (!argument(i).quoted) return fail(error, "the app command's arguments are \"texts\"");
            command.texts.push_back(argument(i).text);
        }
        return command;
    }

    std::optional<ScriptCommand> named(ScriptCommand& command, std::string& error) {
        const std::string& verb = tokens_[0].text;
        // The name may be quoted or not; only its characters are checked.
        if (arguments() != 1) return fail(error, verb + " takes one NAME");
        if (!isPlainName(argument(0).text))
            return fail(
                error,
                verb + " NAME must be 1 to 64 letters, digits, '_', '-' or '.', not starting with '.'");
        command.kind = ScriptCommand::Kind::Dump;
        command.text = argument(0).text;
        return command;
    }

    int line_;
    std::vector<Token> tokens_;
};

}  // namespace

std::string ScriptProblem::description() const {
    if (line <= 0) return message;
    return "line " + std::to_string(line) + ": " + message;
}

bool isPlainName(std::string_view name) {
    // Only ASCII letters, digits, '_', '-' and '.' are allowed, with no '/', so a name cannot
    // reach another folder. A leading '.' is refused, which rules out "." and "..", though "a..b"
    // passes. 64 characters are allowed, 65 are not.
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                     c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    int lineNumber = 0;
    std::size_t start = 0;
    // Using <= makes the text after the last newline a line of its own, even when empty. "tap 1
    // 2\n" reads as two lines, the second empty and skipped, and an empty text is one empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Every line counts, including blank and comment lines, so the numbers match the script as
        // written.
        ++lineNumber;
        start = end + 1;

        Tokens tokens = tokenize(line);
        if (!tokens.error.empty()) {
            // A splitting error names the line and skips it; the other lines still parse.
            out.problems.push_back({lineNumber, tokens.error});
            continue;
        }
        if (tokens.items.empty()) continue;
        std::string error;
        LineParser parser(lineNumber, std::move(tokens.items));
        if (auto command = parser.parse(error))
            out.commands.push_back(std::move(*command));
        else
            out.problems.push_back({lineNumber, error});
    }
    return out;
}

}  // namespace walk
