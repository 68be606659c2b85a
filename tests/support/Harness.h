#pragma once
// Test harness: a headless engine that steps frames with a chosen dt, feeds input,
// seeds the shared generator and records the order of callbacks.
#include "diagnostics/Debug.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/device/Platform.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/services/AdsService.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageWriter.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// Collects log-message events (errors, warnings, exceptions) and the game's own log
// (the Debug facade) for assertions.
struct LogCapture {
    struct Entry {
        std::string Message;
        std::string Stack;
        LogKind Kind;
    };
    std::vector<Entry> Entries;
    int Id = 0;
    LogCapture() {
        Id = Application::SubscribeLogMessage([this](const std::string& m, const std::string& s, LogKind k) {
            Entries.push_back({m, s, k});
        });
        Debug::SetListenerForTests([this](std::string_view m, int level) {
            Entries.push_back({std::string(m), "",
                               level == 2   ? LogKind::Error
                               : level == 1 ? LogKind::Warning
                                            : LogKind::Log});
        });
    }
    ~LogCapture() {
        Application::UnsubscribeLogMessage(Id);
        Debug::SetListenerForTests(nullptr);
    }
    bool Contains(const std::string& text) const {
        for (const auto& e : Entries) {
            if (e.Message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// Records callback names in order, shared by all recorders of a test.
struct CallRecord {
    std::vector<std::string> Calls;
    void Add(const std::string& s) { Calls.push_back(s); }
    void Clear() { Calls.clear(); }
};

class Harness : public ::testing::Test {
protected:
    Harness() {
        Input::Reset();
        // Nothing an earlier test logged waits for this test's log file.
        Debug::ResetForTests();
        Random::SeedForTests(1234);
        Application::ResetQuitForTests();
        // The ads service lives as long as the process; every test starts it afresh, on a
        // machine whose network is there (a test that wants none says so).
        AdsService::Get().ResetForTests();
        Platform::SetReachabilityForTests(NetworkReachability::ReachableViaLocalAreaNetwork);
        _dataDir = std::filesystem::temp_directory_path() /
                   ("clawmeadow-test-" + std::to_string(::getpid()) + "-" + std::to_string(_counter++));
        std::filesystem::remove_all(_dataDir);
        Storage::SetPersistentDataPath(_dataDir.string());
    }
    ~Harness() override {
        engine.Clear();
        // No write of this test may land in (or report into) the next one.
        StorageWriter::Shared().Flush();
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }

    // Steps `frames` frames of `dt` real seconds each; input fed before this call belongs
    // to the first of them.
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) {
            engine.Step(dt);
            Input::BeginFrame();
        }
    }
    // Steps until `seconds` of real time have passed.
    void StepSeconds(float seconds, float dt = 1.0f / 60.0f) {
        int frames = static_cast<int>(seconds / dt + 0.5f);
        Step(frames, dt);
    }

    std::string DataDir() const { return _dataDir.string(); }

    CallRecord rec; // outlives the engine: recorders log their OnDestroy into it
    LogCapture logs;
    Engine engine;

private:
    std::filesystem::path _dataDir;
    static inline int _counter = 0;
};

class Recorder : public Component {
public:
    Recorder(CallRecord& record, std::string id) : _record(record), _id(std::move(id)) {}
    void Awake() override { _record.Add(_id + ".Awake"); }
    void OnEnable() override { _record.Add(_id + ".OnEnable"); }
    void Start() override { _record.Add(_id + ".Start"); }
    void FixedUpdate() override {
        if (RecordFrames) {
            _record.Add(_id + ".FixedUpdate");
        }
    }
    void Update() override {
        if (RecordFrames) {
            _record.Add(_id + ".Update");
        }
    }
    void LateUpdate() override {
        if (RecordFrames) {
            _record.Add(_id + ".LateUpdate");
        }
    }
    void OnDisable() override { _record.Add(_id + ".OnDisable"); }
    void OnDestroy() override { _record.Add(_id + ".OnDestroy"); }
    bool RecordFrames = true;

private:
    CallRecord& _record;
    std::string _id;
};
