// The log records in flight: a record is taken by a logging thread, filled, queued, written by
// the writer and handed back here for reuse, so that steady logging does not allocate.
#pragma once

#include "log/LogRecord.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Tarn
{

using LogRecordPtr = std::unique_ptr<LOG_DATA>;

class LogRecordPool
{
public:
    LogRecordPool();
    LogRecordPool(const LogRecordPool&) = delete;
    LogRecordPool& operator=(const LogRecordPool&) = delete;

    // Any thread: a free record (from the calling thread's batch, refilled from the pool) or a
    // new one.
    LogRecordPtr Take();
    // Prepares this many free records (and keeps that many from then on).
    void Reserve(size_t count);
    // The writer thread only: a written record, kept for reuse unless its message grew large.
    void Recycle(LogRecordPtr record);
    // The writer thread only: hands the recycled records back to the pool (called after a drain).
    void ReturnRecycled();

private:
    std::mutex lock_;
    std::vector<LogRecordPtr> free_;
    size_t limit_;
    std::vector<LogRecordPtr> recycled_; // the writer thread's batch
};

} // namespace Tarn
