// The configuration text format: headers, records, closing rules, line ends,
// number conversion, and reading from files and packages.
#include <gtest/gtest.h>

#include "contentkey.h"
#include "cptfile.h"
#include "crypt.h"
#include "ini.h"
#include "tempdir.h"

#include "eng/fileutils.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// Short texts are parsed into a CIni and compared through Dump, which flattens one section into a
// single string so that a table of cases can cover the grammar. Other tests use the section's
// cursor and the record's conversions directly. The last test works on real files: it writes an
// encrypted and a plain version of the same name, installs the global read hook, and checks which
// of them the constructor picks up. That hook has to be removed again at the end.
CIni Parse(const std::string& text)
{
    CIni ini;
    ini.Load(text.data(), static_cast<int>(text.size()));
    return ini;
}

// Section name -> "k=v;k=v|k=v" for a compact comparison.
std::string Dump(CIni& ini, const std::string& name)
{
    CSection* s = ini.GetSection(name);
    if (!s)
        return "<none>";
    std::string out;
    for (CRecord* r = s->First(); r; r = s->Next()) {
        // First and Next point into the record vector, so comparing with its start tells the first
        // record from the rest. Testing for an empty result instead would lose the bar after a
        // leading record without pairs, as in "|k=v".
        if (r != s->Records().data())
            out += "|";
        std::string rec;
        for (const auto& kv : r->Values())
            rec += (rec.empty() ? "" : ";") + kv.first + "=" + kv.second;
        out += rec;
    }
    return out;
}

TEST(Ini, SectionsAndRecords)
{
    const struct {
        const char* What_;
        const char* Text_;
        const char* Section_;
        const char* Expect_;
    } cases[] = {
        {"tight header", "Leaderboard{\nid=1\n}\n", "Leaderboard", "id=1"},
        {"spaced header", "  Leaderboard  {  \nid=1\n}", "Leaderboard", "id=1"},
        {"spaces around = and ,", "S{\n1 = abc , 2=def, x\n}", "S", "1=abc;2=def"},
        {"a=b=c", "S{\na=b=c\n}", "S", "a=b=c"},
        {"repeated key keeps last", "S{\nk=1,k=2\n}", "S", "k=2"},
        {"empty value", "S{\nk=\n}", "S", "k="},
        {"record without pairs", "S{\nnothing here\nk=v\n}", "S", "|k=v"},
        {"CR-LF", "S {\r\na=1\r\n\r\nb=2\r\n}\r\n", "S", "a=1|b=2"},
        {"no nesting", "S{\ninner{\n}", "S", ""},
        {"comments outside", "a comment\nS{\nk=v\n}\nmore text\n", "S", "k=v"},
        {"lone brace opens nothing", "{\nk=v\n}", "", ""},
        {"unclosed last block", "S{\nk=v\n}\nT{\nk=w\n", "T", "<none>"},
        {"later duplicate wins", "S{\nk=1\n}\nS{\nk=2\n}", "S", "k=2"},
    };
    for (const auto& c : cases) {
        CIni ini = Parse(c.Text_);
        EXPECT_EQ(Dump(ini, c.Section_), c.Expect_) << c.What_;
    }
}

TEST(Ini, InnerHeaderLineIsARecord)
{
    CIni ini = Parse("S{\nk=v{\n}");
    CSection* s = ini.GetSection("S");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->First(), nullptr);
    // Inside an open block the brace does not start a section: the line splits at = and the brace
    // stays in the value.
    EXPECT_EQ(s->First()->ToString("k"), "v{");
    EXPECT_EQ(ini.GetSection("k=v"), nullptr);
}

TEST(Ini, TextEndsAtTheFirstZeroByte)
{
    // The explicit length keeps the text after the zero byte, where construction from the literal
    // alone would stop. It counts 9 bytes for S, the zero, 9 for T and the literal's own
    // terminator: 20.
    const std::string text("S{\nk=v\n}\n\0T{\nk=w\n}\n", 20);
    CIni ini = Parse(text);
    EXPECT_NE(ini.GetSection("S"), nullptr);
    EXPECT_EQ(ini.GetSection("T"), nullptr);
}

TEST(Ini, SecondLoadMerges)
{
    CIni ini = Parse("A{\nk=1\n}\nB{\nk=1\n}");
    const std::string more = "B{\nk=2\n}";
    ini.Load(more.data(), static_cast<int>(more.size()));
    EXPECT_EQ(Dump(ini, "A"), "k=1");
    // Merging goes by whole section name: B is replaced by its newer version, while A, not named
    // in the second text, survives.
    EXPECT_EQ(Dump(ini, "B"), "k=2");
}

