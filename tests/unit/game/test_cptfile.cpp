// Enciphered resources: which names are deciphered, and how a bad one reads.
#include <gtest/gtest.h>

#include "contentkey.h"
#include "cptfile.h"
#include "crypt.h"
#include "tempdir.h"

#include "eng/fileutils.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

TEST(CptName, SuffixRule)
{
    // The suffix must be lower case and have at least one character before it, so ".cpt" alone and
    // "bg1.png.CPT" are not names of enciphered files.
    const struct {
        const char* Name_;
        bool Cpt_;
    } cases[] = {
        {".cpt", false},    {"a.cpt", true}, {"bg1.png.cpt", true}, {"bg1.png.CPT", false},
        {"bg1.png", false}, {"cpt", false},  {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CptFile::IsCptName(c.Name_), c.Cpt_) << c.Name_;
    EXPECT_EQ(CptFileName("la.txt"), "la.txt.cpt");
}

class CptRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Some reads here are meant to fail, and should not raise a notification.
        eng::FileUtils::instance().setPopupNotify(false);
        CptFile::InstallReadHook(Crypt::kContentKey, Crypt::kContentKeyLen);
    }
    // The hook is process-wide; left in place it would go on deciphering ".cpt" files for later
    // tests, some of which store plain ones.
    void TearDown() override { eng::FileUtils::instance().setReadHook(nullptr); }

    std::string Put(const std::string& name, const Bytes& bytes)
    {
        const std::string path = Dir_.file(name);
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // when the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return path;
    }

    static Bytes Sealed(const std::string& plain)
    {
        Crypt::bf cipher;
        cipher.SetKey(Crypt::kContentKey, Crypt::kContentKeyLen);
        // Encrypt writes the whole envelope into the caller's buffer, so the size is asked for
        // first: 11 bytes of text need 16.
        Bytes out(static_cast<size_t>(Crypt::bf::GetEncryptLength(static_cast<int>(plain.size()))));
        int len = 0;
        cipher.Encrypt(reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()), out.data(),
                       len);
        return out;
    }

    TempDir Dir_;
};

TEST_F(CptRead, SealedNamesReadDecipheredOthersRaw)
{
    const Bytes sealed = Sealed("hello, pond");
    eng::FileUtils& f = eng::FileUtils::instance();
    EXPECT_EQ(f.readString(Put("t.txt.cpt", sealed)), "hello, pond");
    // The same bytes under the other two names come back untouched, so the name alone decides and
    // not the content.
    EXPECT_EQ(f.readString(Put("t.txt.CPT", sealed)), std::string(sealed.begin(), sealed.end()));
    EXPECT_EQ(f.readString(Put("t.txt", sealed)), std::string(sealed.begin(), sealed.end()));
}

// The suffix rule applies to the name as asked for, not to the path it was
// found under: ".cpt" alone stays raw even inside a search directory.
TEST_F(CptRead, SuffixIsTestedOnTheRequestedName)
{
    const Bytes sealed = Sealed("x");
    // Its full path has characters before the suffix and would pass the rule, which is how this
    // test tells the two names apart.
    Put(".cpt", sealed);
    Put("a.cpt", sealed);
    eng::FileUtils& f = eng::FileUtils::instance();
    f.addSearchPath(Dir_.path());
    EXPECT_EQ(f.readString(".cpt"), std::string(sealed.begin(), sealed.end()));
    EXPECT_EQ(f.readString("a.cpt"), "x");
}

TEST_F(CptRead, EmptyPlaintextIsDataAndBadEnvelopeIsMissing)
{
    eng::FileUtils& f = eng::FileUtils::instance();
    // Filled beforehand, so that an empty result proves the read cleared it.
    Bytes out(3, 1);
    EXPECT_TRUE(f.readBytes(Put("empty.cpt", Sealed("")), out));
    EXPECT_TRUE(out.empty());
    // Thirteen bytes are not a whole number of 8-byte blocks, so this cannot be an envelope.
    EXPECT_FALSE(f.readBytes(Put("plain.cpt", Bytes(13, 'x')), out));
    Bytes damaged = Sealed("abcdefgh");
    // One changed bit in the enciphered data garbles its whole block when deciphered, and the
    // checksum no longer fits. The failed read leaves the output empty.
    damaged[3] ^= 0x40;
    EXPECT_FALSE(f.readBytes(Put("damaged.cpt", damaged), out));
    EXPECT_TRUE(out.empty());
}

} // namespace
