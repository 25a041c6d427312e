// The read hook that deciphers ".cpt" resources.
#include "cptfile.h"

#include "crypt.h"

#include "eng/fileutils.h"

#include <cassert>
#include <climits>
#include <vector>

namespace CptFile {

bool IsCptName(const std::string& name)
{
    static const std::string kSuffix = ".cpt";
    return name.size() > kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

void InstallReadHook(const unsigned char* key, int keyLen)
{
    assert(key && keyLen >= 1);
    std::vector<unsigned char> copy(key, key + keyLen);
    // Each read keys its own cipher, so reads on several threads share nothing mutable.
    eng::FileUtils::instance().setReadHook([copy](const std::string& name, std::vector<unsigned char>& bytes) {
        if (!IsCptName(name) || bytes.empty())
            return true;
        if (bytes.size() > INT_MAX)
            return false;
        Crypt::bf cipher;
        cipher.SetKey(copy.data(), static_cast<int>(copy.size()));
        const int n = cipher.Decrypt(bytes.data(), static_cast<int>(bytes.size()));
        if (n < 0)
            return false;
        bytes.resize(static_cast<size_t>(n));
        return true;
    });
}

} // namespace CptFile
