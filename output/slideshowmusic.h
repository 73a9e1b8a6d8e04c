#pragma once
// The background music of a slide show: one wave file played once, with a notice when the play has
// ended. The show drives it through this interface (tests give it a fake); CQtSlideShowMusic plays
// through Qt Multimedia. Every failure (no such file, no audio device, an error while playing) is
// reported as a result or as the end of the play, never as a message: the show then runs silently.
#include <QString>
#include <functional>

class CSlideShowMusic {
public:
    virtual ~CSlideShowMusic() = default;

    // Opens path and starts playing it once. False (nothing open) when it cannot be opened or played.
    virtual bool Start(const QString& path) = 0;
    // Stops and closes. False when the device refused (it is closed anyway).
    virtual bool Stop() = 0;
    virtual bool Pause() = 0;
    // Plays on from the pause. The notice of the play request it replaces follows (as the platform
    // sends it for a superseded request), then the notice of the real end.
    virtual bool Resume() = 0;
    virtual bool IsOpen() const = 0;

    // Called on the thread of the show when a play request ends (played out, superseded or failed).
    std::function<void()> m_notify;
};

// Qt Multimedia's player (QMediaPlayer with a QAudioOutput); without an audio device Start fails.
class CQtSlideShowMusic : public CSlideShowMusic {
public:
    CQtSlideShowMusic();
    ~CQtSlideShowMusic() override;
    bool Start(const QString& path) override;
    bool Stop() override;
    bool Pause() override;
    bool Resume() override;
    bool IsOpen() const override;

private:
    struct Player;
    Player* m_player = nullptr;
};
