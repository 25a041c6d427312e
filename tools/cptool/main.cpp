// cptool: makes and inspects the game's content (sealed files, packages, INI
// texts) with the same code the game reads them with.
#include "contentkey.h"
#include "cptfile.h"
#include "crypt.h"
#include "filepackage.h"
#include "ini.h"
#include "json.h"

#include "eng/fileutils.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const char kUsage[] = "usage: cptool [--key HEX] COMMAND ARGS...\n"
                      "  seal IN OUT           OUT is IN in the content envelope\n"
                      "  open IN OUT           OUT is the plaintext of the sealed IN\n"
                      "  pack OUT.pkg FILE...  a sealed package of the files, named by their base names\n"
                      "  list PKG              name<TAB>size of each entry that loads, in name order\n"
                      "                        (bytes outside printable ASCII, and \\, as \\xNN)\n"
                      "  unpack PKG DIR        each entry that loads written to DIR/NAME\n"
                      "  ini FILE              the INI text FILE (deciphered if it ends in .cpt) as JSON\n"
                      "  --key HEX             the content key (default: the build's key)\n"
                      "  --help                this text\n"
                      "exit status: 0 done, 1 bad input, 2 bad usage\n";

enum Exit { kOk = 0, kBadInput = 1, kBadUsage = 2 };

using Bytes = std::vector<unsigned char>;

// The key starts as a copy of the built-in one, which --key replaces whole. Args_[0] is the
// command's name, so the commands read their operands from Args_[1] on.
struct Options {
    Bytes Key_{Crypt::kContentKey, Crypt::kContentKey + Crypt::kContentKeyLen};
    std::vector<std::string> Args_;
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "cptool: %s\n", message.c_str());
    return kBadInput;
}

int Usage(const std::string& message)
{
    std::fprintf(stderr, "cptool: %s\n%s", message.c_str(), kUsage);
    return kBadUsage;
}

bool ParseHex(const std::string& hex, Bytes& out)
{
    // Two digits make a byte, so 112 digits are the 56 bytes the usage message allows.
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 112)
        return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        for (char c : hex.substr(i, 2)) {
            const char* digits = "0123456789abcdef";
            // Upper case is folded to lower case first, so "1F" and "1f" both give 1 * 16 + 15 =
            // 31.
            const char* d = std::strchr(digits, c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
            // strchr also finds the terminating zero of digits, so a zero character would give a
            // non-null pointer; the second test rejects it.
            if (!d || !*d)
                return false;
            v = v * 16 + static_cast<unsigned>(d - digits);
        }
        out.push_back(static_cast<unsigned char>(v));
    }
    return true;
}

// A plain read: the tool installs no read hook except for `ini`.
bool ReadFile(const std::string& path, Bytes& out)
{
    return eng::FileUtils::instance().readBytes(path, out);
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    return eng::FileUtils::writeFileAtomically(path, bytes.data(), bytes.size());
}

// The sizes are cast to int, so callers must keep plain within kMaxContent. The buffer gets its
// full size from GetEncryptLength before Encrypt writes into it.
Bytes Seal(const Bytes& plain, const Bytes& key)
{
    Crypt::bf cipher;
    cipher.SetKey(key.data(), static_cast<int>(key.size()));
    Bytes sealed(static_cast<size_t>(Crypt::bf::GetEncryptLength(static_cast<int>(plain.size()))));
    int len = 0;
    cipher.Encrypt(plain.data(), static_cast<int>(plain.size()), sealed.data(), len);
    return sealed;
}

// Positions inside sealed content are 32-bit signed.
constexpr size_t kMaxContent = 0x7FFFFFF0;

int CmdSeal(const Options& o)
{
    Bytes plain;
    if (!ReadFile(o.Args_[1], plain))
        return Fail(o.Args_[1] + ": cannot read");
    if (plain.size() > kMaxContent)
        return Fail(o.Args_[1] + ": too big to seal");
    // IN has been read completely and sealed in memory before this write, so a failure up to here
    // leaves OUT untouched.
    if (!WriteFile(o.Args_[2], Seal(plain, o.Key_)))
        return Fail(o.Args_[2] + ": cannot write");
    return kOk;
}

