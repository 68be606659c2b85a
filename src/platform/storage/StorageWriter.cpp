/*
 * Queues text writes behind one mutex and performs them on a thread that Write starts when needed,
 * or on the calling thread when there is none. Entries go from _pending through WriteFirstPending,
 * which does the disk work unlocked and puts the callback and its result in _finished;
 * DeliverCompletions takes that list and runs the callbacks. WritesHere reads _thread without the
 * lock, so the calls that start, check and join the thread must come from one thread.
 */
#include "platform/storage/StorageWriter.h"

#include "platform/device/WorkerThreads.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Reads errno, so it has to run before any cleanup call such as close or unlink, which may
// overwrite it.
std::string Reason(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}

// Flushes the folder that holds `path`, so that a rename in it is durable.
bool SyncFolder(const std::string& path, std::string* error) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "save.txt" has no parent path, and its folder is the current one.
    if (folder.empty()) {
        std::error_code ec;
        folder = std::filesystem::current_path(ec);
    }
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error) {
            *error = Reason("open folder");
        }
        return false;
    }
    bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync folders
    if (!ok && error) {
        *error = Reason("fsync folder");
    }
    ::close(fd);
    return ok;
}
} // namespace

StorageWriter& StorageWriter::Shared() {
    static StorageWriter writer;
    return writer;
}

StorageWriter::~StorageWriter() {
    // At the end of the process: everything is written, but nobody is left to tell.
    EndThread();
}

bool StorageWriter::WriteAll(int fd, const std::string& text, std::string* error) {
    const char* data = text.data();
    std::size_t left = text.size();
    // One write may take only part of the text: if 4 of 10 bytes are accepted, data moves on by 4
    // and the loop tries the other 6. Empty text skips the loop and succeeds.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (error) {
                *error = Reason("write");
            }
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool StorageWriter::WriteDurably(const std::string& path, const std::string& text, std::string* error) {
    return WriteThroughTemporary(path, text, true, error);
}

bool StorageWriter::WriteReplacing(const std::string& path, const std::string& text, std::string* error) {
    return WriteThroughTemporary(path, text, false, error);
}

