// The queue between the logging threads and the log writer: records are copied, whole and in the
// order of their calls, into large chunks of memory that the writer hands back for reuse once it
// has written them. A burst costs one allocation per chunk, not one per record.
#pragma once

#include "log/LogRecord.h"
#include "platform/system/System.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

namespace Tarn
{

// A record as the logging thread holds it: the texts belong to the caller until Push returns.
struct LogRecordView
{
    int flags = 0;
    int level = 0;
    std::string_view category;
    std::string_view message;
    Platform::LocalTime time;
};

class LogRecordQueue
{
public:
    static constexpr size_t DEFAULT_CHUNK_BYTES = size_t{2} << 20; // one large page
    // What a record of a usual line takes (for Reserve): its header and about 90 characters.
    static constexpr size_t TYPICAL_RECORD_BYTES = 128;

    // chunkBytes: the size of one chunk; a record larger than that gets a chunk of its own size.
    explicit LogRecordQueue(size_t chunkBytes = DEFAULT_CHUNK_BYTES);
    ~LogRecordQueue();
    LogRecordQueue(const LogRecordQueue&) = delete;
    LogRecordQueue& operator=(const LogRecordQueue&) = delete;

    // Any thread. Copies the record in; a new chunk is made outside the lock, so that no other
    // thread waits for the allocator (or for the disk: the writer never holds the lock to write).
    void Push(const LogRecordView& record);

    // The consumer only: passes the queued records to visit, oldest first, until none is left,
    // and hands the chunks it has emptied back for reuse. Returns how many records it passed.
    template <typename Visit> uint64_t Drain(Visit&& visit);

    // Frees the emptied chunks beyond those kept (the writer, once it has had nothing to write for
    // a while).
    void ReleaseSpareChunks();

    // True when every pushed record has been passed to the consumer.
    bool IsEmpty() const;
    // Makes sure that this many bytes of records fit into chunks made now (and that many bytes of
    // emptied chunks are kept for reuse from then on).
    void Reserve(size_t bytes);

    // Chunks made so far and chunks held now (queued or free): what reuse saves shows here.
    uint64_t ChunksMade() const { return chunksMade_.load(); }
    size_t ChunksHeld() const { return chunksHeld_.load(); }

private:
    struct Chunk;
    using ChunkPtr = std::unique_ptr<Chunk>;
    // A queued range of one chunk that the consumer reads without the lock.
    struct Span
    {
        const Chunk* chunk = nullptr;
        size_t begin = 0;
        size_t end = 0;
    };

    ChunkPtr MakeChunk(size_t bytes);
    // Under the lock from here to ReadRecord.
    bool TryAppend(const LogRecordView& record, size_t size, ChunkPtr& fresh);
    ChunkPtr TakeFree(size_t size);
    void KeepFree(ChunkPtr chunk, ChunkPtr& released);
    void TrimFree(ChunkPtr& released);
    // The next unread span, after the consumer's last span is marked read; false when none.
    bool NextSpan(Span& span);
    static size_t ReadRecord(const Chunk& chunk, size_t offset, LogRecordView& record);

    const size_t chunkBytes_;
    // Before the chunks: a chunk counts itself out when it is freed.
    std::atomic<uint64_t> chunksMade_{0};
    std::atomic<size_t> chunksHeld_{0};
    mutable std::mutex lock_;
    ChunkPtr head_;         // oldest queued chunk; each owns the next
    Chunk* tail_ = nullptr; // newest, the one records are appended to
    ChunkPtr free_;         // emptied chunks, each owns the next
    size_t freeCount_ = 0;
    size_t keepFree_; // emptied chunks beyond that many are freed once all is read
    Span reading_;    // the consumer's span being read (marked read at its next call)
};

template <typename Visit> uint64_t LogRecordQueue::Drain(Visit&& visit)
{
    uint64_t passed = 0;
    Span span;
    while (NextSpan(span))
    {
        LogRecordView record;
        for (size_t offset = span.begin; offset < span.end; ++passed)
        {
            offset += ReadRecord(*span.chunk, offset, record);
            visit(record);
        }
    }
    return passed;
}

} // namespace Tarn
