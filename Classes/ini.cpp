// The configuration text format: splitting, trimming, sections and records.
#include "ini.h"

#include "cptfile.h"
#include "filepackage.h"

#include "eng/fileutils.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace fund {

// Turns brace-delimited text into sections that are looked up by name. Both file-reading
// constructors of CIni end in Load, which cuts the text into trimmed lines and feeds them to one
// CSection until AddLine reports the closing brace. The finished section is then copied into the
// map and the working one cleared for the next. Inside a section, a CRecord breaks its line at
// commas and equals signs. Missing input leaves the CIni empty, so callers must expect a null
// section.
bool IsNotSpace(char c)
{
    return c != ' ' && c != '\t' && c != '\n' && c != '\r';
}

std::string Trim(const std::string& s)
{
    size_t begin = 0, end = s.size();
    while (begin < end && !IsNotSpace(s[begin]))
        ++begin;
    while (end > begin && !IsNotSpace(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // An empty piece between two separators is kept: "a,,b" gives "a", "" and "b", while "a,"
    // gives just "a".
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        pieces.push_back(Trim(text.substr(start, at - start)));
    if (start < text.size())
        pieces.push_back(Trim(text.substr(start)));
    return pieces;
}

} // namespace fund

namespace {

using fund::Split;
using fund::Trim;

bool IsAbsolute(const std::string& name)
{
    return (!name.empty() && name[0] == '/') || (name.size() > 1 && name[1] == ':');
}

} // namespace

CRecord::CRecord(const std::string& line)
{
    for (const std::string& piece : Split(line, ',')) {
        const size_t eq = piece.find('=');
        // The first equals sign divides the piece, so "a=b=c" stores "b=c" under "a". A repeated
        // key keeps its last value, and a piece without the sign is skipped.
        if (eq != std::string::npos)
            Values_[Trim(piece.substr(0, eq))] = Trim(piece.substr(eq + 1));
    }
}

std::string CRecord::ToString(const std::string& key) const
{
    const auto it = Values_.find(key);
    return it == Values_.end() ? std::string() : it->second;
}

int CRecord::ToInt(const std::string& key) const
{
    const long v = std::strtol(ToString(key).c_str(), nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

CRecord* CSection::First()
{
    Cursor_ = 0;
    return At(Cursor_);
}

CRecord* CSection::Next()
{
    // The cursor starts at 0, so First must come before Next or record 0 is passed over.
    return At(++Cursor_);
}

CRecord* CSection::At(int index)
{
    // The pointer goes into the vector and is invalid once AddLine adds a record or Clear runs.
    return index >= 0 && index < static_cast<int>(Records_.size()) ? &Records_[static_cast<size_t>(index)] : nullptr;
}

bool CSection::AddLine(const std::string& line)
{
    if (line == "}")
        return false;
    if (line.empty())
        return true;
    // Once the name is set, further lines become records, even one ending in a brace. Before that,
    // a line without a trailing brace is ignored; "Shop {" names the section "Shop".
    if (!Name_.empty())
        Records_.emplace_back(line);
    else if (line.back() == '{')
        Name_ = Trim(line.substr(0, line.size() - 1));
    return true;
}

void CSection::Clear()
{
    Name_.clear();
    Records_.clear();
    Cursor_ = 0;
}

CIni::CIni(const std::string& fileName)
{
    const std::string stored = CptFileName(fileName);
    eng::FileUtils& files = eng::FileUtils::instance();
    const std::string path = IsAbsolute(stored) ? stored : files.fullPathForFilename(stored);
    std::vector<unsigned char> bytes;
    if (files.readBytes(path, bytes, kMaxFileBytes))
        Load(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

CIni::CIni(CFilePackage* package, const std::string& entryName)
{
    const std::vector<unsigned char>* bytes = package ? package->Get(entryName) : nullptr;
    if (bytes)
        Load(reinterpret_cast<const char*>(bytes->data()), static_cast<int>(bytes->size()));
}

void CIni::Load(const char* bytes, int length)
{
    if (!bytes || length <= 0)
        return;
    const void* zero = std::memchr(bytes, 0, static_cast<size_t>(length));
    // The length bounds the copy, so the buffer needs no terminator.
    const std::string text(bytes, zero ? static_cast<const char*>(zero) : bytes + length);
    CSection current;
    for (const std::string& line : Split(text, '\n')) {
        if (!current.AddLine(line)) {
            // A section is stored at its closing brace and replaces an earlier one of the same
            // name whole; records are not combined.
            Sections_[current.GetName()] = current;
            current.Clear();
        }
    }
}

CSection* CIni::GetSection(const std::string& name)
{
    const auto it = Sections_.find(name);
    return it == Sections_.end() ? nullptr : &it->second;
}
