// The pool of log records: per-thread batches in front of one locked free list.
#include "log/LogRecordPool.h"

#include <algorithm>
#include <iterator>

namespace Tarn
{
namespace
{

// Records kept for reuse, their message room, and the largest message room worth keeping.
constexpr size_t kDefaultPoolLimit = 16384;
constexpr size_t kMessageRoom = 128;
constexpr size_t kLargestKeptRoom = 1024;
constexpr size_t kRecycleBatch = 256;
constexpr size_t kThreadBatch = 32;

// Free records a logging thread holds for its next calls, so that it visits a pool once per
// batch. Any record serves any pool; the thread frees what is left when it ends.
struct ThreadRecordCache
{
    ~ThreadRecordCache();
    std::vector<LogRecordPtr> records;
};

thread_local ThreadRecordCache t_recordCache;
// Set once the cache is gone: a static object's destructor may still log on the main thread
// after the thread's own objects have been destroyed.
thread_local bool t_recordCacheGone = false;

ThreadRecordCache::~ThreadRecordCache()
{
    t_recordCacheGone = true;
}

LogRecordPtr MakeRecord()
{
    auto record = std::make_unique<LOG_DATA>();
    record->message.reserve(kMessageRoom);
    return record;
}

} // namespace

LogRecordPool::LogRecordPool() : limit_(kDefaultPoolLimit)
{
    recycled_.reserve(kRecycleBatch);
}

LogRecordPtr LogRecordPool::Take()
{
    if (t_recordCacheGone)
    {
        return MakeRecord();
    }
    std::vector<LogRecordPtr>& cache = t_recordCache.records;
    if (cache.empty())
    {
        std::lock_guard<std::mutex> hold(lock_);
        const size_t take = std::min(free_.size(), kThreadBatch);
        cache.insert(cache.end(), std::make_move_iterator(free_.end() - take),
                     std::make_move_iterator(free_.end()));
        free_.resize(free_.size() - take);
    }
    if (cache.empty())
    {
        return MakeRecord();
    }
    LogRecordPtr record = std::move(cache.back());
    cache.pop_back();
    return record;
}

void LogRecordPool::Reserve(size_t count)
{
    std::lock_guard<std::mutex> hold(lock_);
    limit_ = std::max(limit_, count);
    free_.reserve(limit_);
    while (free_.size() < count)
    {
        auto record = std::make_unique<LOG_DATA>();
        record->message.assign(kMessageRoom - 1, ' '); // touched now, not on first use
        record->message.clear();
        free_.push_back(std::move(record));
    }
}

void LogRecordPool::Recycle(LogRecordPtr record)
{
    if (record->message.capacity() > kLargestKeptRoom)
    {
        return;
    }
    recycled_.push_back(std::move(record));
    if (recycled_.size() >= kRecycleBatch)
    {
        ReturnRecycled();
    }
}

void LogRecordPool::ReturnRecycled()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        const size_t keep = std::min(recycled_.size(), limit_ - std::min(limit_, free_.size()));
        free_.insert(free_.end(), std::make_move_iterator(recycled_.end() - keep),
                     std::make_move_iterator(recycled_.end()));
        recycled_.resize(recycled_.size() - keep);
    }
    recycled_.clear(); // beyond the limit: freed outside the lock
}

} // namespace Tarn