int CmdOpen(const Options& o)
{
    Bytes bytes;
    if (!ReadFile(o.Args_[1], bytes))
        return Fail(o.Args_[1] + ": cannot read");
    if (bytes.size() > kMaxContent)
        return Fail(o.Args_[1] + ": not a valid envelope");
    Crypt::bf cipher;
    cipher.SetKey(o.Key_.data(), static_cast<int>(o.Key_.size()));
    // Deciphers in place and returns the length of the plaintext, or a negative number when the
    // envelope is not valid. The resize below cuts the buffer to that length.
    const int n = cipher.Decrypt(bytes.data(), static_cast<int>(bytes.size()));
    if (n < 0)
        return Fail(o.Args_[1] + ": not a valid envelope");
    bytes.resize(static_cast<size_t>(n));
    if (!WriteFile(o.Args_[2], bytes))
        return Fail(o.Args_[2] + ": cannot write");
    return kOk;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Copies the record's memory as it stands, padding and machine byte order included, so T must be
// trivially copyable and laid out just as the package reader expects.
template <typename T>
void Append(Bytes& out, const T& record)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&record);
    out.insert(out.end(), p, p + sizeof record);
}

int CmdPack(const Options& o)
{
    const std::vector<std::string> files(o.Args_.begin() + 2, o.Args_.end());
    std::vector<Bytes> data(files.size());
    CFilePackage::Head head;
    head.Count_ = static_cast<uint32_t>(files.size());
    // Offsets count from the start of the package's plaintext: the head, then one index per file,
    // then the contents. With files of 100 and 50 bytes, the first starts right after the two
    // indexes and the second 100 bytes later.
    size_t offset = sizeof head + files.size() * sizeof(CFilePackage::FileIndex);
    Bytes plain;
    Append(plain, head);
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string name = BaseName(files[i]);
        // The name must be shorter than kNameSize, so at least one byte of that space stays free
        // after it.
        if (name.empty() || name.size() >= CFilePackage::kNameSize)
            return Fail(files[i] + ": entry name must be 1 to 31 bytes");
        if (!ReadFile(files[i], data[i]))
            return Fail(files[i] + ": cannot read");
        CFilePackage::FileIndex index;
        index.Offset_ = static_cast<uint32_t>(offset);
        index.Size_ = static_cast<uint32_t>(data[i].size());
        std::memcpy(index.Name_, name.data(), name.size());
        Append(plain, index);
        offset += data[i].size();
        // Checked after each file, so the offset of the next index always fits its 32 bits. A file
        // too large for Size_ also stops here, before a package is written.
        if (offset > kMaxContent)
            return Fail(files[i] + ": package too big");
    }
    // The contents must follow in the same order as the indexes, since the offsets were added up
    // in that order.
    for (const Bytes& d : data)
        plain.insert(plain.end(), d.begin(), d.end());
    if (!WriteFile(o.Args_[1], Seal(plain, o.Key_)))
        return Fail(o.Args_[1] + ": cannot write");
    return kOk;
}

// A name from a package as a terminal may show it: bytes outside printable
// ASCII, and the backslash, as \xNN.
std::string PrintableName(const std::string& name)
{
    std::string out;
    // Taken as unsigned char so that bytes from 0x80 up stay positive; a negative value would
    // print as \xffffff80 instead of \x80.
    for (unsigned char c : name) {
        char escaped[8];
        // Tabs and newlines are escaped too, which keeps the listing at one entry per line with
        // one tab before the size. The longest result is four characters and the terminator.
        std::snprintf(escaped, sizeof escaped, c >= ' ' && c < 0x7f && c != '\\' ? "%c" : "\\x%02x", c);
        out += escaped;
    }
    return out;
}

int CmdList(const Options& o)
{
    CFilePackage package;
    const bool loaded = package.Load(o.Args_[1], o.Key_.data(), static_cast<int>(o.Key_.size()));
    // Runs even after an incomplete load, so the entries that did load are listed before the
    // failure is reported.
    for (const auto& entry : package.Entries())
        std::printf("%s\t%zu\n", PrintableName(entry.first).c_str(), entry.second.size());
    // Sends the listing out before Fail writes to stderr, so the two appear in order when they
    // share a terminal.
    std::fflush(stdout);
    return loaded ? kOk : Fail(o.Args_[1] + ": package did not load completely");
}

