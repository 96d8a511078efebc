#pragma once

// Real MP3 files for the player's tests, encoded with lame from a generated
// tone, and a reader for the WAV files the player writes.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cmath>

namespace tm2::test {

inline constexpr int toneRate = 44100;
// One MPEG-1 layer III frame: the tolerance of a decoded length.
inline constexpr qint64 frameSamples = 1152;

// A 16-bit stereo WAV file of a 440 Hz tone, `samples` sample frames long.
inline QByteArray toneWav(qint64 samples) {
    const auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto le16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    QByteArray pcm;
    pcm.reserve(samples * 4);
    for (qint64 i = 0; i < samples; ++i) {
        const auto value = qint16(8000 * std::sin(2 * M_PI * 440 * double(i) / toneRate));
        pcm += le16(quint16(value));
        pcm += le16(quint16(value));
    }
    QByteArray wav = "RIFF" + le32(quint32(36 + pcm.size())) + "WAVEfmt " + le32(16) + le16(1) +
                     le16(2) + le32(toneRate) + le32(toneRate * 4) + le16(4) + le16(16) + "data" +
                     le32(quint32(pcm.size()));
    return wav + pcm;
}

// Encodes a tone of `samples` sample frames to `mp3Path` (a name without
// escaped bytes), with lame's `tagOptions` (its tag options: "--tt",
// "--id3v2-only", ...); false when lame is missing or fails.
inline bool makeToneMp3(const QString& mp3Path, qint64 samples,
                        const QStringList& tagOptions = {}) {
    const QString wavPath = mp3Path + QStringLiteral(".tone.wav");
    QFile wav(wavPath);
    if (!wav.open(QIODevice::WriteOnly) || wav.write(toneWav(samples)) < 0)
        return false;
    wav.close();
    QProcess lame;
    // Tag texts are given as UTF-8, which lame reads by the locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    lame.setProcessEnvironment(environment);
    lame.start(QStringLiteral("lame"),
               QStringList{QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128")} +
                   tagOptions + QStringList{wavPath, mp3Path});
    const bool done = lame.waitForFinished(60000) && lame.exitStatus() == QProcess::NormalExit &&
                      lame.exitCode() == 0;
    QFile::remove(wavPath);
    return done;
}

// The sample frames in a WAV file's data chunk as the chunk's size says,
// -1 when the header is not complete (the writer has not closed the file).
inline qint64 wavFrames(const QByteArray& wav) {
    if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return -1;
    const quint32 riffSize = qFromLittleEndian<quint32>(wav.constData() + 4);
    if (qint64(riffSize) + 8 != wav.size())
        return -1;
    qsizetype at = 12;
    while (at + 8 <= wav.size()) {
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        if (wav.mid(at, 4) == "data") {
            const int frameBytes = qFromLittleEndian<quint16>(wav.constData() + 32);
            return frameBytes > 0 ? qint64(size) / frameBytes : -1;
        }
        at += 8 + qsizetype(size);
    }
    return -1;
}

} // namespace tm2::test
