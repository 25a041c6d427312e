// Host inputs to lines of words and back. A line is a command word and its
// arguments; texts are words made by recordWord, bytes are hexadecimal.
#include "hostinput.h"

#include "hex.h"
#include "numbers.h"
#include "outsidetext.h"

#include <climits>
#include <cstdio>
#include <vector>

namespace {

// Floats as text that reads back to the same float.
std::string exact(float v)
{
    char text[32];
    // Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

std::string flag(bool on)
{
    return on ? "1" : "0";
}

bool parseFlag(const std::string& word, bool& out)
{
    // The output is set even for a word that is refused, so callers go by the return value.
    out = word == "1";
    return word == "0" || word == "1";
}

bool parseInt32(const std::string& word, int& out)
{
    int64_t n = 0;
    // The bounds make the narrowing to int below lossless.
    if (!parseInt(word, INT32_MIN, INT32_MAX, n))
        return false;
    out = int(n);
    return true;
}

bool parseFloat(const std::string& word, float& out)
{
    double v = 0;
    if (!parseReal(word, v))
        return false;
    out = float(v);
    return true;
}

// Has one overload for each alternative of HostInput, so std::visit does not compile when a new
// input lacks its line. The words and their order must match what parseWords reads.
struct Formatter {
    std::string operator()(const input::Touch& t) const
    {
        return "touch " + std::to_string(int(t.phase)) + " " + std::to_string(t.finger) + " " + exact(t.at.x) + " " +
               exact(t.at.y);
    }
    std::string operator()(const input::Key& k) const
    {
        return "key " + std::to_string(k.code) + " " + flag(k.pressed);
    }
    std::string operator()(const input::NamedKey& k) const
    {
        return "namedkey " + recordWord(k.name) + " " + flag(k.pressed);
    }
    std::string operator()(const input::Background&) const { return "background"; }
    std::string operator()(const input::Foreground&) const { return "foreground"; }
    std::string operator()(const input::Recreate&) const { return "recreate"; }
    std::string operator()(const input::Clock& c) const { return "clock " + std::to_string(c.epoch); }
    std::string operator()(const input::Outgoing& o) const
    {
        return "outgoing " + recordWord(o.title) + " " + recordWord(o.text);
    }
    std::string operator()(const input::Message& m) const
    {
        return "message " + std::to_string(m.id) + " " + std::to_string(m.value) + " " + recordWord(m.text);
    }
    std::string operator()(const input::Report& r) const
    {
        // The first word carries the listed flag and the second the kind, so a finished download
        // reads "report complete", then the url and the value.
        return std::string(r.listed ? "report " : "host ") +
               (r.report.kind == DownloadReport::Progress ? "progress " : "complete ") + recordWord(r.report.url) +
               " " + std::to_string(r.report.value);
    }
    std::string operator()(const input::Put& p) const { return "put " + recordWord(p.path) + " " + hexEncode(p.bytes); }
};

std::optional<HostInput> parseWords(const std::vector<std::string>& w)
{
    const std::string& c = w[0];
    const size_t n = w.size();
    if (c == "touch" && n == 5) {
        int phase = 0;
        input::Touch t{};
        if (parseInt32(w[1], phase) && phase >= 0 && phase <= int(eng::TouchPhase::Cancelled) &&
            parseInt32(w[2], t.finger) && t.finger >= 0 && t.finger <= kMaxFinger && parseFloat(w[3], t.at.x) &&
            parseFloat(w[4], t.at.y)) {
            t.phase = eng::TouchPhase(phase);
            return t;
        }
    } else if (c == "key" && n == 3) {
        input::Key k{};
        if (parseInt32(w[1], k.code) && parseFlag(w[2], k.pressed))
            return k;
    } else if (c == "namedkey" && n == 3) {
        input::NamedKey k{recordText(w[1]), false};
        if (parseFlag(w[2], k.pressed))
            return k;
    } else if (c == "background" && n == 1) {
        return input::Background{};
    } else if (c == "foreground" && n == 1) {
        return input::Foreground{};
    } else if (c == "recreate" && n == 1) {
        return input::Recreate{};
    } else if (c == "clock" && n == 2) {
        input::Clock k{};
        if (parseInt(w[1], 0, kMaxEpoch, k.epoch))
            return k;
    } else if (c == "outgoing" && n == 3) {
        return input::Outgoing{recordText(w[1]), recordText(w[2])};
    } else if (c == "message" && n == 4) {
        input::Message m{0, 0, recordText(w[3])};
        if (parseInt32(w[1], m.id) && parseInt32(w[2], m.value))
            return m;
    } else if ((c == "report" || c == "host") && n == 4 && (w[1] == "progress" || w[1] == "complete")) {
        input::Report r{{w[1] == "progress" ? DownloadReport::Progress : DownloadReport::Complete, recordText(w[2]), 0},
                        c == "report"};
        if (parseInt32(w[3], r.report.value))
            return r;
    } else if (c == "put" && (n == 2 || n == 3)) { // an empty file has no hexadecimal word
        input::Put p{recordText(w[1]), {}};
        if (n == 2 || hexDecode(w[2], p.bytes))
            return p;
    }
    return std::nullopt;
}

} // namespace

std::string formatInput(const HostInput& input)
{
    return std::visit(Formatter{}, input);
}

std::optional<HostInput> parseInput(const std::string& line)
{
    std::vector<std::string> words = splitWords(line);
    if (words.empty())
        return std::nullopt;
    return parseWords(words);
}

std::string recordWord(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // The '%' is escaped too, or a text that holds "%41" would read back as "A". For example,
        // "a b%" becomes "a%20b%25".
        if (c > ' ' && c < 0x7f && c != '%') {
            out += char(c);
            continue;
        }
        out += '%';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "%" : out; // a lone '%' keeps an empty text a word
}

std::string recordText(const std::string& word)
{
    // Cannot be mistaken for a text of one '%', which recordWord writes as "%25".
    if (word == "%")
        return {};
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        // An escape needs two more characters, so the last index read is i + 2. In "%41" that is 2
        // < 3, giving 4 and 1, hence byte 65. A '%' without two digits after it, as in "%4" or
        // "%zz", is kept as it stands.
        int hi = word[i] == '%' && i + 2 < word.size() ? hexDigit(word[i + 1]) : -1;
        int lo = hi >= 0 ? hexDigit(word[i + 2]) : -1;
        if (lo >= 0) {
            out += char(hi * 16 + lo);
            // Skips the two digits; the loop's own step passes the '%'.
            i += 2;
        } else {
            out += word[i];
        }
    }
    return out;
}