// Entry names come from the package: only plain names inside DIR are written.
bool SafeEntryName(const std::string& name)
{
    // The dot names are refused only as whole names, so "a..b" passes, while "a/b" and "..\b" are
    // refused for their separators.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

int CmdUnpack(const Options& o)
{
    const std::string& dir = o.Args_[2];
    CFilePackage package;
    const bool loaded = package.Load(o.Args_[1], o.Key_.data(), static_cast<int>(o.Key_.size()));
    ::mkdir(dir.c_str(), 0777);
    struct stat st;
    // The result of mkdir is not looked at, because it also fails when the folder already exists.
    // What counts is that a directory is there now.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Fail(dir + ": not a directory");
    // Every entry that can be written is; the first fault is the one line reported.
    std::string fault = loaded ? "" : o.Args_[1] + ": package did not load completely";
    for (const auto& entry : package.Entries()) {
        std::string problem;
        if (!SafeEntryName(entry.first))
            problem = "refused entry name \"" + entry.first + "\"";
        else if (!WriteFile(dir + "/" + entry.first, entry.second))
            problem = dir + "/" + entry.first + ": cannot write";
        // A successful entry leaves problem empty, so the assignment changes nothing. Once a fault
        // is recorded, later ones do not replace it, yet the loop goes on writing entries.
        if (fault.empty())
            fault = problem;
    }
    return fault.empty() ? kOk : Fail(fault);
}

std::string JsonRecord(const CRecord& record)
{
    // A length above 1 means that something already follows the opening brace, so a comma is
    // needed. A record without values becomes "{}".
    std::string out = "{";
    for (const auto& kv : record.Values())
        out += (out.size() > 1 ? ", " : "") + jsonString(kv.first) + ": " + jsonString(kv.second);
    return out + "}";
}

// Reads like the game: whole, deciphered when the name ends in ".cpt".
int CmdIni(const Options& o)
{
    // Installed for this command alone, as seal, open, pack, list and unpack work on the files'
    // raw bytes. One process runs one command, so the hook affects no other.
    CptFile::InstallReadHook(o.Key_.data(), static_cast<int>(o.Key_.size()));
    Bytes bytes;
    // The size limit keeps the cast to int below in range; larger files are reported as
    // unreadable.
    if (!eng::FileUtils::instance().readBytes(o.Args_[1], bytes) || bytes.size() > kMaxContent)
        return Fail(o.Args_[1] + ": cannot read");
    CIni ini;
    ini.Load(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    std::string out = "{";
    for (const auto& section : ini.Sections()) {
        // Each section is one key whose value is an array, because a section may hold several
        // records. The length test separates sections as it does the values in JsonRecord.
        out += (out.size() > 1 ? ",\n  " : "\n  ") + jsonString(section.first) + ": [";
        const std::vector<CRecord>& records = section.second.Records();
        for (size_t i = 0; i < records.size(); ++i)
            out += (i ? ", " : "") + JsonRecord(records[i]);
        out += "]";
    }
    // Without sections the closing brace follows directly, so the output is "{}" and a newline.
    out += out.size() > 1 ? "\n}\n" : "}\n";
    std::fputs(out.c_str(), stdout);
    return kOk;
}

// The argument limits do not count the command's name. Run_ may index Args_ up to MinArgs_ without
// checking, because main tests the count first.
struct Command {
    const char* Name_;
    size_t MinArgs_;
    size_t MaxArgs_;
    int (*Run_)(const Options&);
};

// SIZE_MAX means that pack has no upper limit; its minimum of 2 is the package and one file.
const Command kCommands[] = {
    {"seal", 2, 2, CmdSeal}, {"open", 2, 2, CmdOpen},     {"pack", 2, SIZE_MAX, CmdPack},
    {"list", 1, 1, CmdList}, {"unpack", 2, 2, CmdUnpack}, {"ini", 1, 1, CmdIni},
};

} // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return kOk;
        }
        if (arg == "--key") {
            // ParseHex writes straight into the options, so the last --key given wins. A malformed
            // one may leave the key half filled, but the program then ends with the usage message.
            if (i + 1 >= argc || !ParseHex(argv[i + 1], o.Key_))
                return Usage("--key needs 1 to 56 bytes as hex digits");
            ++i;
        } else {
            // Options may stand before or after the command, as everything else is collected in
            // order. An unknown option is not refused here; it counts as a command name or
            // operand.
            o.Args_.push_back(arg);
        }
    }
    if (o.Args_.empty())
        return Usage("no command");
    eng::FileUtils::instance().setPopupNotify(false);
    for (const Command& c : kCommands) {
        if (o.Args_[0] != c.Name_)
            continue;
        // For "seal a b", Args_ has three entries and n is 2, which is exactly what seal accepts.
        const size_t n = o.Args_.size() - 1;
        if (n < c.MinArgs_ || n > c.MaxArgs_)
            return Usage(std::string("wrong number of arguments for ") + c.Name_);
        return c.Run_(o);
    }
    return Usage("unknown command " + o.Args_[0]);
}
