#pragma once

namespace engine {

class StoreConnection;

// Reads every entry of a store's table once and checks that key and value are blobs of whole UTF-16
// code units. Throws PreferenceStoreError naming the file and the first damaged entry: its row in key
// order, its key (cut to its first characters: a key may carry a secret further in) and what it
// holds instead. Reads only, so a damaged file is left as it was. The table must have the store's
// shape.
void CheckEveryEntry(const StoreConnection& connection);

}  // namespace engine
