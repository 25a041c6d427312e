// Whole-file commits noted for the page's copy to IndexedDB.
#include "pagestorage.h"

#include "eng/atomicfile.h"

#include <string>
#include <utility>

namespace {

bool committed = false;

} // namespace

namespace PageStorage {

void watchCommits()
{
    eng::AtomicFile::setCommitObserver([](const std::string&) { committed = true; });
}

bool takeCommitted()
{
    return std::exchange(committed, false);
}

} // namespace PageStorage
