/*
 * Keeps named JSON records in a sorted map and writes them as one object without serialising
 * unchanged ones again. Each record owns a slot in a fixed-size chunk of pieces; `mut` and `erase`
 * mark the slot dirty, and `snapshot` replaces the chunks that hold dirty slots and shares the
 * rest by pointer. `join` later fills in the texts still missing. The `ready` flag of a piece is
 * the hand-over between the two: until it is set the join may still read the value, so `mut` works
 * on a copy.
 */
#include "net/core/record_table.hpp"

#include <algorithm>
#include <utility>

namespace quelmar {

namespace {

std::string key_text(const std::string& key) { return to_compact_json(Json(key)) + ":"; }

}  // namespace

RecordTable::RecordTable(Serialise serialise) {
    _shared->serialise = serialise ? std::move(serialise) : [](const Json& value) { return to_compact_json(value); };
}

const Json* RecordTable::find(std::string_view key) const {
    const auto it = _records.find(key);
    return it == _records.end() ? nullptr : it->second.value.get();
}

const Json& RecordTable::get(std::string_view key) const {
    // One shared empty object serves every miss, so the reference outlives the call and a miss
    // adds no record.
    static const Json EMPTY = Json::object();
    const Json* value = find(key);
    return value != nullptr ? *value : EMPTY;
}

RecordTable::const_iterator RecordTable::begin() const { return const_iterator(_records.begin()); }

RecordTable::const_iterator RecordTable::end() const { return const_iterator(_records.end()); }

Json& RecordTable::mut(const std::string& key) {
    auto it = _records.find(key);
    if (it == _records.end()) {
        it = _records.emplace(key, Record{std::make_shared<Json>(Json::object()), 0, nullptr}).first;
        // The slot table points at the map's own node. `std::map` never moves its nodes, so the
        // pointer holds until the record is erased.
        it->second.slot = _take_slot(&*it);
    }
    Record& record = it->second;
    // A snapshot that has yet to serialise this value keeps it; the change goes to a copy.
    if (record.piece && !record.piece->ready.load(std::memory_order_acquire)) {
        record.value = std::make_shared<Json>(*record.value);
    }
    // Dropping the piece marks the value as unshared again: further `mut` calls before the next
    // snapshot change it in place, with no second copy.
    record.piece.reset();
    _touch(record.slot);
    return *record.value;
}

bool RecordTable::erase(std::string_view key) {
    const auto it = _records.find(key);
    if (it == _records.end()) {
        return false;
    }
    const std::size_t slot = it->second.slot;
    _slot_owner[slot] = nullptr;
    _free_slots.push_back(slot);
    // The slot stays dirty although it has no owner, so the next snapshot empties its entry;
    // otherwise the erased record would still be written.
    _touch(slot);
    _records.erase(it);
    return true;
}

void RecordTable::clear() {
    _records.clear();
    _slot_owner.clear();
    _free_slots.clear();
    _chunks.clear();
    _dirty.clear();
    _is_dirty.clear();
    _aside_texts.clear();
    _aside = std::make_shared<const Chunk>();
}

// Starts with `clear`, which also drops the records set aside, so `set_aside` has to come after
// this call.
void RecordTable::assign(Json records) {
    clear();
    if (records.is_object()) {
        for (auto& [key, value] : records.items()) {
            mut(key) = std::move(value);
        }
    }
    // The result is dropped on purpose: the call builds the chunks and clears the dirty list, and
    // the next snapshot shares these pieces, still without text.
    snapshot();
}

void RecordTable::set_aside(const std::string& key, std::string text) {
    _aside_texts[key] = std::move(text);
    // A new chunk is built each time because older snapshots may hold the previous one. Its pieces
    // start out ready and carry no value, so `join` copies their text unparsed. Map order leaves
    // them sorted by key, which the merge in `join` relies on.
    auto aside = std::make_shared<Chunk>();
    for (const auto& [name, kept] : _aside_texts) {
        auto piece = std::make_shared<Piece>();
        piece->key = name;
        piece->text = key_text(name) + kept;
        piece->ready = true;
        aside->push_back(std::move(piece));
    }
    _aside = std::move(aside);
}

bool RecordTable::is_aside(std::string_view key) const { return _aside_texts.find(key) != _aside_texts.end(); }

std::size_t RecordTable::_take_slot(Records::value_type* owner) {
    if (!_free_slots.empty()) {
        const std::size_t slot = _free_slots.back();
        _free_slots.pop_back();
        _slot_owner[slot] = owner;
        return slot;
    }
    const std::size_t slot = _slot_owner.size();
    _slot_owner.push_back(owner);
    _is_dirty.push_back(false);
    // Slots grow one by one, so a chunk is added just as its first slot is handed out: slot 0 adds
    // chunk 0 and slot 64 adds chunk 1. Slot 130 is then entry 2 of chunk 2.
    if (slot % CHUNK == 0) {
        _chunks.push_back(std::make_shared<const Chunk>(CHUNK));
    }
    return slot;
}

void RecordTable::_touch(std::size_t slot) {
    if (!_is_dirty[slot]) {
        _is_dirty[slot] = true;
        _dirty.push_back(slot);
    }
}

RecordTable::Snapshot RecordTable::snapshot() {
    // A changed chunk is copied, never changed in place: an older snapshot may still be writing it.
    Snapshot snapshot;
    // Sorting puts the slots of one chunk side by side, so each chunk is copied once: dirty slots
    // 70, 3, 65 become 3, 65, 70, which copies chunk 0 for slot 3 and chunk 1 for the other two.
    std::sort(_dirty.begin(), _dirty.end());
    for (std::size_t i = 0; i < _dirty.size();) {
        const std::size_t index = _dirty[i] / CHUNK;
        auto chunk = std::make_shared<Chunk>(*_chunks[index]);
        for (; i < _dirty.size() && _dirty[i] / CHUNK == index; ++i) {
            const std::size_t slot = _dirty[i];
            _is_dirty[slot] = false;
            PiecePtr& entry = (*chunk)[slot % CHUNK];
            entry.reset();
            if (Records::value_type* owner = _slot_owner[slot]) {
                auto piece = std::make_shared<Piece>();
                piece->key = owner->first;
                piece->value = owner->second.value;
                // The record remembers its piece so that `mut` can tell whether the value is still
                // waiting to be serialised.
                owner->second.piece = piece;
                entry = std::move(piece);
            }
        }
        snapshot._retired.push_back(std::exchange(_chunks[index], std::move(chunk)));
    }
    _dirty.clear();
    snapshot._chunks = _chunks;
    snapshot._aside = _aside;
    snapshot._shared = _shared;
    return snapshot;
}

std::string RecordTable::Snapshot::join() const {
    std::vector<const Piece*> live;
    for (const auto& chunk : _chunks) {
        for (const PiecePtr& piece : *chunk) {
            if (!piece) {
                continue;
            }
            if (!piece->ready.load(std::memory_order_acquire)) {
                piece->text = key_text(piece->key) + _shared->serialise(*piece->value);
                // The value is released before `ready` is stored, so a `mut` that sees the flag
                // knows this piece no longer shares the record and may change it in place.
                piece->value.reset();
                piece->ready.store(true, std::memory_order_release);
                ++_shared->serialised;
            }
            live.push_back(piece.get());
        }
    }
    const auto by_key = [](const Piece* a, const Piece* b) { return a->key < b->key; };
    std::sort(live.begin(), live.end(), by_key);
    std::vector<const Piece*> all;
    all.reserve(live.size() + _aside->size());
    // Merges two lists sorted by key, the live one winning on equal keys: live a, c with aside b,
    // c gives a, b and the live c.
    std::size_t kept = 0;
    for (const Piece* piece : live) {
        for (; kept < _aside->size() && (*_aside)[kept]->key <= piece->key; ++kept) {
            if ((*_aside)[kept]->key != piece->key) {
                all.push_back((*_aside)[kept].get());
            }
        }
        all.push_back(piece);
    }
    for (; kept < _aside->size(); ++kept) {
        all.push_back((*_aside)[kept].get());
    }
    // Two braces and one comma per piece, at most one byte more than needed.
    std::size_t size = 2 + all.size();
    for (const Piece* piece : all) {
        size += piece->text.size();
    }
    std::string text;
    text.reserve(size);
    text += '{';
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += all[i]->text;
    }
    text += '}';
    return text;
}

}  // namespace quelmar
