#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

class TMprisService;

// org.mpris.MediaPlayer2.Player: the transport controls. The player can pause, resume, stop,
// go on to the next file and back to the one before, move within the file, open a file it is
// given, change its volume and its play mode; it has one speed, so setting another does
// nothing.
class TMprisPlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
  Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ CanControl)

 public:
  explicit TMprisPlayerAdaptor(TMprisService& service);

  QString PlaybackStatus() const;
  QString LoopStatus() const;
  void SetLoopStatus(const QString& loopStatus);
  bool Shuffle() const;
  void SetShuffle(bool shuffle);
  QVariantMap Metadata() const;
  double Volume() const;
  void SetVolume(double volume);
  qlonglong Position() const;  // microseconds
  // The sound always plays at its own speed.
  double Rate() const { return 1.0; }
  void SetRate(double) {}
  bool CanGoNext() const { return true; }
  bool CanGoPrevious() const;
  bool CanPlay() const { return true; }
  bool CanPause() const { return true; }
  bool CanSeek() const;
  bool CanControl() const { return true; }

 public slots:
  void PlayPause();
  void Play();
  void Pause();
  void Next();
  void Previous();
  void Stop();
  void Seek(qlonglong offset);  // microseconds
  void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
  // Refused with an error unless `uri` names an existing local file or folder.
  void OpenUri(const QString& uri);

 signals:
  // The position jumped (microseconds): the track was moved, or started again from its
  // beginning.
  void Seeked(qlonglong Position);

 private:
  TMprisService& service_;
};
