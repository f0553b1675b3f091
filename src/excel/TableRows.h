// The rows of a data table in Index order, read as a std::map<int, Record> is: rows kept in blocks
// where they never move, under a sorted index of (Index, row). A reference to a row holds until
// the rows are replaced, as a map's does, at a fraction of a map's allocations.
#pragma once

#include "platform/system/System.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace TarnExcel
{

template <typename Record> class TableRows
{
    using Entry = std::pair<int, Record*>;

public:
    // What walking the rows gives: the Index and the row, as a map's entry gives them.
    using value_type = std::pair<int, const Record&>;

    // Walks the rows in rising Index order, as a map's iterator does; it stays valid until the
    // table is loaded again.
    class const_iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = TableRows::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        // it->second works as on a map's iterator.
        struct pointer
        {
            value_type entry;
            const value_type* operator->() const { return &entry; }
        };

        const_iterator() = default;
        value_type operator*() const { return {at_->first, *at_->second}; }
        pointer operator->() const { return {**this}; }
        const_iterator& operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        const_iterator& operator--()
        {
            --at_;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator before = *this;
            --at_;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        friend class TableRows;
        explicit const_iterator(typename std::vector<Entry>::const_iterator at) : at_(at) {}
        typename std::vector<Entry>::const_iterator at_;
    };
    using iterator = const_iterator;

    TableRows() = default;
    TableRows(const TableRows& other) { CopyFrom(other); }
    TableRows& operator=(const TableRows& other)
    {
        if (this != &other)
        {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    TableRows(TableRows&&) noexcept = default;
    TableRows& operator=(TableRows&&) noexcept = default;
    ~TableRows() = default;

    size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    const_iterator begin() const { return const_iterator(index_.begin()); }
    const_iterator end() const { return const_iterator(index_.end()); }
    const_iterator find(int key) const
    {
        const auto at = LowerBound(key);
        return const_iterator(at != index_.end() && at->first == key ? at : index_.end());
    }
    size_t count(int key) const { return contains(key) ? 1 : 0; }
    bool contains(int key) const { return find(key) != end(); }
    // The row of that Index; std::out_of_range when there is none.
    const Record& at(int key) const
    {
        const auto found = find(key);
        if (found == end())
        {
            throw std::out_of_range("TableRows::at: no row of that Index");
        }
        return found->second;
    }
    // A copy as a map, for a caller that needs that type.
    std::map<int, Record> ToMap() const
    {
        std::map<int, Record> rows;
        for (const auto& [key, row] : *this)
        {
            rows.emplace_hint(rows.end(), key, row);
        }
        return rows;
    }

    // Adds a row as a table is read: a row whose Index is there already is dropped (the first
    // row of an Index is kept). Rows may come in any order; Sort puts them in order once all are
    // added, and must run before they are looked up.
    void Add(int key, const Record& row)
    {
        if (!index_.empty() && key <= index_.back().first)
        {
            if (key == index_.back().first)
            {
                return;
            }
            sorted_ = false;
        }
        if (index_.size() == index_.capacity())
        {
            Grow();
        }
        index_.emplace_back(key, Store(row));
    }
    void Sort()
    {
        if (sorted_)
        {
            return;
        }
        std::stable_sort(index_.begin(), index_.end(),
                         [](const Entry& a, const Entry& b) { return a.first < b.first; });
        const auto repeated = std::unique(index_.begin(), index_.end(),
                                          [](const Entry& a, const Entry& b) { return a.first == b.first; });
        index_.erase(repeated, index_.end());
        sorted_ = true;
    }
    // The row of that Index, added empty (Record{}) when there is none, as a map's [] does.
    Record& FindOrAdd(int key)
    {
        const auto at = LowerBound(key);
        if (at != index_.end() && at->first == key)
        {
            return *at->second;
        }
        Record* row = Store(Record{});
        index_.insert(at, Entry{key, row});
        return *row;
    }

private:
    // Blocks grow from a few rows to a few megabytes, so a small table stays small and a large
    // one takes few allocations, each large enough for the system's large pages.
    static constexpr size_t FIRST_BLOCK = 8;
    static constexpr size_t LARGEST_BLOCK = std::max<size_t>(FIRST_BLOCK, (size_t{4} << 20) / sizeof(Record));

    // Doubles the index's room, whose pages are asked for before the entries reach them.
    void Grow()
    {
        index_.reserve(std::max<size_t>(FIRST_BLOCK, index_.capacity() * 2));
        Platform::PrepareForWriting(index_.data() + index_.size(),
                                    (index_.capacity() - index_.size()) * sizeof(Entry));
    }

    typename std::vector<Entry>::const_iterator LowerBound(int key) const
    {
        return std::lower_bound(index_.begin(), index_.end(), key,
                                [](const Entry& entry, int k) { return entry.first < k; });
    }
    typename std::vector<Entry>::iterator LowerBound(int key)
    {
        return std::lower_bound(index_.begin(), index_.end(), key,
                                [](const Entry& entry, int k) { return entry.first < k; });
    }

    // Room for rows, constructed one by one as they are stored. A block of a large page or more
    // is aligned to and fills whole large pages, which the system gives faster than small ones.
    class Block
    {
    public:
        explicit Block(size_t capacity)
        {
            size_t bytes = capacity * sizeof(Record);
            if (bytes >= Platform::LARGE_PAGE_SIZE)
            {
                bytes = (bytes + Platform::LARGE_PAGE_SIZE - 1) / Platform::LARGE_PAGE_SIZE *
                        Platform::LARGE_PAGE_SIZE;
                alignment_ = std::align_val_t{Platform::LARGE_PAGE_SIZE};
            }
            rows_ = static_cast<Record*>(::operator new(bytes, alignment_));
            capacity_ = bytes / sizeof(Record);
            // The pages asked for at once rather than a fault each as the rows reach them.
            Platform::PrepareForWriting(rows_, bytes);
        }
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        ~Block()
        {
            std::destroy_n(rows_, used_);
            ::operator delete(rows_, alignment_);
        }
        bool Full() const { return used_ == capacity_; }
        size_t Capacity() const { return capacity_; }
        template <typename Row> Record* Add(Row&& row)
        {
            Record* stored = std::construct_at(rows_ + used_, std::forward<Row>(row));
            ++used_;
            return stored;
        }

    private:
        Record* rows_ = nullptr;
        size_t capacity_ = 0;
        size_t used_ = 0;
        std::align_val_t alignment_{alignof(Record)};
    };

    template <typename Row> Record* Store(Row&& row)
    {
        if (blocks_.empty() || blocks_.back()->Full())
        {
            const size_t capacity =
                blocks_.empty() ? FIRST_BLOCK : std::min(blocks_.back()->Capacity() * 2, LARGEST_BLOCK);
            blocks_.push_back(std::make_unique<Block>(capacity));
        }
        return blocks_.back()->Add(std::forward<Row>(row));
    }

    void Clear()
    {
        index_.clear();
        blocks_.clear();
        sorted_ = true;
    }

    void CopyFrom(const TableRows& other)
    {
        index_.reserve(other.size());
        for (const auto& [key, row] : other)
        {
            index_.emplace_back(key, Store(row));
        }
        sorted_ = true;
    }

    std::vector<Entry> index_;
    std::vector<std::unique_ptr<Block>> blocks_;
    bool sorted_ = true;
};

} // namespace TarnExcel
