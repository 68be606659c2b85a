#pragma once
// Writes files on a thread of its own, so that a save never waits for the disk on the
// main thread.
//
// Each request names a file, the text for it, and copies: further files that get the
// same text once the first one is durable (the save's backup). A request for a file that
// still waits replaces the waiting text, so the writer always writes the newest text and
// never spends time on one that is already out of date. Every write goes to a temporary
// file beside the target ("<target>.tmp"), is flushed to the disk, renamed over the
// target, and then the folder is flushed too, so after a crash the target holds either
// the old or the new text, and a reported write survives a power cut.
//
// The result of a request is handed back on the main thread: by DeliverCompletions,
// which the engine calls once per frame, or by Flush. A request that was replaced before
// it was written reports nothing; the request that replaced it reports for both.
//
// Flush waits until everything requested so far is durable. The game flushes before it
// exits and when the app loses focus or goes to the background; a read of a file this
// process writes (the save's load) flushes first.
//
// Without worker threads (the browser build; WorkerThreads.h) the same rules hold on the
// main thread: a request waits until the next DeliverCompletions (the start of the next
// frame), Flush or WaitUntilIdle, which then writes it, so a burst of requests in one
// frame still costs one write per file, and results arrive the same way.
//
// After files were written the after-write hook runs on the main thread: once per
// delivery that follows finished requests (before their results), and after each
// Storage::WriteAllTextAtomic that succeeded. The browser build persists its file system
// there.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class StorageWriter {
public:
    struct Result {
        bool Ok = true;
        // The file that failed and why ("" when Ok).
        std::string FailedPath;
        std::string Error;
        // The copies that could not be written (the target itself was).
        std::vector<std::string> FailedCopies;
    };
    using Done = std::function<void(const Result&)>;
    using AfterWrite = std::function<void()>;

    // The process's one writer.
    static StorageWriter& Shared();

    StorageWriter() = default;
    ~StorageWriter();
    StorageWriter(const StorageWriter&) = delete;
    StorageWriter& operator=(const StorageWriter&) = delete;

    // Queues the text for `path` and then for each of `copies`. `done` (may be empty)
    // runs on the main thread once the request is finished.
    void Write(std::string path, std::vector<std::string> copies, std::string text, Done done = {});
    // Waits until every request so far is written (or failed), then delivers the results.
    void Flush();
    // Only the wait: the results stay for the next delivery.
    void WaitUntilIdle();
    // Delivers the results of finished requests (main thread). Cheap when there are none.
    void DeliverCompletions();
    // Flushes and ends the thread; the next Write starts a new one. For a process that is
    // about to fork: the child gets no copy of the thread.
    void Stop();

    // Runs `hook` on the main thread after files were written (see above); empty: none.
    void SetAfterWriteHook(AfterWrite hook);
    // Runs the hook now (main thread): for writes made outside the writer.
    void NotifyWritten();

    // Writes one file the writer's way, on the calling thread: temporary file, flush,
    // rename, flush of the folder. False with a reason when any step failed.
    static bool WriteDurably(const std::string& path, const std::string& text, std::string* error = nullptr);
    // The same temporary file and rename without the two flushes: a crash may leave the
    // old text instead of the new, never a torn one. For files rewritten often whose
    // newest text is not precious (the log).
    static bool WriteReplacing(const std::string& path, const std::string& text,
                               std::string* error = nullptr);
    // Writes all of `text` to `fd`, checking every byte on its way (a full disk, a file-size
    // limit); false with the reason in `error`.
    static bool WriteAll(int fd, const std::string& text, std::string* error = nullptr);
    // The temporary file WriteDurably uses for `path` (a crash can leave it behind).
    static std::string TemporaryPath(const std::string& path) { return path + ".tmp"; }

private:
    struct Request {
        std::string Path;
        std::vector<std::string> Copies;
        std::string Text;
        Done Callback;
    };
    void Run();
    void EndThread();
    // Without a thread: writes every waiting request here, on the calling thread.
    void WritePendingHere();
    // Takes the oldest waiting write and performs it with the lock released (held again on return).
    void WriteFirstPending(std::unique_lock<std::mutex>& lock);
    bool WritesHere() const;
    static Result Perform(const Request& request);
    static bool WriteThroughTemporary(const std::string& path, const std::string& text, bool sync,
                                      std::string* error);

    std::mutex _mutex;
    std::condition_variable _work;
    std::condition_variable _idle;
    std::deque<Request> _pending;
    std::vector<std::pair<Done, Result>> _finished;
    bool _busy = false;
    bool _stop = false;
    std::atomic<bool> _anyFinished{false}; // read without the lock as a hint
    std::atomic<bool> _anyWritten{false};  // a request was performed since the hook last ran
    AfterWrite _afterWrite;
    std::thread _thread;
};
