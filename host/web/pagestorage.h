// The page's lasting storage: the game's folders live in the browser's
// IndexedDB (mounted and read back by the page's script before the game
// starts), and every committed file is copied there before the game goes on.
#pragma once

namespace PageStorage {

/// Watches every whole-file commit from now on.
void watchCommits();
/// True once when a commit has happened since the last call: the caller
/// then has the page copy the storage to IndexedDB.
bool takeCommitted();

} // namespace PageStorage
