#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json_util.hpp"

namespace quelmar {

// A server table of records by name (the accounts, the guilds) that is written as one JSON
// object. Each record keeps its serialised text as a shared immutable string, and only the
// records changed since the last snapshot are serialised again, on the writer thread: the
// snapshot the main loop takes is a list of pointers, costing what changed, not what the table
// holds. Every change goes through `mut`; a record that a snapshot still has to serialise is
// copied first, so a snapshot always writes the record as it was when it was taken.
// Records that were damaged on disk can be kept aside: out of play, written back as they were.
class RecordTable {
public:
    // The text of one record's value; the table's own order of keys inside a record, say.
    using Serialise = std::function<std::string(const Json&)>;

    // One record as written: its key, and its text "\"key\":value", made once by the first
    // join that needs it (the writer thread; the main loop only ever asks whether it is made).
    struct Piece {
        std::string key;
        mutable std::shared_ptr<const Json> value;  // until its text is made
        mutable std::string text;
        mutable std::atomic<bool> ready{false};
    };
    using PiecePtr = std::shared_ptr<const Piece>;
    using Chunk = std::vector<PiecePtr>;

    // What the writer thread needs to write the table, safe to hand to it. Joins of snapshots of
    // one table run on one thread at a time.
    class Snapshot {
    public:
        // The whole object, byte for byte the compact JSON of the table with its keys sorted.
        std::string join() const;

    private:
        friend class RecordTable;
        struct Shared {
            Serialise serialise;
            std::atomic<std::size_t> serialised{0};
        };
        std::vector<std::shared_ptr<const Chunk>> _chunks;
        std::shared_ptr<const Chunk> _aside;
        std::shared_ptr<Shared> _shared;
        // The chunks this snapshot replaced: whatever records only they still hold are freed
        // with the snapshot, on the writer thread, not in a frame.
        std::vector<std::shared_ptr<const Chunk>> _retired;
    };

    class const_iterator;

    explicit RecordTable(Serialise serialise = {});

    // --- reading; what they give stays good until that record's next `mut` or `erase`
    const Json* find(std::string_view key) const;
    // The record, or an empty object when there is none.
    const Json& get(std::string_view key) const;
    bool contains(std::string_view key) const { return _records.find(key) != _records.end(); }
    std::size_t size() const { return _records.size(); }
    bool empty() const { return _records.empty(); }
    // In key order; each element is a pair of the key and the record.
    const_iterator begin() const;
    const_iterator end() const;

    // --- changing
    // The record to change, made an empty object when there is none. The change goes out with
    // the next snapshot, so the reference is for changes made before it.
    Json& mut(const std::string& key);
    bool erase(std::string_view key);
    void clear();
    // Every record of a table read whole (at start); the first generation serialises them.
    void assign(Json records);
    // A record kept out of play and written back as it was (its text as read); a live record
    // of its key wins.
    void set_aside(const std::string& key, std::string text);
    bool is_aside(std::string_view key) const;

    // --- writing
    Snapshot snapshot();
    // Records serialised by the joins of its snapshots so far (tests and the benchmark watch it).
    std::size_t serialised() const { return _shared->serialised.load(); }

private:
    static constexpr std::size_t CHUNK = 64;
    struct Record {
        std::shared_ptr<Json> value;
        std::size_t slot;
        std::shared_ptr<const Piece> piece;  // the last piece made of `value`
    };
    using Records = std::map<std::string, Record, std::less<>>;

    std::size_t _take_slot(Records::value_type* owner);
    void _touch(std::size_t slot);

    std::shared_ptr<Snapshot::Shared> _shared = std::make_shared<Snapshot::Shared>();
    Records _records;
    // Each record holds a slot; the chunks hold the slots' pieces, shared with the snapshots.
    std::vector<Records::value_type*> _slot_owner;  // nullptr for a free slot
    std::vector<std::size_t> _free_slots;
    std::vector<std::shared_ptr<const Chunk>> _chunks;
    std::vector<std::size_t> _dirty;
    std::vector<bool> _is_dirty;
    std::map<std::string, std::string, std::less<>> _aside_texts;
    std::shared_ptr<const Chunk> _aside = std::make_shared<const Chunk>();
};

class RecordTable::const_iterator {
public:
    using value_type = std::pair<const std::string&, const Json&>;
    using difference_type = std::ptrdiff_t;

    const_iterator() = default;
    explicit const_iterator(Records::const_iterator it) : _it(it) {}
    value_type operator*() const { return {_it->first, *_it->second.value}; }
    const_iterator& operator++() {
        ++_it;
        return *this;
    }
    const_iterator operator++(int) {
        const const_iterator before = *this;
        ++_it;
        return before;
    }
    bool operator==(const const_iterator& other) const { return _it == other._it; }

private:
    Records::const_iterator _it;
};

}  // namespace quelmar
