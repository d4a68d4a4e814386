/*
 * Keeps the error record in thread-local storage, so raising or clearing an error leaves other
 * threads' records alone.
 */
#include "platform/runtime/ErrorRecord.h"

namespace plat {

namespace {

ErrorRecord& threadRecord()
{
    thread_local ErrorRecord record;
    return record;
}

} // namespace

// This is the live record: a later Raise or Clear on the thread shows through the reference.
const ErrorRecord& Err::record()
{
    return threadRecord();
}

void Err::Raise(int32_t number, const QString& source, const QString& description)
{
    ErrorRecord& r = threadRecord();
    r.Number = number;
    r.Source = source;
    r.Description = description;
}

void Err::Clear()
{
    threadRecord() = ErrorRecord();
}

} // namespace plat
