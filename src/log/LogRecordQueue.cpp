// The chunked record queue: records laid one after another in chunks, a header before the texts.
#include "log/LogRecordQueue.h"

#include "platform/system/LargePages.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace Tarn
{
namespace
{

// Emptied chunks kept for the next burst when nothing was reserved.
constexpr size_t kDefaultKeptChunks = 2;
// The smallest page size of the systems we run on.
constexpr size_t kPageBytes = 4096;

struct RecordHeader
{
    uint32_t size; // header and texts
    int32_t flags;
    int32_t level;
    uint32_t categoryLength;
    uint32_t messageLength;
    Platform::LocalTime time;
};

} // namespace

struct LogRecordQueue::Chunk
{
    Chunk(size_t bytes, std::atomic<size_t>& held)
        : capacity(bytes), data(static_cast<char*>(Platform::AllocateLargePages(bytes))), held_(held)
    {
        if (!data)
        {
            throw std::bad_alloc();
        }
        // Every page touched now, by the thread that makes the chunk outside the lock, rather
        // than one by one by the records that reach it.
        for (size_t offset = 0; offset < bytes; offset += kPageBytes)
        {
            data[offset] = 0;
        }
        held_.fetch_add(1);
    }
    ~Chunk()
    {
        held_.fetch_sub(1);
        // Each chunk owns the next: the rest of a long list goes one by one, not by recursion.
        while (next)
        {
            next = std::move(next->next);
        }
    }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

    const size_t capacity;
    size_t used = 0; // bytes of records appended
    size_t read = 0; // bytes the consumer has passed on
    struct FreePages
    {
        void operator()(char* memory) const { Platform::FreeLargePages(memory); }
    };
    std::unique_ptr<char[], FreePages> data;
    ChunkPtr next;

private:
    std::atomic<size_t>& held_;
};

LogRecordQueue::LogRecordQueue(size_t chunkBytes) : chunkBytes_(chunkBytes), keepFree_(kDefaultKeptChunks) {}

LogRecordQueue::~LogRecordQueue() = default;

LogRecordQueue::ChunkPtr LogRecordQueue::MakeChunk(size_t bytes)
{
    chunksMade_.fetch_add(1);
    return std::make_unique<Chunk>(bytes, chunksHeld_);
}

void LogRecordQueue::Push(const LogRecordView& record)
{
    const size_t size = sizeof(RecordHeader) + record.category.size() + record.message.size();
    ChunkPtr fresh;
    while (!TryAppend(record, size, fresh))
    {
        fresh = MakeChunk(std::max(chunkBytes_, size));
    }
}

bool LogRecordQueue::TryAppend(const LogRecordView& record, size_t size, ChunkPtr& fresh)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (!tail_ || tail_->capacity - tail_->used < size)
    {
        ChunkPtr chunk = fresh && fresh->capacity >= size ? std::exchange(fresh, nullptr) : TakeFree(size);
        if (!chunk)
        {
            return false;
        }
        Chunk* appended = chunk.get();
        (tail_ ? tail_->next : head_) = std::move(chunk);
        tail_ = appended;
    }
    const RecordHeader header{static_cast<uint32_t>(size),
                              record.flags,
                              record.level,
                              static_cast<uint32_t>(record.category.size()),
                              static_cast<uint32_t>(record.message.size()),
                              record.time};
    char* out = tail_->data.get() + tail_->used;
    std::memcpy(out, &header, sizeof header);
    out += sizeof header;
    std::memcpy(out, record.category.data(), record.category.size());
    std::memcpy(out + record.category.size(), record.message.data(), record.message.size());
    tail_->used += size;
    if (fresh && fresh->capacity == chunkBytes_)
    {
        // Made while another thread made one too: kept for the next chunk.
        fresh->next = std::move(free_);
        free_ = std::move(fresh);
        ++freeCount_;
    }
    return true;
}

LogRecordQueue::ChunkPtr LogRecordQueue::TakeFree(size_t size)
{
    if (!free_ || size > chunkBytes_)
    {
        return nullptr;
    }
    ChunkPtr chunk = std::move(free_);
    free_ = std::move(chunk->next);
    --freeCount_;
    chunk->used = 0;
    chunk->read = 0;
    return chunk;
}

// An emptied chunk of the usual size waits for reuse; a larger one goes to released, which the
// caller frees after the lock.
void LogRecordQueue::KeepFree(ChunkPtr chunk, ChunkPtr& released)
{
    ChunkPtr& list = chunk->capacity == chunkBytes_ ? free_ : released;
    if (&list == &free_)
    {
        ++freeCount_;
    }
    chunk->next = std::move(list);
    list = std::move(chunk);
}

// While a backlog is written its emptied chunks serve the records that keep coming. Each time it
// has all been read, one chunk beyond those kept goes to released: a writer that catches up now and
// then within a burst does not free what the next moment needs, and a burst's chunks are given
// back over the next reads.
void LogRecordQueue::TrimFree(ChunkPtr& released)
{
    if (freeCount_ > keepFree_)
    {
        ChunkPtr chunk = std::move(free_);
        free_ = std::move(chunk->next);
        --freeCount_;
        chunk->next = std::move(released);
        released = std::move(chunk);
    }
}

bool LogRecordQueue::NextSpan(Span& span)
{
    ChunkPtr released; // declared before the lock: freed after it is left
    std::lock_guard<std::mutex> hold(lock_);
    if (reading_.chunk)
    {
        head_->read = reading_.end; // the consumer reads the oldest chunk only
        reading_ = {};
    }
    while (head_)
    {
        Chunk& head = *head_;
        if (head.read < head.used)
        {
            reading_ = {&head, head.read, head.used};
            span = reading_;
            return true;
        }
        if (!head.next)
        {
            head.used = 0; // the newest chunk, all read: filled again from its start
            head.read = 0;
            TrimFree(released);
            return false;
        }
        ChunkPtr emptied = std::move(head_);
        head_ = std::move(emptied->next);
        KeepFree(std::move(emptied), released);
    }
    TrimFree(released);
    return false;
}

size_t LogRecordQueue::ReadRecord(const Chunk& chunk, size_t offset, LogRecordView& record)
{
    const char* in = chunk.data.get() + offset;
    RecordHeader header;
    std::memcpy(&header, in, sizeof header);
    in += sizeof header;
    record.flags = header.flags;
    record.level = header.level;
    record.category = std::string_view(in, header.categoryLength);
    record.message = std::string_view(in + header.categoryLength, header.messageLength);
    record.time = header.time;
    return header.size;
}

void LogRecordQueue::ReleaseSpareChunks()
{
    ChunkPtr released; // declared before the lock: freed after it is left
    std::lock_guard<std::mutex> hold(lock_);
    while (freeCount_ > keepFree_)
    {
        TrimFree(released);
    }
}

bool LogRecordQueue::IsEmpty() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return !head_ || (head_->read == head_->used && !head_->next);
}

void LogRecordQueue::Reserve(size_t bytes)
{
    const size_t chunks = (bytes + chunkBytes_ - 1) / chunkBytes_;
    size_t missing = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        keepFree_ = std::max(keepFree_, chunks);
        missing = chunks - std::min(chunks, freeCount_);
    }
    for (; missing > 0; --missing)
    {
        ChunkPtr chunk = MakeChunk(chunkBytes_);
        ChunkPtr released;
        std::lock_guard<std::mutex> hold(lock_);
        KeepFree(std::move(chunk), released);
    }
}

} // namespace Tarn
