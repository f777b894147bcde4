#pragma once

namespace engine {

class StoreConnection;

// What a file holds once it has been checked.
enum class StoreContents { Empty, CurrentFormat };

// Reads the file only: its integrity, its format version, the exact shape of its table and every
// entry. Throws PreferenceStoreError naming the file when it is damaged (naming the entry when one
// is), not a database, a database of something else, or of a format this version does not know. Empty means a database with nothing
// in it yet (a zero-byte file is one): safe to make into a store.
StoreContents InspectStore(const StoreConnection& connection);

// Makes an empty database into a store, in one transaction so a crash leaves it empty or complete.
void CreateStoreSchema(const StoreConnection& connection);

}  // namespace engine
