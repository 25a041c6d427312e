// Enciphered resource files: every resource is stored as NAME.cpt, sealed with
// the content key, and deciphered as it is read.
#pragma once

#include <string>

/// The stored name of a resource: the name followed by ".cpt".
inline std::string CptFileName(const std::string& name)
{
    return name + ".cpt";
}

namespace CptFile {

/// True when the name is longer than the suffix and ends in ".cpt" (case-sensitive).
bool IsCptName(const std::string& name);

/// Makes every whole-file read of the engine decipher ".cpt" names with this
/// key (copied); a file that fails to open reads as missing. Safe for reads
/// from worker threads.
void InstallReadHook(const unsigned char* key, int keyLen);

} // namespace CptFile
