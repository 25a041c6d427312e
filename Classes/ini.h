// The brace-delimited configuration text: named sections of records, each
// record a line of comma-separated key=value pairs.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class CFilePackage;

namespace fund {
/// False for space, tab, line feed and carriage return.
bool IsNotSpace(char c);
/// Without the leading and trailing bytes IsNotSpace rejects.
std::string Trim(const std::string& s);
/// Trimmed pieces between separators; the last piece only when it is not empty.
std::vector<std::string> Split(const std::string& text, char separator);
} // namespace fund

/// One record line: key to value, both trimmed; values are text.
class CRecord {
public:
    CRecord() = default;
    explicit CRecord(const std::string& line);

    /// The value, or "" when the key is absent.
    std::string ToString(const std::string& key) const;
    /// The value's leading decimal number like atoi (0 when absent); saturates
    /// instead of overflowing.
    int ToInt(const std::string& key) const;
    const std::map<std::string, std::string>& Values() const { return Values_; }

private:
    std::map<std::string, std::string> Values_;
};

/// A named, ordered list of records with a cursor for First/Next.
class CSection {
public:
    /// The first record (cursor to 0), or null when empty.
    CRecord* First();
    /// The record after the cursor, or null past the end.
    CRecord* Next();
    std::string GetName() const { return Name_; }
    const std::vector<CRecord>& Records() const { return Records_; }
    /// Feeds one trimmed line; false when it closes the section.
    bool AddLine(const std::string& line);
    void Clear();

private:
    CRecord* At(int index);

    std::string Name_;
    std::vector<CRecord> Records_;
    int Cursor_ = 0;
};

class CIni {
public:
    /// The largest INI file read; the game's texts are a few kilobytes.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    CIni() = default;
    /// Parses the resource stored as NAME.cpt (empty when missing or longer
    /// than kMaxFileBytes).
    explicit CIni(const std::string& fileName);
    /// Parses a package entry (empty for a null package or a missing entry).
    CIni(CFilePackage* package, const std::string& entryName);

    /// Parses the text (up to its first zero byte) and merges its sections.
    void Load(const char* bytes, int length);
    /// The section of that name, or null.
    CSection* GetSection(const std::string& name);
    const std::map<std::string, CSection>& Sections() const { return Sections_; }

private:
    std::map<std::string, CSection> Sections_;
};
