#pragma once
// A progress service for tests: installs itself for its lifetime and counts the windows opened and
// those standing now.
#include "framework/progresswindow.h"

class RecordingProgress : public ProgressService {
public:
    RecordingProgress() { m_previous = ProgressService::install(this); }
    ~RecordingProgress() override { ProgressService::install(m_previous); }
    RecordingProgress(const RecordingProgress&) = delete;
    RecordingProgress& operator=(const RecordingProgress&) = delete;

    std::unique_ptr<ProgressWindow> open(QWidget*) override {
        ++opened;
        ++standing;
        return std::make_unique<Window>(*this);
    }

    int opened = 0;    // windows opened so far
    int standing = 0;  // windows open now

private:
    class Window : public ProgressWindow {
    public:
        explicit Window(RecordingProgress& owner) : m_owner(owner) {}
        ~Window() override { close(); }
        void setRange(int, int) override {}
        void setStep(int) override {}
        void stepIt() override {}
        void setPos(int) override {}
        void close() override {
            if (m_open) --m_owner.standing;
            m_open = false;
        }

    private:
        RecordingProgress& m_owner;
        bool m_open = true;
    };

    ProgressService* m_previous = nullptr;
};