TEST(Ini, CursorWalksAndStops)
{
    CIni ini = Parse("S{\nn=1\nn=2\n}\nE{\n}");
    CSection* s = ini.GetSection("S");
    ASSERT_NE(s, nullptr);
    // First and Next share one cursor kept in the section, so the order of these calls matters.
    // First rewinds it, even after Next has run off the end and returned null.
    EXPECT_EQ(s->First()->ToInt("n"), 1);
    EXPECT_EQ(s->Next()->ToInt("n"), 2);
    EXPECT_EQ(s->Next(), nullptr);
    EXPECT_EQ(s->First()->ToInt("n"), 1);
    ASSERT_NE(ini.GetSection("E"), nullptr);
    EXPECT_EQ(ini.GetSection("E")->First(), nullptr);
}

TEST(Ini, ToIntLikeAtoi)
{
    CIni ini = Parse("S{\na=12abc, b=abc, c=-7, d=+5, e=007, f=99999999999\n}");
    // All six pairs stand on one line and so form one record. The pointer refers into ini, which
    // must outlive it.
    const CRecord* r = ini.GetSection("S")->First();
    const struct {
        const char* Key_;
        int Value_;
    } cases[] = {
        {"a", 12}, {"b", 0}, {"c", -7}, {"d", 5}, {"e", 7}, {"absent", 0}, {"f", 2147483647},
    };
    // A value too large for an int stops at the largest int, 2147483647. An absent key gives 0,
    // the same as text without digits, so ToInt alone cannot show that a key is missing.
    for (const auto& c : cases)
        EXPECT_EQ(r->ToInt(c.Key_), c.Value_) << c.Key_;
    EXPECT_EQ(r->ToString("absent"), "");
}

TEST(Ini, IsNotSpace)
{
    for (char c : {' ', '\t', '\n', '\r'})
        EXPECT_FALSE(fund::IsNotSpace(c)) << int(c);
    // Vertical tab and form feed count as text here, unlike in the standard isspace.
    for (char c : {'a', '\v', '\f', '\0', '{'})
        EXPECT_TRUE(fund::IsNotSpace(c)) << int(c);
}

TEST(Ini, ReadsTheSealedFileOfTheName)
{
    const TempDir temp;
    const std::string& dir = temp.path();
    const std::string text = "Leaderboard{\nid=1, val=board.one\n}\n";
    Crypt::bf cipher;
    cipher.SetKey(Crypt::kContentKey, Crypt::kContentKeyLen);
    // The encrypted form can be longer than the text, so the buffer takes its size from the
    // cipher; only the length Encrypt reports is written to the file.
    std::vector<unsigned char> sealed(static_cast<size_t>(Crypt::bf::GetEncryptLength(static_cast<int>(text.size()))));
    int len = 0;
    cipher.Encrypt(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), sealed.data(),
                   len);
    // Both files exist with different values, so the result tells which was read. The temporary
    // streams close at the end of their statements, so the data is on disk before the first load.
    std::ofstream(dir + "/la.txt.cpt", std::ios::binary).write(reinterpret_cast<const char*>(sealed.data()), len);
    std::ofstream(dir + "/la.txt") << "Leaderboard{\nid=1, val=plain\n}\n";

    eng::FileUtils::instance().setPopupNotify(false);
    CptFile::InstallReadHook(Crypt::kContentKey, Crypt::kContentKeyLen);
    CIni absolute(dir + "/la.txt");
    EXPECT_EQ(Dump(absolute, "Leaderboard"), "id=1;val=board.one");
    // Needed for the bare name that follows; the absolute path above worked without it.
    eng::FileUtils::instance().addSearchPath(dir);
    CIni searched("la.txt");
    EXPECT_EQ(Dump(searched, "Leaderboard"), "id=1;val=board.one");
    CIni missing("none.txt");
    EXPECT_TRUE(missing.Sections().empty());
    CIni noPackage(nullptr, "x");
    EXPECT_TRUE(noPackage.Sections().empty());
    // The hook belongs to a process-wide object, and leaving it set would change how later tests
    // read their files.
    eng::FileUtils::instance().setReadHook(nullptr);
}

} // namespace