bool StorageWriter::WriteThroughTemporary(const std::string& path, const std::string& text, bool sync,
                                          std::string* error) {
    const std::string temp = TemporaryPath(path);
    // Whatever a crash or someone else left at the temporary name goes first, unless it is
    // a folder: a link is removed itself (never written through), and so is a FIFO, which
    // would block the open. The file is then made anew, never opened as found.
    struct stat st {};
    if (::lstat(temp.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        ::unlink(temp.c_str());
    }
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        if (error) {
            *error = Reason("open");
        }
        return false;
    }
    if (!WriteAll(fd, text, error)) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // With sync set, the contents reach the disk before the rename can, so the target's name never
    // refers to text that is still only in memory.
    if (sync && ::fsync(fd) != 0) {
        if (error) {
            *error = Reason("fsync");
        }
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // Some file systems report a delayed write error only at close, so a failure here still keeps
    // the temporary file from replacing the target.
    if (::close(fd) != 0) {
        if (error) {
            *error = Reason("close");
        }
        ::unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        if (error) {
            *error = Reason("rename");
        }
        ::unlink(temp.c_str());
        return false;
    }
    // When only the folder flush fails, the result is false although the target already holds the
    // new text.
    return !sync || SyncFolder(path, error);
}

void StorageWriter::Write(std::string path, std::vector<std::string> copies, std::string text, Done done) {
    std::lock_guard lock(_mutex);
    bool replaced = false;
    // A replaced request keeps its place: A, B and then a new A leaves the new A ahead of B. A
    // request already being performed has left _pending, so a second one for its path is queued
    // and written after it.
    for (Request& waiting : _pending) {
        if (waiting.Path == path) {
            waiting.Copies = std::move(copies);
            waiting.Text = std::move(text);
            waiting.Callback = std::move(done);
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        _pending.push_back({std::move(path), std::move(copies), std::move(text), std::move(done)});
    }
    if (!_thread.joinable() && WorkerThreads::Available()) {
        // EndThread leaves _stop set; without this reset a restarted thread would return as soon
        // as the queue was empty.
        _stop = false;
        _thread = std::thread([this] { Run(); });
    }
    _work.notify_one();
}

bool StorageWriter::WritesHere() const {
    return !_thread.joinable();
}

// The caller must hold the lock and have checked that _pending is not empty.
void StorageWriter::WriteFirstPending(std::unique_lock<std::mutex>& lock) {
    Request request = std::move(_pending.front());
    _pending.pop_front();
    // Set before the lock opens: the queue may now be empty while this request is still on its way
    // to the disk, and WaitUntilIdle must not take that for idle.
    _busy = true;
    lock.unlock(); // the disk is slow: callers may queue more meanwhile
    Result result = Perform(request);
    lock.lock();
    _busy = false;
    _anyWritten.store(true, std::memory_order_release);
    if (request.Callback) {
        _finished.emplace_back(std::move(request.Callback), std::move(result));
        _anyFinished.store(true, std::memory_order_release);
    }
}

void StorageWriter::WritePendingHere() {
    std::unique_lock lock(_mutex);
    while (!_pending.empty()) {
        WriteFirstPending(lock);
    }
}

void StorageWriter::SetAfterWriteHook(AfterWrite hook) {
    _afterWrite = std::move(hook);
}

void StorageWriter::NotifyWritten() {
    // Cleared before the hook runs, so that a write finishing meanwhile sets it again and gets a
    // run of its own.
    _anyWritten.store(false, std::memory_order_release);
    if (_afterWrite) {
        _afterWrite();
    }
}

StorageWriter::Result StorageWriter::Perform(const Request& request) {
    Result result;
    std::string error;
    if (!WriteDurably(request.Path, request.Text, &error)) {
        result.Ok = false;
        result.FailedPath = request.Path;
        result.Error = error;
        return result; // the copies keep the last text that reached the target
    }
    // A failed copy leaves Ok true and does not stop the copies after it.
    for (const std::string& copy : request.Copies) {
        if (!WriteDurably(copy, request.Text, &error)) {
            result.FailedCopies.push_back(copy + " (" + error + ")");
        }
    }
    return result;
}

void StorageWriter::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _work.wait(lock, [this] { return _stop || !_pending.empty(); });
        // _stop alone does not end the loop: with three requests waiting, all three are written
        // before the thread returns.
        if (_pending.empty()) {
            return; // stopping, and nothing is left to write
        }
        WriteFirstPending(lock);
        _idle.notify_all();
    }
}

void StorageWriter::Flush() {
    WaitUntilIdle();
    DeliverCompletions();
}

void StorageWriter::WaitUntilIdle() {
    if (WritesHere()) {
        WritePendingHere();
        return;
    }
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _pending.empty() && !_busy; });
}

void StorageWriter::DeliverCompletions() {
    if (WritesHere()) {
        WritePendingHere(); // cheap when nothing waits
    }
    if (_anyWritten.load(std::memory_order_acquire)) {
        NotifyWritten();
    }
    // Spares the mutex in frames without results; one that finishes just after this check is found
    // by the next call.
    if (!_anyFinished.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<std::pair<Done, Result>> finished;
    {
        std::lock_guard lock(_mutex);
        // Taking the list out lets the callbacks run without the lock; one that calls Write would
        // otherwise deadlock on _mutex.
        finished.swap(_finished);
        _anyFinished.store(false, std::memory_order_release);
    }
    for (auto& [done, result] : finished) {
        done(result);
    }
}

void StorageWriter::Stop() {
    EndThread();
    DeliverCompletions();
}

void StorageWriter::EndThread() {
    {
        std::lock_guard lock(_mutex);
        // Changed under the lock so that Run cannot check its condition, miss the change and then
        // sleep through the notification.
        _stop = true;
    }
    _work.notify_all();
    if (_thread.joinable()) {
        _thread.join();
    } else {
        WritePendingHere(); // no thread: what waits is written here, as the thread would
    }
}
