#include "output/slideshowmusic.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

struct CQtSlideShowMusic::Player {
    QPointer<QMediaPlayer> player;
    QPointer<QAudioOutput> output;
    // Raised by a notice already on its way, so that one end is told once.
    bool ended = false;
};

CQtSlideShowMusic::CQtSlideShowMusic() : m_player(new Player) {}

CQtSlideShowMusic::~CQtSlideShowMusic()
{
    Stop();
    delete m_player;
}

bool CQtSlideShowMusic::Start(const QString& path)
{
    Stop();
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || !file.isReadable()) return false;
    // Without an audio device the show runs silently.
    if (QMediaDevices::audioOutputs().isEmpty()) return false;

    auto* player = new QMediaPlayer;
    auto* output = new QAudioOutput(player);
    player->setAudioOutput(output);
    m_player->player = player;
    m_player->output = output;
    m_player->ended = false;
    auto tell = [this, player] {
        // A notice of a player already stopped is not passed on.
        if (m_player->player != player || m_player->ended) return;
        m_player->ended = true;
        if (m_notify) m_notify();
    };
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [tell](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia) tell();
    });
    // A later error ends the music silently.
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, [tell](QMediaPlayer::Error e, const QString&) {
        if (e != QMediaPlayer::NoError) tell();
    });
    player->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    if (player->error() != QMediaPlayer::NoError) {
        Stop();
        return false;
    }
    player->play();
    return true;
}

bool CQtSlideShowMusic::Stop()
{
    if (QMediaPlayer* player = m_player->player) {
        m_player->player = nullptr;
        player->stop();
        // The player may be telling its end right now: it goes once that has returned.
        player->deleteLater();
    }
    m_player->ended = false;
    return true;
}

bool CQtSlideShowMusic::Pause()
{
    if (!m_player->player) return false;
    m_player->player->pause();
    return true;
}

bool CQtSlideShowMusic::Resume()
{
    QMediaPlayer* player = m_player->player;
    if (!player) return false;
    player->play();
    // The platform answers a play request that replaces another with a notice for the old one.
    QTimer::singleShot(0, player, [this, player] {
        if (m_player->player == player && m_notify) m_notify();
    });
    return true;
}

bool CQtSlideShowMusic::IsOpen() const
{
    return m_player->player != nullptr;
}
